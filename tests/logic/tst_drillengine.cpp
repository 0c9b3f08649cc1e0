// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "answerconversion.h"
#include "drillengine.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

using namespace tafel;

namespace {

// Plays back a fixed sequence of draws and records the bounds it was asked for.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<std::int32_t> values) : values_(std::move(values)) {}
    // Records each bound asked for, then returns the next scripted value without checking it
    // against that bound, or 0 once the script is used up.
    std::int32_t Below(std::int32_t bound) override {
        bounds.push_back(bound);
        if (values_.empty())
            return 0;
        const std::int32_t v = values_.front();
        values_.pop_front();
        return v;
    }
    std::vector<std::int32_t> bounds;

private:
    std::deque<std::int32_t> values_;
};

} // namespace

// The three engines share one ScriptedRandom, so the draws are used in the order the drills start,
// and each engine adds its range's lower end to the draw.
TEST(DrillEngine, DrawsEachModesTaskFromItsBoundsInOrder) {
    DrillResults results;
    ScriptedRandom random({5, 7, 0, 38, 17});
    DrillEngine small(DrillModeId::SmallTable, results, random);
    DrillEngine big(DrillModeId::BigTable, results, random);
    DrillEngine squares(DrillModeId::Squares, results, random);

    // Small table: 5 below 8, plus 2, gives 7; 7 below 9, plus 2, gives 9.
    TaskTexts task = small.StartDrill();
    EXPECT_EQ(task.First, "7");
    EXPECT_EQ(task.Second, "9");
    // Big table: 0 below 8, plus 2, gives 2; 38 below 39, plus 12, gives 50.
    task = big.StartDrill();
    EXPECT_EQ(task.First, "2");
    EXPECT_EQ(task.Second, "50");
    // Squares draw once: 17 below 18, plus 2, gives 19, and there is no second number.
    task = squares.StartDrill();
    EXPECT_EQ(task.First, "19");
    EXPECT_EQ(task.Second, "");
    EXPECT_EQ(random.bounds, (std::vector<std::int32_t>{8, 9, 8, 39, 18}));
}

TEST(DrillEngine, EveryValueOfEachRangeOccurs) {
    SeededRandom random(12345);
    DrillResults results;
    struct Range {
        DrillModeId mode;
        std::set<int> first, second;
        int lo1, hi1, lo2, hi2;
    };
    for (Range r : {Range{DrillModeId::SmallTable, {}, {}, 2, 9, 2, 10},
                    Range{DrillModeId::BigTable, {}, {}, 2, 9, 12, 50},
                    Range{DrillModeId::Squares, {}, {}, 2, 19, 0, 0}}) {
        DrillEngine engine(r.mode, results, random);
        engine.StartDrill();
        for (int i = 0; i < 5000; ++i) {
            // Squares expose their one number as Base, while the table modes expose Factor1 and
            // Factor2.
            const int first = r.mode == DrillModeId::Squares ? engine.Base() : engine.Factor1();
            r.first.insert(first);
            if (r.mode != DrillModeId::Squares)
                r.second.insert(engine.Factor2());
            // "0" is wrong for every task, since the smallest task is 2 x 2. The loop relies on a
            // wrong answer also drawing the next task, or each set would hold a single value.
            engine.SubmitAnswer("0");
        }
        EXPECT_EQ(*r.first.begin(), r.lo1);
        EXPECT_EQ(*r.first.rbegin(), r.hi1);
        // When the smallest and largest values equal the range ends and the set size is hi - lo +
        // 1, every value in between occurred.
        EXPECT_EQ(static_cast<int>(r.first.size()), r.hi1 - r.lo1 + 1);
        if (r.mode != DrillModeId::Squares) {
            EXPECT_EQ(*r.second.begin(), r.lo2);
            EXPECT_EQ(*r.second.rbegin(), r.hi2);
            EXPECT_EQ(static_cast<int>(r.second.size()), r.hi2 - r.lo2 + 1);
        }
    }
}

// There are 39 buckets with 4000 expected hits each, and the range 3700 to 4300 allows 7.5 percent
// either way.
TEST(SeededRandom, IsUniformBelowItsBound) {
    SeededRandom random(7);
    std::vector<int> hits(39);
    const int draws = 39 * 4000;
    for (int i = 0; i < draws; ++i) {
        const int v = random.Below(39);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 39);
        ++hits[v];
    }
    for (int h : hits) {
        EXPECT_GT(h, 3700);
        EXPECT_LT(h, 4300);
    }
    // A bound of 1 leaves only 0.
    EXPECT_EQ(random.Below(1), 0);
}

TEST(DrillEngine, SubmitCountsRightAndWrongAndDrawsTheNextTask) {
    DrillResults results;
    // StartDrill draws 1 and 2 for 3 x 4, and the right answer then draws 3 and 4 for 5 x 6.
    ScriptedRandom random({1, 2, 3, 4, 5, 6});
    DrillEngine engine(DrillModeId::SmallTable, results, random); // 3 x 4 first
    engine.StartDrill();
    ASSERT_EQ(engine.ExpectedAnswer(), 12);

    SubmitReport report = engine.SubmitAnswer("12");
    EXPECT_EQ(report.Outcome, SubmitOutcome::RightAnswer);
    EXPECT_EQ(report.NextTask.First, "5");
    EXPECT_EQ(report.NextTask.Second, "6");
    // Answer() holds the converted value of the last counted answer.
    EXPECT_EQ(engine.Answer(), 12);

    report = engine.SubmitAnswer("$1C"); // 28, expected 30
    EXPECT_EQ(report.Outcome, SubmitOutcome::WrongAnswer);
    // The hex text is kept as its value, 28, even though it was wrong.
    EXPECT_EQ(engine.Answer(), 28);
    EXPECT_EQ(results.RightCount, 1);
    EXPECT_EQ(results.WrongCount, 1);
    EXPECT_EQ(results.DrillMode, DrillModeId::SmallTable);
}

TEST(DrillEngine, EmptyAndInvalidAnswersCountNothingAndKeepTheTask) {
    DrillResults results;
    // Both draws are 3, so the first base is 5, and the base drawn after the right answer is 5 as
    // well.
    ScriptedRandom random({3, 3});
    DrillEngine engine(DrillModeId::Squares, results, random);
    engine.StartDrill();
    engine.SubmitAnswer("25"); // 5 squared: right, next base 5 too
    const int base = engine.Base();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.SubmitAnswer("").Outcome, SubmitOutcome::EmptyAnswer);
    // Blank text, trailing junk, a bare sign and a bare "$" make SubmitAnswer throw
    // ConversionError to its caller instead of reporting an outcome.
    for (const char* text : {" ", "7 ", "7a", "-", "$"})
        EXPECT_THROW(engine.SubmitAnswer(text), ConversionError);

    EXPECT_EQ(engine.Base(), base);
    EXPECT_EQ(engine.Answer(), 25);
    EXPECT_EQ(results.RightCount, 1);
    EXPECT_EQ(results.WrongCount, 0);
    // There are two draws, one from StartDrill and one after the right answer; neither the empty
    // nor the rejected answers drew a task.
    EXPECT_EQ(random.bounds.size(), 2u);
}

TEST(DrillEngine, TheWholeCountdown) {
    DrillResults results;
    SeededRandom random(1);
    DrillEngine engine(DrillModeId::BigTable, results, random);
    engine.StartDrill();
    struct Row {
        int tick, left;
        const char* clock;
        int gauge;
    };
    // The gauge is seconds left over 61, rounded to a whole percent: 9 left gives 900 / 61 =
    // 14.75, shown as 15, and 59 left gives 96.7, shown as 97.
    const Row rows[] = {{1, 60, "1:00", 98}, {2, 59, "0:59", 97}, {3, 58, "0:58", 95}, {51, 10, "0:10", 16},
                        {52, 9, "0:09", 15}, {56, 5, "0:05", 8},  {60, 1, "0:01", 2},  {61, 0, "0:00", 0}};
    int timeOvers = 0;
    const Row* row = rows;
    for (int tick = 1; tick <= 61; ++tick) {
        ASSERT_TRUE(engine.CountdownRunning());
        const TickReport report = engine.CountdownTick();
        // Every tick counts down first, so the starting 61 seconds never appear as 1:01.
        EXPECT_NE(report.ClockText, "1:01");
        timeOvers += report.TimeOver;
        EXPECT_EQ(report.TimeOver, tick == 61);
        // The rows list only some ticks, and row advances past each one once it has been checked.
        if (row != std::end(rows) && row->tick == tick) {
            EXPECT_EQ(engine.SecondsLeft(), row->left) << tick;
            EXPECT_EQ(report.ClockText, row->clock) << tick;
            EXPECT_EQ(report.GaugePercent, row->gauge) << tick;
            ++row;
        }
    }
    EXPECT_EQ(timeOvers, 1);
    EXPECT_EQ(engine.State(), EngineState::Over);
    EXPECT_FALSE(engine.CountdownRunning());

    // A late tick neither runs the clock below zero nor reports the end again.
    const TickReport late = engine.CountdownTick();
    EXPECT_EQ(engine.SecondsLeft(), 0);
    EXPECT_FALSE(late.TimeOver);
}

TEST(DrillEngine, StateTable) {
    DrillResults results;
    SeededRandom random(3);
    DrillEngine engine(DrillModeId::SmallTable, results, random);
    EXPECT_EQ(engine.State(), EngineState::Idle);
    // An idle engine shows 61 seconds, one more than the first tick's 1:00.
    EXPECT_EQ(engine.SecondsLeft(), 61);

    engine.StopCountdown(); // Idle stays Idle
    EXPECT_EQ(engine.State(), EngineState::Idle);

    engine.StartDrill();
    EXPECT_EQ(engine.State(), EngineState::Running);
    for (int i = 0; i < 10; ++i)
        engine.CountdownTick();
    engine.StopCountdown();
    EXPECT_EQ(engine.State(), EngineState::Halted);
    // Halting keeps the seconds left, which are 61 minus 10 ticks.
    EXPECT_EQ(engine.SecondsLeft(), 51);
    EXPECT_EQ(engine.SubmitAnswer("1").Outcome, SubmitOutcome::WrongAnswer); // Halted still takes answers

    engine.StartDrill();
    EXPECT_EQ(engine.State(), EngineState::Running);
    EXPECT_EQ(engine.SecondsLeft(), 61);
    // Restarting resets the counts, dropping the wrong answer given while halted.
    EXPECT_EQ(results.WrongCount, 0);

    engine.SubmitAnswer(tafel::DecimalText(engine.ExpectedAnswer()));
    engine.StopDrill();
    EXPECT_EQ(engine.State(), EngineState::Idle);
    // StopDrill resets the clock but keeps the right answer in the results.
    EXPECT_EQ(engine.SecondsLeft(), 61);
    EXPECT_EQ(results.RightCount, 1);
    EXPECT_EQ(results.DrillMode, DrillModeId::SmallTable);

    engine.StartDrill();
    for (int i = 0; i < 61; ++i)
        engine.CountdownTick();
    ASSERT_EQ(engine.State(), EngineState::Over);
    engine.StopCountdown();
    EXPECT_EQ(engine.State(), EngineState::Over);
    const int factor = engine.Factor1();
    // Once the state is Over, every answer is Ignored, even empty or unconvertible text that
    // throws while a drill runs, and the task stays as it was.
    EXPECT_EQ(engine.SubmitAnswer("5").Outcome, SubmitOutcome::Ignored);
    EXPECT_EQ(engine.SubmitAnswer("").Outcome, SubmitOutcome::Ignored);
    EXPECT_EQ(engine.SubmitAnswer("junk").Outcome, SubmitOutcome::Ignored);
    EXPECT_EQ(engine.Factor1(), factor);
    EXPECT_EQ(results.WrongCount, 0);
    engine.StopDrill();
    EXPECT_EQ(engine.State(), EngineState::Idle);
}

// Starting the squares drill resets the shared results to its mode with zero counts, wiping the
// small drill's right answer. After that, both engines count into the same results, while
// DrillMode stays Squares.
TEST(DrillEngine, TwoEnginesShareOneSetOfResults) {
    DrillResults results;
    SeededRandom random(9);
    DrillEngine small(DrillModeId::SmallTable, results, random);
    DrillEngine squares(DrillModeId::Squares, results, random);
    small.StartDrill();
    small.SubmitAnswer(tafel::DecimalText(small.ExpectedAnswer()));
    squares.StartDrill();
    EXPECT_EQ(results.DrillMode, DrillModeId::Squares);
    EXPECT_EQ(results.RightCount, 0);
    small.SubmitAnswer(tafel::DecimalText(small.ExpectedAnswer()));
    squares.SubmitAnswer("-1");
    small.CountdownTick();
    squares.CountdownTick();
    EXPECT_EQ(results.RightCount, 1);
    EXPECT_EQ(results.WrongCount, 1);
    EXPECT_EQ(results.DrillMode, DrillModeId::Squares);
}
