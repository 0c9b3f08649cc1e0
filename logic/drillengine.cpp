// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillengine.h"

#include "answerconversion.h"

#include <cassert>

namespace tafel {

// The assert acts only in debug builds. results and random are kept by reference and must outlive
// the engine.
DrillEngine::DrillEngine(DrillModeId mode, DrillResults& results, RandomSource& random)
    : mode_(mode), results_(results), random_(random) {
    assert(IsDrillMode(mode));
}

// Resets the shared results and the clock before the first task, so a drill starts from zero
// counts and 61 seconds.
TaskTexts DrillEngine::StartDrill() {
    results_.DrillMode = mode_;
    results_.RightCount = 0;
    results_.WrongCount = 0;
    secondsLeft_ = DrillSeconds;
    secondsTotal_ = DrillSeconds;
    state_ = EngineState::Running;
    return NextTask();
}

// Gated on the clock alone, not on state_. An empty text returns EmptyAnswer without counting.
// ConvertAnswer throws before answer_ is assigned, so a bad text changes nothing.
SubmitReport DrillEngine::SubmitAnswer(std::string_view text) {
    SubmitReport report;
    if (secondsLeft_ <= 0)
        return report;
    if (text.empty()) {
        report.Outcome = SubmitOutcome::EmptyAnswer;
        return report;
    }
    answer_ = ConvertAnswer(text);
    report.Outcome = CheckAnswer() ? SubmitOutcome::RightAnswer : SubmitOutcome::WrongAnswer;
    report.NextTask = NextTask();
    return report;
}

// The largest products are 9*50 = 450 and 19*19 = 361, well inside int32.
std::int32_t DrillEngine::ExpectedAnswer() const {
    return mode_ == DrillModeId::Squares ? base_ * base_ : factor1_ * factor2_;
}

bool DrillEngine::CheckAnswer() {
    const bool right = answer_ == ExpectedAnswer();
    if (right)
        ++results_.RightCount;
    else
        ++results_.WrongCount;
    return right;
}

// Below(n)+k yields k..k+n-1: SmallTable gives 2..9 by 2..10, BigTable gives 2..9 by 12..50, and
// Squares gives 2..19. Squares leaves the factors as they were.
TaskTexts DrillEngine::NextTask() {
    switch (mode_) {
    case DrillModeId::SmallTable:
        factor1_ = random_.Below(8) + 2;
        factor2_ = random_.Below(9) + 2;
        return {DecimalText(factor1_), DecimalText(factor2_)};
    case DrillModeId::BigTable:
        factor1_ = random_.Below(8) + 2;
        factor2_ = random_.Below(39) + 12;
        return {DecimalText(factor1_), DecimalText(factor2_)};
    case DrillModeId::Squares:
        base_ = random_.Below(18) + 2;
        return {DecimalText(base_), {}};
    case DrillModeId::None:
        break;
    }
    return {};
}

// From 61 the first tick gives 60: minutes 1, seconds 0, text "1:00", gauge (12000+61)/122 = 98.
// TimeOver is reported once, only on leaving Running; a Halted engine never reports it.
TickReport DrillEngine::CountdownTick() {
    TickReport report;
    // A tick that arrives after the end (a late timer event) must not run the clock below zero.
    if (secondsLeft_ > 0)
        --secondsLeft_;
    seconds_ = secondsLeft_ % 60;
    minutes_ = secondsLeft_ / 60;
    // Rounded to nearest; with 61 as the total no value falls on a half.
    report.GaugePercent = (secondsLeft_ * 200 + secondsTotal_) / (2 * secondsTotal_);
    report.ClockText = DecimalText(minutes_) + (seconds_ < 10 ? ":0" : ":") + DecimalText(seconds_);
    if (secondsLeft_ == 0 && state_ == EngineState::Running) {
        state_ = EngineState::Over;
        report.TimeOver = true;
    }
    return report;
}

// Resets the clock but leaves the shared results and the last task, which the evaluation reads
// later.
void DrillEngine::StopDrill() {
    state_ = EngineState::Idle;
    secondsLeft_ = DrillSeconds;
    secondsTotal_ = DrillSeconds;
}

// Halted keeps secondsLeft_. CountdownRunning then turns false, so the window stops calling
// CountdownTick.
void DrillEngine::StopCountdown() {
    if (state_ == EngineState::Running)
        state_ = EngineState::Halted;
}

} // namespace tafel
