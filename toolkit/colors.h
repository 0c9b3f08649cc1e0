// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "palette.h"

#include <QColor>

// The named colours the windows' layouts use.
namespace tk::colors {

inline const QColor clBlack{0, 0, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clMaroon{128, 0, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clRed{255, 0, 0};
inline const QColor clSkyBlue{166, 202, 240};
inline const QColor clCream{255, 251, 240};
inline const QColor clMoneyGreen{192, 220, 192};

// The system's colours, from the program's own light palette.
inline QColor clBtnFace() {
    return LightColor(QPalette::Button);
}
inline QColor clWindowText() {
    return LightColor(QPalette::WindowText);
}

} // namespace tk::colors
