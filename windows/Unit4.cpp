// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit4.h"

#include "colors.h"

TForm4* Form4 = nullptr;

namespace {

// Built once on the first call and kept, since the drill window holds a reference to it;
// clBtnFace() is read at that moment only.
const DrillWindowData& Data() {
    static const DrillWindowData data{
        .mode = tafel::DrillModeId::Squares,
        .left = 188,
        .top = 129,
        .width = 583,
        .height = 552,
        .captionSuffix = QStringLiteral(" - Quadratzahlen"),
        .color = tk::colors::clBtnFace(),
        .gaugeBackColor = tk::colors::clCream,
        .heading = QStringLiteral("Quadratzahlencheck - Löse so schnell du kannst:"),
        .label2Right = 183,
        .photoBox = QRect(24, 224, 393, 209),
        .photo = QStringLiteral(":/photos/squares.jpg"),
        .photoName = QStringLiteral("Foto: Luftballons mit den Quadratzahlen von 1 bis 49"),
    };
    return data;
}

} // namespace

// Squares drops the multiplication dot and raises Label4 as the exponent "2"; label2Right 183
// moves the base's right edge from 108 to 183.
TForm4::TForm4() : TDrillForm(Data()) {}
