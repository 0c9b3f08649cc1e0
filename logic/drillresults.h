// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drillmode.h"

#include <cstdint>

namespace tafel {

// The one program-wide set of drill results. Only the engines write it; it is not reset when a
// drill ends, so the evaluation can read it after the drill window has closed.
struct DrillResults {
    DrillModeId DrillMode = DrillModeId::None;
    std::int32_t RightCount = 0;
    std::int32_t WrongCount = 0;
};

// The program's instance, shared by the three engines and read by the evaluation window.
DrillResults& ProgramDrillResults();

} // namespace tafel
