// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <algorithm>

namespace tk {

namespace {

// The start of a span of the given length inside [areaStart, areaStart + areaLength).
int FitSpan(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect FitIntoArea(const QRect& frame, const QRect& area) {
    if (!area.isValid())
        return frame;
    return {FitSpan(frame.x(), frame.width(), area.x(), area.width()),
            FitSpan(frame.y(), frame.height(), area.y(), area.height()), frame.width(), frame.height()};
}

} // namespace tk
