// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// tk::Form and tk::Application where the window manager takes part: the outer size fitted once
// to the frame, size, place and maximised state kept across moves and hiding, activation and
// focus after another window takes it through the window manager, after hiding and after a box.
//
// The access key tests run anywhere. The others need an X server with a window manager, named in
// TAFEL_DESKTOP_WM (scripts/test.d/30-desktop.sh runs them so); without it they are skipped.
#include "application.h"
#include "boxanswerer.h"
#include "focushold.h"
#include "form.h"
#include "messagebox.h"
#include "placer.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using testsupport::BoxAnswerer;

// The waits, each for what it waits for. A window manager answers a request within this time, also
// on a loaded machine.
constexpr int WindowManagerAnswer = 500;
// The placer's last look at a new window's frame, and the window manager's answer to what it did.
constexpr int PlacerLooks = tk::Placer::FrameLooks * tk::Placer::FrameLookInterval + WindowManagerAnswer;
// The end of the hold after a hide or a box.
constexpr int HoldOver = tk::FocusHold::FallbackFocusTime + WindowManagerAnswer;
// The end of every decision of the focus hold's: the hold, and the requests it remembers.
constexpr int FocusDecided =
    std::max(tk::FocusHold::FallbackFocusTime, tk::FocusHold::FocusAnswerTimeout) + WindowManagerAnswer;

// A box answered once the window manager has given it the focus, as a user answers it.
void AnsweredOnceFocused(tk::MessageBox* box) {
    QVERIFY(QTest::qWaitFor([box] { return box->isActiveWindow(); }));
}

bool OnADesktop() {
    return !qEnvironmentVariableIsEmpty("TAFEL_DESKTOP_WM") && QGuiApplication::platformName() == "xcb";
}

struct Window {
    std::unique_ptr<tk::Form> form = std::make_unique<tk::Form>();
    QSignalSpy activated{form.get(), &tk::Form::Activated};
    QPushButton* ende = new QPushButton(QStringLiteral("&Ende"), form.get());
    QPushButton* other = new QPushButton(QStringLiteral("Hilfe"), form.get());

    Window(int left, int top) {
        form->setWindowTitle(QStringLiteral("form at %1,%2").arg(left).arg(top));
        form->SetOuterGeometry(left, top, 400, 300);
        ende->setGeometry(24, 200, 150, 40);
        ende->setShortcut(QKeySequence()); // the form handles access keys, as in the layouts
        other->setGeometry(24, 100, 150, 40);
    }
};

// The window manager's part: the frame that the X server reports for the window.
bool Framed(tk::Form* form) {
    return QTest::qWaitFor([form] { return !form->OuterSizePending(); }, 5000);
}

// The outer frame as the window manager made it, read from the X server: the client area
// (xwininfo) and the frame extents that the window manager declares (_NET_FRAME_EXTENTS).
// Qt's frameGeometry() is no measure of it: Qt reads the extents again only at the next
// ConfigureNotify, and openbox changes them after it has configured a window that it maximises
// (no borders then) or restores.
QString Output(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The client area on the screen, as the X server has it.
QRect ClientOnScreen(QWidget* window) {
    const QString info =
        Output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    const auto field = [&info](const char* name) {
        const QRegularExpression re(QStringLiteral("%1: *(-?[0-9]+)").arg(QLatin1String(name)));
        return re.match(info).captured(1).toInt();
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

QRect FrameOnScreen(QWidget* window) {
    const QString id = QString::number(window->winId());
    const QRect client = ClientOnScreen(window);
    const QString extents =
        Output(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList values =
        extents.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (values.size() != 4)
        return client;
    // left, right, top, bottom
    return client.marginsAdded(QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(),
                                        values[1].trimmed().toInt(), values[3].trimmed().toInt()));
}

// The window manager's maximised state of the window (_NET_WM_STATE), as the X server has it.
bool MaximisedOnScreen(QWidget* window) {
    const QString state =
        Output(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_STATE")});
    return state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// Asks the window manager to activate a window as a task bar or Alt+Tab does (_NET_ACTIVE_WINDOW
// from a pager).
void ActivateAsTaskBar(QWidget* window) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QString::number(window->winId())});
}

// Qt's copy of the client area is the X server's, and stays so for a moment: the window
// manager's notices of the requests made so far have come in.
bool QtAgreesWithTheServer(QWidget* window) {
    const auto agree = [window] { return window->geometry() == ClientOnScreen(window); };
    if (!QTest::qWaitFor(agree, 5000))
        return false;
    QTest::qWait(WindowManagerAnswer);
    return agree();
}

// The window that has the X server's input focus.
WId XFocus() {
    return Output(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")})
        .trimmed()
        .toULongLong();
}

// How many times Qt has the window's focusObjectChanged connected to the application, which it
// does on each activation of the window.
int FocusObjectConnections(QWindow* window) {
    struct Counted : QWindow {
        static int Of(QWindow* w) {
            return (w->*(&Counted::receivers))(SIGNAL(focusObjectChanged(QObject*)));
        }
    };
    return window ? Counted::Of(window) : 0;
}

// The menu shown and focused, then a drill window opened from it, as at a drill button's click.
bool MenuThenDrill(Window& menu, Window& drill) {
    menu.form->ShowForm();
    if (!QTest::qWaitFor([&] { return menu.form->isActiveWindow(); }))
        return false;
    drill.form->ShowForm();
    return QTest::qWaitFor([&] { return drill.form->isActiveWindow(); });
}

} // namespace

class TestForm : public QObject {
    Q_OBJECT

    // The first form made is the main window, whose closing would end the program: it stays
    // hidden, and the tests' forms are the others.
    tk::Form mainForm;

private slots:
    void initTestCase() { QCOMPARE(tk::Application::Instance()->MainForm(), &mainForm); }

    void cleanup() {
        // Each test starts with nothing shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
    }

    void accessKeyOfEitherCaseOnAButton_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("e") << int(Qt::NoModifier) << "e" << true;
        QTest::newRow("Shift+E") << int(Qt::ShiftModifier) << "E" << true;
        QTest::newRow("Caps Lock E") << int(Qt::NoModifier) << "E" << true;
        QTest::newRow("Alt+E") << int(Qt::AltModifier) << "" << true;
        QTest::newRow("Alt+Shift+E") << int(Qt::AltModifier | Qt::ShiftModifier) << "" << true;
        QTest::newRow("Ctrl+E") << int(Qt::ControlModifier) << "\x05" << false;
        QTest::newRow("Ctrl+Shift+E") << int(Qt::ControlModifier | Qt::ShiftModifier) << "\x05" << false;
    }

    void accessKeyOfEitherCaseOnAButton() {
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, clicks);
        Window t(300, 200);
        QSignalSpy clicked(t.ende, &QPushButton::clicked);
        t.form->ShowForm();
        QVERIFY(QTest::qWaitForWindowActive(t.form.get()));
        t.other->setFocus();
        QTest::sendKeyEvent(QTest::Click, t.other, Qt::Key_E, text, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.size(), clicks ? 1 : 0);
    }

    void theOuterSizeIsFittedOnceAndThenBelongsToTheUser() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        Window t(200, 150);
        t.form->ShowForm();
        QVERIFY(Framed(t.form.get()));
        QTRY_COMPARE(FrameOnScreen(t.form.get()), QRect(200, 150, 400, 300));
        QVERIFY2(ClientOnScreen(t.form.get()) != QRect(200, 150, 400, 300),
                 "the window manager gave the window no frame");

        // The user's size stays across a move and across hiding and showing, as the X server has
        // it. Each step waits until Qt's copy of the geometry agrees with the server's: it follows
        // the window manager's notices, on a loaded machine a late one may stand in it for a
        // while, and a move then would send that stale size back to the server.
        QVERIFY(QtAgreesWithTheServer(t.form.get()));
        t.form->resize(520, 410);
        QTRY_COMPARE(ClientOnScreen(t.form.get()).size(), QSize(520, 410));
        QVERIFY(QtAgreesWithTheServer(t.form.get()));
        t.form->move(260, 190);
        QTRY_COMPARE(FrameOnScreen(t.form.get()).topLeft(), QPoint(260, 190));
        QTest::qWait(PlacerLooks); // no fit or return undoes the user's size and place
        QCOMPARE(ClientOnScreen(t.form.get()).size(), QSize(520, 410));
        const QRect placed = FrameOnScreen(t.form.get());
        QCOMPARE(placed.topLeft(), QPoint(260, 190));
        t.form->close();
        QTRY_VERIFY(!t.form->isVisible());
        t.form->ShowForm();
        QVERIFY(QTest::qWaitForWindowExposed(t.form.get()));
        QTRY_COMPARE(FrameOnScreen(t.form.get()), placed);
        QTest::qWait(PlacerLooks); // and no placing moves it afterwards
        QCOMPARE(FrameOnScreen(t.form.get()), placed);
    }

    // The program's move right after the window was framed is not taken back by the placer's
    // return to the designed place, which comes once the events queued at the fit are handled.
    void aMoveByTheProgramRightAfterTheFrameStands() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        Window t(200, 150);
        t.form->ShowForm();
        QVERIFY(Framed(t.form.get()));
        t.form->move(260, 190);
        QTRY_COMPARE(FrameOnScreen(t.form.get()).topLeft(), QPoint(260, 190));
        QTest::qWait(PlacerLooks);
        QCOMPARE(FrameOnScreen(t.form.get()).topLeft(), QPoint(260, 190));
    }

    // The design allows for a frame of its own: where the window manager's frame is larger, the
    // window grows by just as much as its lowest and rightmost controls need; along a side where
    // the frame leaves room, it keeps the design's length.
    void aFrameLargerThanTheDesignAllowsForGrowsTheWindowForItsControls_data() {
        QTest::addColumn<QRect>("control");
        QTest::addColumn<bool>("taller"); // any title bar is taller than the room below it
        QTest::newRow("at the lower right corner") << QRect(300, 250, 96, 46) << true;
        QTest::newRow("at the right edge") << QRect(300, 100, 99, 40) << false;
        QTest::newRow("at the bottom") << QRect(24, 250, 150, 49) << true;
        QTest::newRow("with room around it") << QRect(24, 200, 150, 40) << false;
    }

    void aFrameLargerThanTheDesignAllowsForGrowsTheWindowForItsControls() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        QFETCH(QRect, control);
        QFETCH(bool, taller);
        tk::Form form;
        form.setWindowTitle(QStringLiteral("a form with a control near its edge"));
        form.SetOuterGeometry(200, 150, 400, 300);
        (new QPushButton(QStringLiteral("OK"), &form))->setGeometry(control);
        form.ShowForm();
        QVERIFY(Framed(&form));
        QTest::qWait(PlacerLooks); // settled
        const QRect frame = FrameOnScreen(&form);
        const QRect client = ClientOnScreen(&form);
        const QSize designClient = QSize(400, 300) - (frame.size() - client.size());
        const QSize wanted = designClient.expandedTo(QSize(control.right() + 1, control.bottom() + 1));
        QCOMPARE(client.size(), wanted);
        QCOMPARE(frame.topLeft(), QPoint(200, 150));
        QCOMPARE(frame.height() > 300, taller);
        if (client.size() == designClient)
            QCOMPARE(frame.size(), QSize(400, 300));
        const QRect onScreen(client.topLeft() + control.topLeft(), control.size());
        QVERIFY2(client.contains(onScreen), "the control is cut off");
    }

    void aMaximisedWindowStaysMaximisedAcrossHidingAndRestoresToItsSize() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        Window t(220, 160);
        t.form->ShowForm();
        QVERIFY(Framed(t.form.get()));
        const QRect normal(220, 160, 400, 300);
        QTRY_COMPARE(FrameOnScreen(t.form.get()), normal);
        const QRect screen = t.form->screen()->availableGeometry();
        t.form->showMaximized();
        QTRY_VERIFY(MaximisedOnScreen(t.form.get()));
        QTRY_COMPARE(FrameOnScreen(t.form.get()).size(), screen.size());
        QTest::qWait(PlacerLooks); // no fit undoes the maximising
        QCOMPARE(FrameOnScreen(t.form.get()).size(), screen.size());
        t.form->close();
        QTRY_VERIFY(!t.form->isVisible());
        t.form->ShowForm();
        QTRY_VERIFY(MaximisedOnScreen(t.form.get()));
        QTRY_COMPARE(FrameOnScreen(t.form.get()).size(), screen.size());
        QTest::qWait(PlacerLooks);
        QVERIFY(MaximisedOnScreen(t.form.get()));
        QCOMPARE(FrameOnScreen(t.form.get()).size(), screen.size());
        t.form->showNormal();
        QTRY_COMPARE(FrameOnScreen(t.form.get()), normal);
    }

    void aWindowTheUserActivatesRightAfterAnotherOpenedKeepsTheFocus() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        auto* app = tk::Application::Instance();
        Window menu(100, 100);
        Window drill(140, 130);
        QVERIFY(MenuThenDrill(menu, drill));
        QCOMPARE(drill.activated.size(), 1);
        ActivateAsTaskBar(menu.form.get());
        QTRY_VERIFY(menu.form->isActiveWindow());
        QCOMPARE(app->ActiveForm(), menu.form.get());
        QTest::qWait(FocusDecided);
        QVERIFY(menu.form->isActiveWindow());
        QCOMPARE(app->ActiveForm(), menu.form.get());
        QCOMPARE(drill.activated.size(), 1);
        QCOMPARE(menu.activated.size(), 2); // shown, then activated by the user
    }

    void theFocusComesBackAfterABoxWithoutAnActivation() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        Window menu(100, 100);
        Window drill(140, 130);
        QVERIFY(MenuThenDrill(menu, drill));
        const auto before = drill.activated.size();
        const auto menuBefore = menu.activated.size();
        BoxAnswerer boxes;
        boxes.whileOpen = AnsweredOnceFocused;
        tk::ShowErrorBox(QStringLiteral("'7a' is not a valid integer value"));
        QTRY_VERIFY(drill.form->isActiveWindow());
        QTest::qWait(HoldOver);
        QVERIFY(drill.form->isActiveWindow());
        QCOMPARE(drill.activated.size(), before);
        QCOMPARE(menu.activated.size(), menuBefore);
    }

    // A window minimised while a box is open gets no request for the focus when the box closes,
    // which the window manager would refuse (mutter) or take for the user's wish: the focus stays
    // where the window manager put it, and Qt's focused window is the X server's.
    void aWindowMinimisedWhileABoxIsOpenGetsNoFocusRequest() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        Window menu(100, 100);
        Window drill(140, 130);
        QVERIFY(MenuThenDrill(menu, drill));
        const auto before = drill.activated.size();
        BoxAnswerer boxes;
        boxes.whileOpen = [&drill](tk::MessageBox* box) {
            AnsweredOnceFocused(box);
            drill.form->showMinimized();
            QTest::qWait(WindowManagerAnswer);
        };
        tk::ShowErrorBox(QStringLiteral("'7a' is not a valid integer value"));
        QTest::qWait(HoldOver);
        // Most window managers minimise a window together with its box, and the box, which
        // takes no minimising, brings its window back with it; metacity leaves it minimised.
        if (drill.form->isMinimized())
            QVERIFY(QGuiApplication::focusWindow() != drill.form->windowHandle());
        const QString xFocus =
            Output(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")});
        const QWindow* focused = QGuiApplication::focusWindow();
        QCOMPARE(xFocus.trimmed(), focused ? QString::number(focused->winId()) : xFocus.trimmed());
        QCOMPARE(drill.activated.size(), before);
        // Brought back, it takes the focus again.
        drill.form->ShowForm();
        QTRY_VERIFY(drill.form->isActiveWindow());
    }

    // The window manager's fallback after a hide or a box may be undone; the user's own choice,
    // made soon after, never.
    void theUsersChoiceRightAfterAHideOrABoxStands_data() {
        QTest::addColumn<bool>("box");
        QTest::addColumn<int>("delay");
        for (int delay : {100, 300, 800}) {
            QTest::addRow("after a hide, %d ms", delay) << false << delay;
            QTest::addRow("after a box, %d ms", delay) << true << delay;
        }
    }

    void theUsersChoiceRightAfterAHideOrABoxStands() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        QFETCH(bool, box);
        QFETCH(int, delay);
        auto* app = tk::Application::Instance();
        Window menu(100, 100);
        Window drill(140, 130);
        Window evaluation(180, 160);
        QVERIFY(MenuThenDrill(menu, drill));
        if (box) {
            BoxAnswerer boxes;
            boxes.whileOpen = AnsweredOnceFocused;
            tk::ShowErrorBox(QStringLiteral("'7a' is not a valid integer value"));
        } else {
            evaluation.form->ShowForm();
            drill.form->close();
        }
        // The user's choice comes after the window manager's answer to the hide or the box (the
        // focus on one of the windows left), which a loaded machine may delay by more than the
        // shortest delay: a choice before it would be one focus change with it.
        const QList<QWidget*> left = box ? QList<QWidget*>{menu.form.get(), drill.form.get()}
                                         : QList<QWidget*>{menu.form.get(), evaluation.form.get()};
        QTRY_VERIFY(std::any_of(left.begin(), left.end(),
                                [focus = XFocus()](QWidget* w) { return w->winId() == focus; }));
        QTest::qWait(delay);
        ActivateAsTaskBar(menu.form.get());
        QTRY_VERIFY(menu.form->isActiveWindow());
        QTest::qWait(FocusDecided); // the program may take back no choice of the user's
        QVERIFY(menu.form->isActiveWindow());
        QCOMPARE(app->ActiveForm(), menu.form.get());
    }

    void drillAfterDrillLeavesNoConnectionOfQtsBehind() {
        // Each drill activates the drill window and the evaluation and closes them while they
        // hold the focus; each connection Qt made for an activation is held in memory all day.
        Window menu(100, 100);
        Window drill(140, 130);
        Window evaluation(180, 160);
        for (int n = 0; n < 5; ++n) {
            QVERIFY(MenuThenDrill(menu, drill));
            evaluation.form->ShowForm();
            drill.form->close();
            QTRY_VERIFY(evaluation.form->isActiveWindow());
            evaluation.form->close();
        }
        QVERIFY(MenuThenDrill(menu, drill));
        evaluation.form->ShowForm();
        QTRY_VERIFY(evaluation.form->isActiveWindow());
        for (Window* w : {&menu, &drill, &evaluation})
            QVERIFY2(FocusObjectConnections(w->form->windowHandle()) <= 1,
                     qPrintable(w->form->windowTitle()));
    }

    void afterHidingAWindowTheFocusStaysOnTheOneShownInItsPlace() {
        if (!OnADesktop())
            QSKIP("needs an X server with a window manager (TAFEL_DESKTOP_WM)");
        auto* app = tk::Application::Instance();
        Window menu(100, 100);
        Window drill(140, 130);
        Window evaluation(180, 160);
        QVERIFY(MenuThenDrill(menu, drill));
        const auto menuBefore = menu.activated.size();
        // The end of a drill: the evaluation is shown, then the drill window closes.
        evaluation.form->ShowForm();
        drill.form->close();
        QTRY_VERIFY(evaluation.form->isActiveWindow());
        QTest::qWait(HoldOver);
        QVERIFY(evaluation.form->isActiveWindow());
        QCOMPARE(app->ActiveForm(), evaluation.form.get());
        QCOMPARE(menu.activated.size(), menuBefore);
        QCOMPARE(evaluation.activated.size(), 1);
        // Closing the active window hands the focus on, and that window is activated.
        evaluation.form->close();
        QTRY_VERIFY(menu.form->isActiveWindow());
        QTRY_COMPARE(menu.activated.size(), menuBefore + 1);
    }
};

int main(int argc, char** argv) {
    // The desktop entry of ctest runs only in the desktop stage; elsewhere it reports a skip.
    if (!qEnvironmentVariableIsEmpty("TAFEL_DESKTOP_RUN") &&
        qEnvironmentVariableIsEmpty("TAFEL_DESKTOP_WM")) {
        std::puts("skipped: needs an X server with a window manager (scripts/test.d/30-desktop.sh)");
        return 77;
    }
    tk::Application::PreferX11();
    tk::Application app(argc, argv);
    TestForm test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_form.moc"
