#include "grading.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace tafel;

struct Rate {
    std::int64_t right, tasks;
    const char* text;
};

class RateText : public testing::TestWithParam<Rate> {};

TEST_P(RateText, Formats) {
    EXPECT_EQ(FormatRate(GetParam().right, GetParam().tasks, "."), GetParam().text);
}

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

TEST(Grading, RateUsesTheCallersSeparatorAndIgnoresTheCLocale) {
    EXPECT_EQ(FormatRate(1, 8, ","), "12,50 %");
    EXPECT_EQ(FormatRate(2, 3, ","), "66,70 %");
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    EXPECT_EQ(FormatRate(2, 3, "."), "66.70 %");
    EXPECT_EQ(EvaluateDrill(1, 1, 7, ".").RateText, "12.50 %");
    std::setlocale(LC_ALL, "C");
}

TEST(Grading, NoTasks) {
    const DrillEvaluation e = EvaluateDrill(1, 0, 0, ".");
    EXPECT_EQ(e.Tasks, 0);
    EXPECT_EQ(e.TasksText, "0");
    EXPECT_EQ(e.RightText, "0");
    EXPECT_EQ(e.WrongText, "0");
    EXPECT_EQ(e.RateText, "0");
    EXPECT_EQ(e.Score, 0.0);
    EXPECT_EQ(e.GradeText, "-");
}

TEST(Grading, Evaluations) {
    DrillEvaluation e = EvaluateDrill(1, 0, 5, ".");
    EXPECT_EQ(e.TasksText, "5");
    EXPECT_EQ(e.RightText, "0");
    EXPECT_EQ(e.WrongText, "5");
    EXPECT_EQ(e.RateText, "0.00 %");
    EXPECT_EQ(e.GradeText, "6");

    e = EvaluateDrill(1, 2, 1, ",");
    EXPECT_EQ(e.TasksText, "3");
    EXPECT_EQ(e.RateText, "66,70 %");
    EXPECT_EQ(e.GradeText, "6");

    // Wrong answers lower the rate, never the grade.
    EXPECT_EQ(EvaluateDrill(1, 20, 0, ".").GradeText, "4");
    e = EvaluateDrill(1, 20, 40, ".");
    EXPECT_EQ(e.GradeText, "4");
    EXPECT_EQ(e.RateText, "33.30 %");

    e = EvaluateDrill(7, 50, 0, ".");
    EXPECT_EQ(e.Score, 0.0);
    EXPECT_EQ(e.GradeText, "6");

    // Counts that no one-minute drill reaches still add up without overflow.
    e = EvaluateDrill(2, 2147483647, 2147483647, ".");
    EXPECT_EQ(e.TasksText, "4294967294");
    EXPECT_EQ(e.RateText, "50.00 %");
    EXPECT_EQ(e.GradeText, "1");
}

struct Band {
    std::int32_t mode, right;
    const char* grade;
};

class GradeBands : public testing::TestWithParam<Band> {};

TEST_P(GradeBands, Grades) {
    const Band& b = GetParam();
    EXPECT_EQ(EvaluateDrill(b.mode, b.right, 3, ".").GradeText, b.grade) << b.mode << " " << b.right;
}

INSTANTIATE_TEST_SUITE_P(
    BothModesBorders, GradeBands,
    testing::Values(Band{1, 37, "1"}, Band{1, 36, "1/2"}, Band{1, 34, "1/2"}, Band{1, 33, "2"},
                    Band{1, 31, "2"}, Band{1, 30, "2/3"}, Band{1, 27, "2/3"}, Band{1, 26, "3"},
                    Band{1, 24, "3"}, Band{1, 23, "3/4"}, Band{1, 21, "3/4"}, Band{1, 20, "4"},
                    Band{1, 17, "4"}, Band{1, 16, "4/5"}, Band{1, 14, "4/5"}, Band{1, 13, "5"},
                    Band{1, 11, "5"}, Band{1, 10, "5/6"}, Band{1, 7, "5/6"}, Band{1, 6, "6"}, Band{1, 0, "6"},
                    Band{3, 37, "1"}, Band{3, 36, "1/2"}, Band{3, 30, "2/3"}, Band{3, 6, "6"},
                    Band{2, 19, "1"}, Band{2, 18, "1/2"}, Band{2, 17, "1/2"}, Band{2, 16, "2"},
                    Band{2, 15, "2/3"}, Band{2, 14, "2/3"}, Band{2, 13, "3"}, Band{2, 12, "3"},
                    Band{2, 11, "3/4"}, Band{2, 10, "4"}, Band{2, 9, "4"}, Band{2, 8, "4/5"},
                    Band{2, 7, "4/5"}, Band{2, 6, "5"}, Band{2, 5, "5/6"}, Band{2, 4, "5/6"}, Band{2, 3, "6"},
                    Band{2, 0, "6"}));

TEST(Grading, ScoresOnAThresholdAreExact) {
    EXPECT_EQ(ComputeScore(1, 30), 18.0);
    EXPECT_EQ(ComputeScore(2, 15), 18.0);
    EXPECT_EQ(ComputeScore(3, 20), 12.0);
    EXPECT_EQ(ComputeScore(1, 10), 6.0);
    EXPECT_EQ(GradeForScore(22.0), "1/2");
    EXPECT_EQ(GradeForScore(22.000001), "1");
    EXPECT_EQ(GradeForScore(4.0), "6");
    EXPECT_EQ(GradeForScore(4.5), "5/6");
}
