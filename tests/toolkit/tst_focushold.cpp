// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// tk::FocusHold's decisions, event by event, on a clock of the test's own and with the window
// system simulated: the program's own activations and the window manager's answers to them,
// the window manager's fallback after a hide or a box, the user's choice soon after, no change
// at all, and a window that cannot take the focus. tst_form's desktop cases show under real
// window managers that the decisions are right.
#include "focushold.h"
#include "form.h"

#include <QStringList>
#include <QTest>

#include <set>
#include <vector>

using tk::FocusHold;

namespace {

enum class W { None, Menu, Drill, Evaluation, Box };

enum class Op {
    Activate, // the program activates the window (ShowForm), or a click into it does
    Hide,     // the program hides the window
    OpenBox,  // a box opens and takes the focus
    CloseBox, // the box closes
    Focus,    // the window system's focus moves to the window (None: another program's)
    Input,    // a key or a click reaches the program
    AskDue,   // the queued events are handled
    UndoDue,
    Minimise
};

struct Step {
    qint64 at; // ms
    Op op;
    W who;
    QString decided; // as Described
};
using Steps = std::vector<Step>;

Steps operator+(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The menu shown and focused, then a drill window opened from it.
Steps MenuThenDrill() {
    return {
        {0, Op::Activate, W::Menu, "request menu; activate menu"},
        {50, Op::Focus, W::Menu, ""},
        {100, Op::Activate, W::Drill, "request drill; activate drill"},
        {150, Op::Focus, W::Drill, ""},
    };
}

// The end of a drill at 1 s: the evaluation shown, then the drill window hidden with the focus;
// the active window asks for the focus again.
Steps DrillEnds() {
    return MenuThenDrill() +
           Steps{
               {1000, Op::Activate, W::Evaluation, "request evaluation; activate evaluation"},
               {1000, Op::Hide, W::Drill, "ask later"},
               {1000, Op::AskDue, W::None, "request evaluation"},
           };
}

// An error box on the drill window, answered at 1 s.
Steps BoxAnswered() {
    return MenuThenDrill() + Steps{
                                 {500, Op::OpenBox, W::Box, ""},
                                 {1000, Op::CloseBox, W::Box, "ask later"},
                                 {1000, Op::AskDue, W::None, "request drill"},
                             };
}

} // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(W)

class TestFocusHold : public QObject {
    Q_OBJECT

    // The window system as the hold sees it.
    struct Simulated final : FocusHold::Windows {
        const QWidget* focused = nullptr;
        std::set<const QWidget*> hidden;
        std::set<const QWidget*> minimised;

        bool HasFocus(const QWidget* window) const override { return window && window == focused; }
        bool IsActive(const tk::Form* form) const override { return form == focused; }
        bool IsVisible(const tk::Form* form) const override { return !hidden.count(form); }
        bool CanTakeFocus(const tk::Form* form) const override {
            return IsVisible(form) && !minimised.count(form);
        }
    };

    tk::Form menu;
    tk::Form drill;
    tk::Form evaluation;
    QWidget box;

    QWidget* Window(W who) {
        switch (who) {
        case W::Menu:
            return &menu;
        case W::Drill:
            return &drill;
        case W::Evaluation:
            return &evaluation;
        case W::Box:
            return &box;
        case W::None:
            break;
        }
        return nullptr;
    }

    static QString Described(const FocusHold::Decision& decision) {
        QStringList parts;
        for (const auto& form : decision.requestFocus)
            parts << "request " + form->objectName();
        for (const auto& form : decision.activated)
            parts << "activate " + form->objectName();
        if (decision.askLater)
            parts << QStringLiteral("ask later");
        if (decision.undoLater)
            parts << QStringLiteral("undo later");
        return parts.join(QStringLiteral("; "));
    }

private slots:
    void initTestCase() {
        menu.setObjectName("menu");
        drill.setObjectName("drill");
        evaluation.setObjectName("evaluation");
        box.setObjectName("box");
    }

    void decisions_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<W>("active");

        QTest::newRow("the program's activations, answered") << MenuThenDrill() << W::Drill;
        // A window manager answers an older request after a newer one.
        QTest::newRow("a late answer to a superseded request is ignored")
            << MenuThenDrill() +
                   Steps{
                       {200, Op::Activate, W::Evaluation, "request evaluation; activate evaluation"},
                       {210, Op::Activate, W::Menu, "request menu; activate menu"},
                       {400, Op::Focus, W::Evaluation, ""},
                       {450, Op::Focus, W::Menu, ""},
                   }
            << W::Menu;
        QTest::newRow("a request unanswered for 2 s is forgotten: the focus then is the user's")
            << MenuThenDrill() +
                   Steps{
                       {200, Op::Activate, W::Evaluation, "request evaluation; activate evaluation"},
                       {210, Op::Activate, W::Menu, "request menu; activate menu"},
                       {2300, Op::Focus, W::Evaluation, "activate evaluation"},
                   }
            << W::Evaluation;
        QTest::newRow("the user's choice of another window")
            << MenuThenDrill() + Steps{{3000, Op::Focus, W::Menu, "activate menu"}} << W::Menu;
        QTest::newRow("focus back from another program: no activation")
            << MenuThenDrill() +
                   Steps{
                       {3000, Op::Focus, W::None, ""},
                       {4000, Op::Focus, W::Drill, ""},
                   }
            << W::Drill;

        // After a hide with the focus, the window manager's fallback is undone.
        QTest::newRow("hide: the fallback undone")
            << DrillEnds() +
                   Steps{
                       {1050, Op::Focus, W::Menu, "undo later"},
                       {1050, Op::UndoDue, W::None, "request evaluation"},
                       {1100, Op::Focus, W::Evaluation, ""},
                   }
            << W::Evaluation;
        QTest::newRow("hide: the first change at 0.9 s is the fallback")
            << DrillEnds() +
                   Steps{
                       {1900, Op::Focus, W::Menu, "undo later"},
                       {1900, Op::UndoDue, W::None, "request evaluation"},
                   }
            << W::Evaluation;
        // The user's click reaches the program just after the focus it moved.
        QTest::newRow("hide: the user's click at 0.1 s stands")
            << DrillEnds() +
                   Steps{
                       {1100, Op::Focus, W::Menu, "undo later"},
                       {1100, Op::Input, W::Menu, ""},
                       {1100, Op::Activate, W::Menu, "activate menu"},
                       {1100, Op::UndoDue, W::None, ""},
                   }
            << W::Menu;
        // The window manager's fallback comes at once; a task bar activation soon after is the
        // second change.
        QTest::newRow("hide: the fallback undone, the user's task bar choice at 0.1 s stands")
            << DrillEnds() +
                   Steps{
                       {1010, Op::Focus, W::Menu, "undo later"},
                       {1010, Op::UndoDue, W::None, "request evaluation"},
                       {1020, Op::Focus, W::Evaluation, ""},
                       {1100, Op::Focus, W::Menu, "activate menu"},
                   }
            << W::Menu;
        QTest::newRow("hide: no change at all, then the user's at 1.5 s")
            << DrillEnds() + Steps{{2500, Op::Focus, W::Menu, "activate menu"}} << W::Menu;
        QTest::newRow("hide: the answer to the request ends the hold")
            << DrillEnds() +
                   Steps{
                       {1050, Op::Focus, W::Evaluation, ""},
                       {1300, Op::Focus, W::Menu, "activate menu"},
                   }
            << W::Menu;
        QTest::newRow("hide: a fallback to another program's window ends the hold")
            << DrillEnds() +
                   Steps{
                       {1050, Op::Focus, W::None, ""},
                       {1300, Op::Focus, W::Menu, "activate menu"},
                   }
            << W::Menu;
        QTest::newRow("hide without the focus: no hold")
            << MenuThenDrill() +
                   Steps{
                       {1000, Op::Focus, W::None, ""},
                       {1000, Op::Activate, W::Evaluation, "request evaluation; activate evaluation"},
                       {1000, Op::Hide, W::Drill, ""},
                       {1050, Op::Focus, W::Menu, "activate menu"},
                   }
            << W::Menu;
        QTest::newRow("the active window hidden: none active, the next focus activates")
            << MenuThenDrill() +
                   Steps{
                       {1000, Op::Hide, W::Drill, ""},
                       {1050, Op::Focus, W::Menu, "activate menu"},
                   }
            << W::Menu;

        // After a box with the focus, just the same.
        QTest::newRow("box: the fallback undone") << BoxAnswered() +
                                                         Steps{
                                                             {1050, Op::Focus, W::Menu, "undo later"},
                                                             {1050, Op::UndoDue, W::None, "request drill"},
                                                         }
                                                  << W::Drill;
        QTest::newRow("box: the user's click at 0.1 s stands")
            << BoxAnswered() +
                   Steps{
                       {1100, Op::Focus, W::Menu, "undo later"},
                       {1100, Op::Input, W::Menu, ""},
                       {1100, Op::Activate, W::Menu, "activate menu"},
                       {1100, Op::UndoDue, W::None, ""},
                   }
            << W::Menu;
        QTest::newRow("box: no change at all, then the user's at 1.5 s")
            << BoxAnswered() + Steps{{2500, Op::Focus, W::Menu, "activate menu"}} << W::Menu;
        // mutter refuses a minimised window the focus.
        QTest::newRow("box: the active window minimised meanwhile gets no request")
            << MenuThenDrill() +
                   Steps{
                       {500, Op::OpenBox, W::Box, ""},
                       {800, Op::Minimise, W::Drill, ""},
                       {1000, Op::CloseBox, W::Box, "ask later"},
                       {1000, Op::AskDue, W::None, ""},
                       {1050, Op::Focus, W::Menu, "activate menu"},
                   }
            << W::Menu;
    }

    void decisions() {
        QFETCH(Steps, steps);
        QFETCH(W, active);
        qint64 now = 0;
        Simulated windows;
        FocusHold hold([&now] { return now; }, windows);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            now = step.at;
            QWidget* window = Window(step.who);
            auto* form = qobject_cast<tk::Form*>(window);
            QString decided;
            switch (step.op) {
            case Op::Activate:
                decided = Described(hold.Step({FocusHold::Event::Activate, form}));
                break;
            case Op::Hide:
                decided = Described(hold.Step({FocusHold::Event::Hiding, nullptr, window}));
                windows.hidden.insert(window);
                decided += Described(hold.Step({FocusHold::Event::Hidden, form, window}));
                break;
            case Op::OpenBox:
                windows.focused = &box;
                decided = Described(hold.Step({FocusHold::Event::FocusChanged}));
                break;
            case Op::CloseBox:
                decided = Described(hold.Step({FocusHold::Event::Hiding, nullptr, &box}));
                decided += Described(hold.Step({FocusHold::Event::BoxClosed, nullptr, &box}));
                break;
            case Op::Focus:
                windows.focused = window;
                decided = Described(hold.Step({FocusHold::Event::FocusChanged, form}));
                break;
            case Op::Input:
                decided = Described(hold.Step({FocusHold::Event::UserInput}));
                break;
            case Op::AskDue:
                decided = Described(hold.Step({FocusHold::Event::AskDue}));
                break;
            case Op::UndoDue:
                decided = Described(hold.Step({FocusHold::Event::UndoDue}));
                break;
            case Op::Minimise:
                windows.minimised.insert(window);
                break;
            }
            QVERIFY2(decided == step.decided,
                     qPrintable(QStringLiteral("step %1 at %2 ms: \"%3\", expected \"%4\"")
                                    .arg(i + 1)
                                    .arg(step.at)
                                    .arg(decided, step.decided)));
        }
        QCOMPARE(hold.ActiveForm(), qobject_cast<tk::Form*>(Window(active)));
    }
};

QTEST_MAIN(TestFocusHold)
#include "tst_focushold.moc"
