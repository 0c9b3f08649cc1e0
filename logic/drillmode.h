// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tafel {

// The drill modes, numbered as the drill results store them. None is the results' value before
// the first drill; any value outside the three modes is treated like it (no task, no score).
enum class DrillModeId : std::int32_t { None = 0, SmallTable = 1, BigTable = 2, Squares = 3 };

constexpr bool IsDrillMode(DrillModeId mode) {
    return mode == DrillModeId::SmallTable || mode == DrillModeId::BigTable || mode == DrillModeId::Squares;
}

} // namespace tafel
