// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Grading: turns the drill results of a finished drill into the texts of the evaluation
// window. Pure functions; the caller passes the user's decimal separator.

#include "drillmode.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tafel {

struct DrillEvaluation {
    // Wide enough that no pair of 32-bit counts overflows the sum.
    std::int64_t Tasks = 0;
    std::string TasksText;
    std::string RightText;
    std::string WrongText;
    std::string RateText;
    double Score = 0.0;
    std::string GradeText;
};

DrillEvaluation EvaluateDrill(DrillModeId drillMode, std::int32_t rightCount, std::int32_t wrongCount,
                              std::string_view decimalSeparator);
// A mode other than the three drill modes scores 0, which grades as "6".
double ComputeScore(DrillModeId drillMode, std::int32_t rightCount);
std::string GradeForScore(double score);
// tasks must be greater than 0 and at least rightCount.
std::string FormatRate(std::int64_t rightCount, std::int64_t tasks, std::string_view decimalSeparator);

} // namespace tafel
