// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace tafel;

namespace {
constexpr DrillModeId Small = DrillModeId::SmallTable;
constexpr DrillModeId Big = DrillModeId::BigTable;
constexpr DrillModeId Squares = DrillModeId::Squares;
} // namespace

// One rate case: the right answers, the tasks, and the expected text with "." as separator.
struct Rate {
    std::int64_t right, tasks;
    const char* text;
};

class RateText : public testing::TestWithParam<Rate> {};

TEST_P(RateText, Formats) {
    EXPECT_EQ(FormatRate(GetParam().right, GetParam().tasks, "."), GetParam().text);
}

// The texts are not plain two-decimal rounding. 10 of 11 is 90.909..., expected as 90.90 %, and
// 9995 of 10000 is 99.95, expected as 100.00 %. Also, 1 of 20000 (0.005) shows 0.01 %, but 1 of
// 40000 (0.0025) shows 0.00 %.
INSTANTIATE_TEST_SUITE_P(
    Examples, RateText,
    testing::Values(Rate{0, 5, "0.00 %"}, Rate{2, 3, "66.70 %"}, Rate{1, 3, "33.30 %"}, Rate{1, 7, "14.30 %"},
                    Rate{1, 8, "12.50 %"}, Rate{5, 16, "31.30 %"}, Rate{13, 16, "81.30 %"},
                    Rate{1, 12, "8.33 %"}, Rate{1, 32, "3.13 %"}, Rate{1, 150, "0.67 %"},
                    Rate{1, 200, "0.50 %"}, Rate{20, 20, "100.00 %"},
                    // beyond the worked examples: carries, tiny rates and huge counts
                    Rate{29, 20000, "0.14 %"}, Rate{9999, 10000, "100.00 %"}, Rate{1999, 2000, "100.00 %"},
                    Rate{995, 1000, "99.50 %"}, Rate{9995, 10000, "100.00 %"}, Rate{999, 1000, "99.90 %"},
                    Rate{1, 1000, "0.10 %"}, Rate{1, 20000, "0.01 %"}, Rate{1, 40000, "0.00 %"},
                    Rate{1, 30000, "0.00 %"}, Rate{1, 100000, "0.00 %"}, Rate{1, 2, "50.00 %"},
                    Rate{2, 21, "9.52 %"}, Rate{1, 11, "9.09 %"}, Rate{10, 11, "90.90 %"},
                    Rate{2147483647, 2147483647, "100.00 %"}, Rate{1, 2147483647, "0.00 %"},
                    Rate{2147483647, 4294967294, "50.00 %"}));

// The comma checks run even without the German locale, since the skip comes only before the
// locale-dependent half, and the end restores "C".
TEST(Grading, RateUsesTheCallersSeparatorAndIgnoresTheCLocale) {
    EXPECT_EQ(FormatRate(1, 8, ","), "12,50 %");
    EXPECT_EQ(FormatRate(2, 3, ","), "66,70 %");
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    EXPECT_EQ(FormatRate(2, 3, "."), "66.70 %");
    EXPECT_EQ(EvaluateDrill(Small, 1, 7, ".").RateText, "12.50 %");
    std::setlocale(LC_ALL, "C");
}

TEST(Grading, NoTasks) {
    const DrillEvaluation e = EvaluateDrill(Small, 0, 0, ".");
    EXPECT_EQ(e.Tasks, 0);
    EXPECT_EQ(e.TasksText, "0");
    EXPECT_EQ(e.RightText, "0");
    EXPECT_EQ(e.WrongText, "0");
    // With no tasks, the rate is a bare "0" with no percent sign, and the grade is "-" rather than
    // "6".
    EXPECT_EQ(e.RateText, "0");
    EXPECT_EQ(e.Score, 0.0);
    EXPECT_EQ(e.GradeText, "-");
}

TEST(Grading, Evaluations) {
    DrillEvaluation e = EvaluateDrill(Small, 0, 5, ".");
    EXPECT_EQ(e.TasksText, "5");
    EXPECT_EQ(e.RightText, "0");
    EXPECT_EQ(e.WrongText, "5");
    EXPECT_EQ(e.RateText, "0.00 %");
    // Zero right answers out of five give the lowest grade, 6.
    EXPECT_EQ(e.GradeText, "6");

    e = EvaluateDrill(Small, 2, 1, ",");
    EXPECT_EQ(e.TasksText, "3");
    EXPECT_EQ(e.RateText, "66,70 %");
    // Two right out of three is a 66.70 % rate but still grade 6: the grade comes from the right
    // answers for the mode, not from the rate.
    EXPECT_EQ(e.GradeText, "6");

    // Wrong answers lower the rate, never the grade.
    EXPECT_EQ(EvaluateDrill(Small, 20, 0, ".").GradeText, "4");
    e = EvaluateDrill(Small, 20, 40, ".");
    EXPECT_EQ(e.GradeText, "4");
    EXPECT_EQ(e.RateText, "33.30 %");

    // No drill yet, or a value outside the three modes: no score, grade "6".
    for (DrillModeId unknown :
         {DrillModeId::None, static_cast<DrillModeId>(7), static_cast<DrillModeId>(-1)}) {
        // Even 50 right answers score nothing without a known mode.
        e = EvaluateDrill(unknown, 50, 0, ".");
        EXPECT_EQ(e.Score, 0.0);
        EXPECT_EQ(e.GradeText, "6");
    }

    // Counts that no one-minute drill reaches still add up without overflow.
    e = EvaluateDrill(Big, 2147483647, 2147483647, ".");
    // Two int32 maxima sum to 4294967294 only if the counts are added in a wider type.
    EXPECT_EQ(e.TasksText, "4294967294");
    EXPECT_EQ(e.RateText, "50.00 %");
    EXPECT_EQ(e.GradeText, "1");
}

struct Band {
    DrillModeId mode;
    std::int32_t right;
    const char* grade;
};

class GradeBands : public testing::TestWithParam<Band> {};

// The wrong count is fixed at 3, so only the right count and the mode pick the grade.
TEST_P(GradeBands, Grades) {
    const Band& b = GetParam();
    EXPECT_EQ(EvaluateDrill(b.mode, b.right, 3, ".").GradeText, b.grade)
        << static_cast<int>(b.mode) << " " << b.right;
}

// Each pair brackets a border. Big needs about half of Small's right answers, for example 19 for
// grade 1 against 37.
INSTANTIATE_TEST_SUITE_P(BothModesBorders, GradeBands,
                         testing::Values(Band{Small, 37, "1"}, Band{Small, 36, "1/2"}, Band{Small, 34, "1/2"},
                                         Band{Small, 33, "2"}, Band{Small, 31, "2"}, Band{Small, 30, "2/3"},
                                         Band{Small, 27, "2/3"}, Band{Small, 26, "3"}, Band{Small, 24, "3"},
                                         Band{Small, 23, "3/4"}, Band{Small, 21, "3/4"}, Band{Small, 20, "4"},
                                         Band{Small, 17, "4"}, Band{Small, 16, "4/5"}, Band{Small, 14, "4/5"},
                                         Band{Small, 13, "5"}, Band{Small, 11, "5"}, Band{Small, 10, "5/6"},
                                         Band{Small, 7, "5/6"}, Band{Small, 6, "6"}, Band{Small, 0, "6"},
                                         Band{Squares, 37, "1"}, Band{Squares, 36, "1/2"},
                                         Band{Squares, 30, "2/3"}, Band{Squares, 6, "6"}, Band{Big, 19, "1"},
                                         Band{Big, 18, "1/2"}, Band{Big, 17, "1/2"}, Band{Big, 16, "2"},
                                         Band{Big, 15, "2/3"}, Band{Big, 14, "2/3"}, Band{Big, 13, "3"},
                                         Band{Big, 12, "3"}, Band{Big, 11, "3/4"}, Band{Big, 10, "4"},
                                         Band{Big, 9, "4"}, Band{Big, 8, "4/5"}, Band{Big, 7, "4/5"},
                                         Band{Big, 6, "5"}, Band{Big, 5, "5/6"}, Band{Big, 4, "5/6"},
                                         Band{Big, 3, "6"}, Band{Big, 0, "6"}));

TEST(Grading, ScoresOnAThresholdAreExact) {
    // 30 small-table answers and 15 big-table answers both give 18.0. The test compares doubles
    // exactly, so a threshold score must come out with no rounding error.
    EXPECT_EQ(ComputeScore(Small, 30), 18.0);
    EXPECT_EQ(ComputeScore(Big, 15), 18.0);
    EXPECT_EQ(ComputeScore(Squares, 20), 12.0);
    EXPECT_EQ(ComputeScore(Small, 10), 6.0);
    // A score equal to a threshold falls into the lower band: 22.0 is "1/2", and anything above it
    // is "1".
    EXPECT_EQ(GradeForScore(22.0), "1/2");
    EXPECT_EQ(GradeForScore(22.000001), "1");
    // At the bottom, a score of 4.0 still gives "6", while 4.5 already reaches "5/6".
    EXPECT_EQ(GradeForScore(4.0), "6");
    EXPECT_EQ(GradeForScore(4.5), "5/6");
}
