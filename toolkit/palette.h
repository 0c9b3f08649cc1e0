// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

namespace tk {

// The program's own fixed light palette: black window text, white edit and memo boxes with black
// text, buttons in the light button face. Every window and both message boxes use it, whatever
// the desktop theme, because the layouts' backgrounds are fixed light colours.
QPalette LightPalette();
// A role's colour in that palette's active (and inactive) group.
QColor LightColor(QPalette::ColorRole role);

} // namespace tk
