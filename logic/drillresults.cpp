// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillresults.h"

namespace tafel {

DrillResults& ProgramDrillResults() {
    static DrillResults results;
    return results;
}

} // namespace tafel
