// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette.h"

#include <QColor>

namespace tk {

namespace {

// One row of the fixed table: a palette role with its colours as ARGB values, read by both
// LightPalette and LightColor.
struct RoleColors {
    QPalette::ColorRole role;
    QRgb active; // also the inactive group: a window keeps its colours when it loses the focus
    QRgb disabled;
};

// The light colours of Qt's Fusion style, the look the program was designed in.
constexpr RoleColors Roles[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},         {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},          {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},          {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},        {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},     {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},          {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7}, {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},   {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};

} // namespace

// Starts from a default QPalette and overwrites each listed role in all three colour groups; any
// role absent from the table keeps what the default palette gives it.
QPalette LightPalette() {
    QPalette palette;
    for (const RoleColors& r : Roles) {
        const QColor active = QColor::fromRgba(r.active);
        palette.setColor(QPalette::Active, r.role, active);
        palette.setColor(QPalette::Inactive, r.role, active);
        // The disabled column is read only here; LightColor never returns it.
        palette.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.disabled));
    }
    return palette;
}

// Scans the table in order and returns the first matching row's active colour, which is also the
// colour LightPalette sets for the inactive group.
QColor LightColor(QPalette::ColorRole role) {
    for (const RoleColors& r : Roles) {
        if (r.role == role)
            return QColor::fromRgba(r.active);
    }
    // A role absent from the table, such as QPalette::NoRole, gives an invalid QColor, which
    // callers can test with isValid().
    return {};
}

} // namespace tk
