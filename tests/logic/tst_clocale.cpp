// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answerconversion.h"
#include "drillengine.h"
#include "grading.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

using namespace tafel;

namespace {

// Everything the drill logic turns into text or reads from text, written down in one go: whole
// drills of each mode with a fixed seed, answer conversions, evaluations and rates.
std::string Transcript() {
    std::string out;
    for (std::int32_t mode = 1; mode <= 3; ++mode) {
        DrillResults results;
        // Each mode gets a fresh generator with the same seed, so the C run and the German run
        // draw identical tasks and the two transcripts can be compared text for text.
        SeededRandom random(42);
        DrillEngine engine(static_cast<DrillModeId>(mode), results, random);
        TaskTexts task = engine.StartDrill();
        // There are 61 rounds, each submitting once and then ticking once. The countdown test
        // shows that 61 ticks take the clock from 1:00 to 0:00 and end the drill, so the last
        // answer still lands while the drill runs.
        for (int i = 0; i < 61; ++i) {
            out += task.First + "|" + task.Second + "|";
            // Rounds where i is a multiple of 3 (0, 3, ..., 60, so 21 of 61) send 1000000, which
            // is above any product the drill ranges allow, so both the wrong and the right counts
            // grow.
            const std::string answer = i % 3 ? DecimalText(engine.ExpectedAnswer()) : "1000000";
            task = engine.SubmitAnswer(answer).NextTask;
            const TickReport tick = engine.CountdownTick();
            out += tick.ClockText + "|" + DecimalText(tick.GaugePercent) + "\n";
        }
        const DrillEvaluation e =
            EvaluateDrill(static_cast<DrillModeId>(mode), results.RightCount, results.WrongCount, ",");
        out +=
            e.TasksText + " " + e.RightText + " " + e.WrongText + " " + e.RateText + " " + e.GradeText + "\n";
    }
    // Each text yields either its number or the conversion error's message, so error texts are
    // compared across locales as well.
    for (const char* text : {"1234567", "-2147483648", " +42", "$FF", "0x7fffffff", "1.000", "1,5", "1e3"}) {
        try {
            out += DecimalText(ConvertAnswer(text)) + "\n";
        } catch (const ConversionError& error) {
            out += std::string(error.what()) + "\n";
        }
    }
    // These use tasks / 3 right answers (7 tasks give 2), formatted once with each separator.
    for (std::int64_t tasks : {3, 7, 16, 150, 20000, 2147483647})
        out += FormatRate(tasks / 3, tasks, ".") + FormatRate(tasks / 3, tasks, ",") + "\n";
    out += DecimalText(-9223372036854775807LL - 1) + DecimalText(1234567890123LL) + "\n";
    return out;
}

class GermanCLocale : public testing::Test {
protected:
    void SetUp() override {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine (scripts/test.sh generates it)";
        // The locale really reads numbers the German way, or the comparison below proves nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // Puts the C locale back, so tests run after this one in the same binary do not inherit the
    // German one.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

} // namespace

TEST_F(GermanCLocale, ChangesNothingTheLogicWrites) {
    std::setlocale(LC_ALL, "C");
    const std::string plain = Transcript();
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(Transcript(), plain);
}

// The separator comes only from the argument: under a locale whose decimal point is a comma, "."
// still yields a point and "," a comma.
TEST_F(GermanCLocale, RateTakesOnlyTheCallersSeparator) {
    EXPECT_EQ(FormatRate(2, 3, ","), "66,70 %");
    EXPECT_EQ(FormatRate(2, 3, "."), "66.70 %");
    EXPECT_EQ(EvaluateDrill(DrillModeId::SmallTable, 2, 1, ",").RateText, "66,70 %");
    EXPECT_EQ(EvaluateDrill(DrillModeId::BigTable, 1234, 1000, ",").TasksText, "2234"); // no grouping
}
