#pragma once

// Shared by the window tests: the program's five windows created as at start-up, a watcher that
// answers the program's message boxes, and helpers that drive a drill through real events.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "application.h"
#include "drillresults.h"
#include "label.h"
#include "messagebox.h"
#include "program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <vector>

namespace windowtest {

struct SeenBox {
    QString title;
    QString text;
    bool hasIcon = false;
};

// Answers every message box of the program as soon as it is shown, recording what it said.
class BoxWatcher : public QObject {
public:
    BoxWatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    std::vector<SeenBox> seen;
    int answerKey = Qt::Key_Return;
    // Runs while a box is open, before it is answered.
    std::function<void(tk::MessageBox*)> whileOpen;

private:
    void Poll() {
        auto* box = qobject_cast<tk::MessageBox*>(QApplication::activeModalWidget());
        if (!box || box == answered_)
            return;
        answered_ = box;
        seen.push_back({box->windowTitle(), box->Text(), box->findChild<QLabel*>("Icon") != nullptr});
        if (whileOpen)
            whileOpen(box);
        QTest::keyClick(box->OkButton(), static_cast<Qt::Key>(answerKey));
    }
    QTimer timer_;
    QPointer<tk::MessageBox> answered_;
};

inline tafel::DrillResults& Results() {
    return tafel::ProgramDrillResults();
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

inline void Type(TDrillForm* form, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClicks(form->Edit1, text);
    QTest::keyClick(form->Edit1, Qt::Key_Return, modifiers);
}

// Focus leaves for another program and comes back.
inline void SwitchToAnotherProgramAndBack(QWidget* window) {
    QWindowSystemInterface::handleWindowActivated(nullptr);
    QTRY_VERIFY(QGuiApplication::focusWindow() == nullptr);
    QWindowSystemInterface::handleWindowActivated(window->windowHandle());
    QTRY_VERIFY(QGuiApplication::focusWindow() == window->windowHandle());
}

// Ticks the hidden real timers slowly, so no real tick falls into a test.
inline void SlowDownTimers() {
    for (TDrillForm* form :
         {static_cast<TDrillForm*>(Form2), static_cast<TDrillForm*>(Form3), static_cast<TDrillForm*>(Form4)})
        form->Timer1->setInterval(24 * 3600 * 1000);
}

} // namespace windowtest

#define TAFEL_WINDOW_TEST_MAIN(TestClass)                                                                    \
    int main(int argc, char** argv) {                                                                        \
        tk::Application app(argc, argv);                                                                     \
        CreateForms();                                                                                       \
        TestClass test;                                                                                      \
        const int status = QTest::qExec(&test, argc, argv);                                                  \
        DestroyForms();                                                                                      \
        return status;                                                                                       \
    }
