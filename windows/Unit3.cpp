// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit3.h"

#include "colors.h"

TForm3* Form3 = nullptr;

namespace {

// Made once on the first call and kept to the end, because TDrillForm holds only a reference to
// this row.
const DrillWindowData& Data() {
    static const DrillWindowData data{
        .mode = tafel::DrillModeId::BigTable,
        .left = 187,
        .top = 129,
        .width = 584,
        .height = 552,
        .captionSuffix = QStringLiteral(" - großes Einmaleins"),
        .color = tk::colors::clCream,
        .gaugeBackColor = tk::colors::clCream,
        .heading = QStringLiteral("Das große Einmaleins - Löse so schnell du kannst:"),
        .label2Right = 108,
        .photoBox = QRect(24, 224, 393, 209),
        .photo = QStringLiteral(":/photos/big.jpg"),
        .photoName = QStringLiteral("Foto: bunte Holzwürfel mit der Aufgabe 4 mal 25 gleich 100"),
    };
    return data;
}

} // namespace

// BigTable sets the drill; the photograph box is narrower and starts higher than in the small
// table window.
TForm3::TForm3() : TDrillForm(Data()) {}
