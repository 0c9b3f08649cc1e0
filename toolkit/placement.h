// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a window's outer frame stands so that it lies inside the usable area of its screen.

#include <QRect>

namespace tk {

// The frame moved by the least distance that puts it inside area, so a frame that fits already
// stays where it is. Along a side where the frame is larger than the area, it starts where the
// area starts: the title bar and the controls near the top-left corner stay within reach.
QRect FitIntoArea(const QRect& frame, const QRect& area);

} // namespace tk
