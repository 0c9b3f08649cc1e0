// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one design of the three drill windows. TForm2, TForm3 and TForm4 differ only in their row
// of DrillWindowData: the drill mode, geometry, colours, caption, heading and photograph.

#include "drillengine.h"
#include "form.h"
#include "part.h"

#include <QColor>
#include <QRect>
#include <QString>

class QLineEdit;
class QPushButton;
class QTimer;

namespace tk {
class BitBtn;
class Gauge;
class Label;
class Picture;
} // namespace tk

struct DrillWindowData {
    tafel::DrillModeId mode;
    int left, top, width, height; // outer frame on the screen
    QString captionSuffix;
    QColor color; // the window's and the answer field's background
    QColor gaugeBackColor;
    QString heading;
    int label2Right; // the right edge of the first operand
    QRect photoBox;
    QString photo;     // resource path of the JPEG photograph
    QString photoName; // what the photograph shows, for screen readers
};

class TDrillForm : public tk::Form {
    Q_OBJECT
public:
    explicit TDrillForm(const DrillWindowData& data);

    // What the main menu does before it shows the window: the clock empty until the first tick,
    // the gauge shown, no result symbol until the first answer.
    void PrepareFromMenu();
    // Stops this drill's countdown for the main menu; the window, its task and its clock stay.
    void StopCountdown();

    tafel::DrillEngine& Engine() { return engine_; }

    tk::Part<tk::Label> Label1{this};   // heading
    tk::Part<tk::Label> Label2{this};   // first operand, or the base; right-justified
    tk::Part<tk::Label> Label3{this};   // the multiplication dot; none in the squares window
    tk::Part<tk::Label> Label4{this};   // second operand, or the raised exponent "2"
    tk::Part<tk::Label> Label5{this};   // the equals sign
    tk::Part<QLineEdit> Edit1{this};    // answer field
    tk::Part<tk::Label> Label6{this};   // result symbol: tick or cross
    tk::Part<tk::Label> Label7{this};   // the caption "Countdown"
    tk::Part<tk::Label> Label8{this};   // the clock
    tk::Part<tk::Gauge> Gauge1{this};   // time left, in percent
    tk::Part<tk::Picture> Image1{this}; // the photograph
    tk::Part<tk::BitBtn> BitBtn2{this}; // the invisible default button that Enter clicks
    tk::Part<tk::BitBtn> BitBtn1{this}; // back: "Zurück"
    tk::Part<QTimer> Timer1{this};      // one-second countdown timer

private:
    // The controls, their roles and their handlers: built when the window is first shown, or
    // before that when one of them is first used (the menu's preparation).
    void BuildControls();
    void FormActivate();
    void Timer1Timer();
    void BitBtn2Click();
    void BitBtn1Click();

    void ShowTask(const tafel::TaskTexts& task);
    // Screen readers speak a new description of the focused answer field: the answer's result.
    void Announce(const QString& text);
    void SetTaskVisible(bool visible);
    void SyncTimer();

    const DrillWindowData& data_;
    tafel::DrillEngine engine_;
};
