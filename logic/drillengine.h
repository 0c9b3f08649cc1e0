// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drill engine: the three drill modes, the drawing and checking of tasks, the counting into
// the shared drill results, and the 61-second countdown as pure state. The window owns the timer
// and calls CountdownTick once a second while CountdownRunning() is set.

#include "drillmode.h"
#include "drillresults.h"
#include "randomsource.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tafel {

enum class EngineState { Idle, Running, Halted, Over };

enum class SubmitOutcome { Ignored, EmptyAnswer, RightAnswer, WrongAnswer };

// The operand texts of a task: Factor1 and Factor2, or Base and an empty second text.
struct TaskTexts {
    std::string First;
    std::string Second;
};

struct SubmitReport {
    SubmitOutcome Outcome = SubmitOutcome::Ignored;
    TaskTexts NextTask; // set after RightAnswer and WrongAnswer only
};

struct TickReport {
    std::string ClockText;
    std::int32_t GaugePercent = 0;
    bool TimeOver = false;
};

class DrillEngine {
public:
    static constexpr std::int32_t DrillSeconds = 61;

    // mode must be one of the three drill modes.
    DrillEngine(DrillModeId mode, DrillResults& results, RandomSource& random);

    TaskTexts StartDrill();
    // Throws ConversionError for a text that is not a whole number; nothing is changed then.
    SubmitReport SubmitAnswer(std::string_view text);
    TickReport CountdownTick();
    void StopDrill();
    void StopCountdown();

    DrillModeId Mode() const { return mode_; }
    EngineState State() const { return state_; }
    bool CountdownRunning() const { return state_ == EngineState::Running; }
    std::int32_t Factor1() const { return factor1_; }
    std::int32_t Factor2() const { return factor2_; }
    std::int32_t Base() const { return base_; }
    std::int32_t Answer() const { return answer_; }
    std::int32_t SecondsLeft() const { return secondsLeft_; }
    std::int32_t ExpectedAnswer() const;

private:
    bool CheckAnswer();
    TaskTexts NextTask();

    DrillModeId mode_;
    DrillResults& results_;
    RandomSource& random_;
    std::int32_t factor1_ = 0;
    std::int32_t factor2_ = 0;
    std::int32_t base_ = 0;
    std::int32_t answer_ = 0;
    std::int32_t secondsLeft_ = DrillSeconds;
    std::int32_t secondsTotal_ = DrillSeconds;
    std::int32_t minutes_ = 0;
    std::int32_t seconds_ = 0;
    EngineState state_ = EngineState::Idle;
};

} // namespace tafel
