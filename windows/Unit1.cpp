// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "bitbtn.h"
#include "colors.h"
#include "gauge.h"
#include "guard.h"
#include "label.h"
#include "layout.h"
#include "memo.h"

#include <QEvent>
#include <QPushButton>
#include <QStringList>

#include <vector>

using tk::layout::Font;
using tk::layout::Kind;

TForm1* Form1 = nullptr;

namespace {

const Font Button{"Verdana", 27, true};

const QStringList& HelpLines() {
    static const QStringList lines{
        "Der Zelm-Tafelflink",
        "-----------------------------",
        "",
        "1. Wähle dein Trainingsprogramm ",
        "aus (kleines, großes Einmaleins ",
        "oder Quadratzahlen).",
        "2. Löse die angezeigten Aufgaben ",
        "möglichst schnell durch Eintippen ",
        "ins freie Feld. Dafür hast du genau ",
        "eine Minute Zeit. Mit der ",
        "Eingabetaste wird dein Ergebnis ",
        "gechecked und die neue Aufagbe ",
        "erscheint.",
        "3. Ist die Zeit abgelaufen, ",
        "bekommst du vom Computer eine ",
        "Übersicht und eine Note.",
        "",
        "Tipp: Richtige Ergebnisse allein ",
        "bringen noch keine 1, du musst ",
        "dazu noch schnell sein",
        "",
        "Viel Spaß",
        "wünscht dir",
        "",
        "Velloran",
        "---------------",
        TAFEL_CONTACT,
    };
    return lines;
}

tk::layout::Control MemoRow() {
    return {TK_MEMBER(TForm1, Memo1),
            .kind = Kind::Memo,
            .left = 328,
            .top = 64,
            .width = 241,
            .height = 441,
            .text = HelpLines().join(QLatin1Char('\n')),
            .font = {"Verdana", 13},
            .color = tk::colors::clWhite,
            .tabOrder = 4,
            .accessibleName = "Anleitung"};
}

bool IsMemo(const tk::layout::Control& c) {
    return c.kind == Kind::Memo;
}

tk::layout::Window Layout() {
    return {.caption = QStringLiteral("Zelm-Tafelflink  1.0"),
            .left = 182,
            .top = 127,
            .width = 582,
            .height = 553,
            .color = tk::colors::clMoneyGreen,
            .font = {"MS Sans Serif", 11},
            .controls = {
                {TK_MEMBER(TForm1, Label1), .left = 24, .top = 8, .text = "Wähle dein Trainingsprogramm",
                 .font = {"Verdana", 29, true}},
                {TK_MEMBER(TForm1, BitBtn1), .kind = Kind::CloseButton, .left = 24, .top = 440, .width = 297,
                 .height = 65, .text = "&Ende", .font = Button, .tabOrder = 0,
                 .accessibleDescription = "Beendet das Programm."},
                {TK_MEMBER(TForm1, Button1), .kind = Kind::Button, .left = 24, .top = 224, .width = 297,
                 .height = 73, .text = "Quadratzahlen", .font = Button, .tabOrder = 1,
                 .accessibleDescription =
                     "Übe Quadratzahlen: eine Minute lang Aufgaben von 2 zum Quadrat bis 19 zum "
                     "Quadrat."},
                {TK_MEMBER(TForm1, Button2), .kind = Kind::Button, .left = 24, .top = 144, .width = 297,
                 .height = 73, .text = "großer 1x1-Coach", .font = Button, .tabOrder = 2,
                 .accessibleName = "großer Einmaleins-Coach",
                 .accessibleDescription =
                     "Übe das große Einmaleins: eine Minute lang Aufgaben von 2 mal 12 bis 9 mal 50."},
                {TK_MEMBER(TForm1, Button3), .kind = Kind::Button, .left = 24, .top = 64, .width = 297,
                 .height = 73, .text = "kleiner 1x1-Coach", .font = Button, .tabOrder = 3,
                 .accessibleName = "kleiner Einmaleins-Coach",
                 .accessibleDescription =
                     "Übe das kleine Einmaleins: eine Minute lang Aufgaben von 2 mal 2 bis 9 mal 10."},
                MemoRow(),
                {TK_MEMBER(TForm1, Button4), .kind = Kind::Button, .left = 24, .top = 304, .width = 297,
                 .height = 73, .text = "Hilfe", .font = Button, .tabOrder = 5,
                 .accessibleDescription = "Zeigt die Anleitung."},
            }};
}

} // namespace

TForm1::TForm1() {
    // The help text box is no part of the first screen: Qt's text box lays out a document and
    // loads two fonts when it is made (their cost: docs/performance.md). It is made when it is
    // needed (BuildMemo).
    tk::layout::Window layout = Layout();
    std::erase_if(layout.controls, IsMemo);
    tk::layout::Build(*this, layout);

    connect(Button4, &QPushButton::clicked, this, tk::Guarded([this] { Button4Click(); }));
    connect(Button3, &QPushButton::clicked, this, tk::Guarded([this] { Button3Click(); }));
    connect(Button2, &QPushButton::clicked, this, tk::Guarded([this] { Button2Click(); }));
    connect(Button1, &QPushButton::clicked, this, tk::Guarded([this] { Button1Click(); }));
    // A drill window not shown yet builds its controls while its button is held down, in the
    // time between press and release, so that the click has nothing left to build.
    connect(Button3, &QPushButton::pressed, this, [] { Form2->EnsureBuilt(); });
    connect(Button2, &QPushButton::pressed, this, [] { Form3->EnsureBuilt(); });
    connect(Button1, &QPushButton::pressed, this, [] { Form4->EnsureBuilt(); });
    QAccessible::installActivationObserver(this);
}

TForm1::~TForm1() {
    QAccessible::removeActivationObserver(this);
}

void TForm1::BuildMemo() {
    if (memoBuilt_)
        return;
    memoBuilt_ = true;
    tk::layout::Window layout = Layout();
    std::erase_if(layout.controls, [](const tk::layout::Control& c) { return !IsMemo(c); });
    tk::layout::BuildControls(*this, layout);
    // Where the table puts it: after Button3 in the tab order, before Button4 among the window's
    // children (and so for screen readers).
    QWidget::setTabOrder(Button3, Memo1);
    QWidget::setTabOrder(Memo1, Button4);
    Memo1->stackUnder(Button4);
    FormCreate();
}

void TForm1::changeEvent(QEvent* event) {
    tk::Form::changeEvent(event);
    // A screen reader reads the window's tree when it becomes active: the help text is in it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && QAccessible::isActive())
        BuildMemo();
}

void TForm1::accessibilityActiveChanged(bool active) {
    // A screen reader that starts later reads the tree as it would have from the start.
    if (active)
        BuildMemo();
}

void TForm1::FormCreate() {
    Memo1->hide();
}

void TForm1::Button4Click() {
    Memo1->show();
}

void TForm1::Button3Click() {
    ShowDrill(Form2, Form3, Form4);
}

void TForm1::Button2Click() {
    ShowDrill(Form3, Form2, Form4);
}

void TForm1::Button1Click() {
    ShowDrill(Form4, Form3, Form2);
}

void TForm1::ShowDrill(TDrillForm* chosen, TDrillForm* first, TDrillForm* second) {
    chosen->PrepareFromMenu();
    first->StopCountdown();
    second->StopCountdown();
    chosen->ShowForm();
}
