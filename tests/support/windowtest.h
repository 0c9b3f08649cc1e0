// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the window tests, the benchmark driver and the screenshot tool: the program's five
// windows created as at start-up, the message-box answerer, and helpers that drive a drill
// through real events.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "application.h"
#include "bitbtn.h"
#include "boxanswerer.h"
#include "drillresults.h"
#include "label.h"
#include "messagebox.h"
#include "program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <vector>

namespace windowtest {

using testsupport::BoxAnswerer;
using testsupport::SeenBox;

// The base of the window tests: the one answerer of the program's message boxes, for the whole
// run of the test object.
class WindowTest : public QObject {
protected:
    BoxAnswerer boxes;
};

// The clock of a drill window with so many seconds left: "1:00", "0:07".
inline QString ClockText(int secondsLeft) {
    return QStringLiteral("%1:%2").arg(secondsLeft / 60).arg(secondsLeft % 60, 2, 10, QLatin1Char('0'));
}

// The error box's text for an answer that is no whole number.
inline QString ConversionMessage(const QString& text) {
    return "'" + text + "' is not a valid integer value.";
}

inline tafel::DrillResults& Results() {
    return tafel::ProgramDrillResults();
}

// A drill window with its mode and the menu button that opens it.
struct DrillWindow {
    tafel::DrillModeId mode;
    QPushButton* button;
    TDrillForm* form;
};

// The three drill windows in the order of their modes.
inline std::vector<DrillWindow> DrillWindows() {
    return {{tafel::DrillModeId::SmallTable, Form1->Button3, Form2},
            {tafel::DrillModeId::BigTable, Form1->Button2, Form3},
            {tafel::DrillModeId::Squares, Form1->Button1, Form4}};
}

inline DrillWindow DrillWindowOf(tafel::DrillModeId mode) {
    for (const DrillWindow& d : DrillWindows())
        if (d.mode == mode)
            return d;
    return {};
}

inline std::vector<TDrillForm*> DrillForms() {
    return {Form2, Form3, Form4};
}

// One tick of a drill window's own timer, delivered as the timer event the timer would get.
// A timer that is off gets no tick.
inline bool Tick(TDrillForm* form, int count = 1) {
    for (int i = 0; i < count; ++i) {
        if (!form->Timer1->isActive())
            return false;
        QTimerEvent event(form->Timer1->timerId());
        QCoreApplication::sendEvent(form->Timer1, &event);
    }
    return true;
}

inline QString Expected(TDrillForm* form) {
    return QString::number(form->Engine().ExpectedAnswer());
}

// Types any text key by key; characters beyond ASCII arrive as key events with that text.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline void Type(TDrillForm* form, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TypeText(form->Edit1, text);
    QTest::keyClick(form->Edit1, Qt::Key_Return, modifiers);
}

// Waits until the window system has given the focus to the form the program regards as active.
inline bool SettleFocus() {
    auto* app = tk::Application::Instance();
    return QTest::qWaitFor(
        [app] { return app->ActiveForm() && QApplication::activeWindow() == app->ActiveForm(); });
}

// A click into a window, then the wait for the window system to follow.
inline bool ClickInto(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    return SettleFocus();
}

// Focus leaves for another program's window (a bare window that is none of the program's forms)
// and comes back.
inline void SwitchToAnotherProgramAndBack(QWidget* window) {
    QWindow other;
    other.setGeometry(10, 10, 50, 50);
    other.show();
    other.requestActivate();
    QTRY_VERIFY(QGuiApplication::focusWindow() == &other);
    window->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == window->windowHandle());
}

// Ticks the hidden real timers slowly, so no real tick falls into a test.
inline void SlowDownTimers() {
    for (TDrillForm* form : DrillForms())
        form->Timer1->setInterval(24 * 3600 * 1000);
}

// The program as right after its start: the main menu shown and active, the drills' real timers
// slowed down.
inline bool StartAtTheMenu() {
    SlowDownTimers();
    Form1->ShowForm();
    return QTest::qWaitForWindowActive(Form1);
}

// The evaluation closed with its own button, if it is open.
inline bool CloseEvaluation() {
    if (Form5->isVisible())
        QTest::mouseClick(Form5->BitBtn1, Qt::LeftButton);
    return !Form5->isVisible();
}

// Back to the program as right after its start, whatever a test left open: the countdowns
// stopped, the drill windows hidden, the evaluation closed and the menu active again; the hook
// a test gave the answerer dropped.
inline bool ReturnToTheMenu(BoxAnswerer* boxes = nullptr) {
    if (boxes)
        boxes->whileOpen = nullptr;
    for (TDrillForm* form : DrillForms()) {
        form->StopCountdown();
        form->hide();
    }
    return CloseEvaluation() && ClickInto(Form1->Label1);
}

} // namespace windowtest

Q_DECLARE_METATYPE(tafel::DrillModeId)

// A window test's main: the application and the five windows as at start-up, around the test.
// BeforeTheApplication runs first, for what must be set before the application exists (the
// environment it reads, such as the scale factor or the locale).
#define TAFEL_WINDOW_TEST_MAIN_WITH(TestClass, BeforeTheApplication)                                         \
    int main(int argc, char** argv) {                                                                        \
        BeforeTheApplication();                                                                              \
        tk::Application app(argc, argv);                                                                     \
        CreateForms();                                                                                       \
        TestClass test;                                                                                      \
        const int status = QTest::qExec(&test, argc, argv);                                                  \
        DestroyForms();                                                                                      \
        return status;                                                                                       \
    }

#define TAFEL_WINDOW_TEST_MAIN(TestClass) TAFEL_WINDOW_TEST_MAIN_WITH(TestClass, [] {})
