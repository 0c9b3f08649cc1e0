// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one design of the three drill windows. TForm2, TForm3 and TForm4 differ only in their row
// of DrillWindowData: the drill mode, geometry, colours, caption, heading and photograph.

#include "drillengine.h"
#include "form.h"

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

    tk::Label* Label1 = nullptr;   // heading
    tk::Label* Label2 = nullptr;   // first operand, or the base; right-justified
    tk::Label* Label3 = nullptr;   // the multiplication dot; none in the squares window
    tk::Label* Label4 = nullptr;   // second operand, or the raised exponent "2"
    tk::Label* Label5 = nullptr;   // the equals sign
    QLineEdit* Edit1 = nullptr;    // answer field
    tk::Label* Label6 = nullptr;   // result symbol: tick or cross
    tk::Label* Label7 = nullptr;   // the caption "Countdown"
    tk::Label* Label8 = nullptr;   // the clock
    tk::Gauge* Gauge1 = nullptr;   // time left, in percent
    tk::Picture* Image1 = nullptr; // the photograph
    tk::BitBtn* BitBtn2 = nullptr; // the invisible default button that Enter clicks
    tk::BitBtn* BitBtn1 = nullptr; // back: "Zurück"
    QTimer* Timer1 = nullptr;      // one-second countdown timer

private:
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
