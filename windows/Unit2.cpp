// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit2.h"

#include "colors.h"

TForm2* Form2 = nullptr;

namespace {

// A function-local static, made on the first call and kept for the program's life: TDrillForm
// stores a reference to this row in data_, not a copy, so the row has to outlive the window.
const DrillWindowData& Data() {
    static const DrillWindowData data{
        .mode = tafel::DrillModeId::SmallTable,
        .left = 185,
        .top = 128,
        .width = 583,
        .height = 550,
        .captionSuffix = QStringLiteral(" - kleines Einmaleins"),
        .color = tk::colors::clSkyBlue,
        .gaugeBackColor = tk::colors::clSkyBlue,
        .heading = QStringLiteral("Das kleine Einmaleins - Löse so schnell du kannst:"),
        .label2Right = 108,
        .photoBox = QRect(24, 240, 537, 193),
        .photo = QStringLiteral(":/photos/small.jpg"),
        .photoName =
            QStringLiteral("Foto: eine Schultafel mit Einmaleins-Aufgaben, daneben Bücher und ein Apfel"),
    };
    return data;
}

} // namespace

// SmallTable selects the engine's drill and gives the layout its multiplication dot between the
// operands.
TForm2::TForm2() : TDrillForm(Data()) {}
