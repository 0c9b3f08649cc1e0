// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include "application.h"
#include "placement.h"
#include "x11.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace tk {

namespace {

// A window manager frames a new window within a few hundred milliseconds: ten looks at the frame,
// 100 ms apart, wait for it a second.
constexpr int FrameLooks = 10;
constexpr int FrameLookInterval = 100;

} // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    if (auto* app = Application::Instance())
        app->RegisterForm(this);
}

bool Form::IsMainForm() const {
    auto* app = Application::Instance();
    return app && app->MainForm() == this;
}

void Form::ShowForm() {
    if (Application::Exiting())
        return;
    // A minimised window counts as visible but is off the screen, and the window system gives no
    // focus to it: bring it back, normal or maximised as it was.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // Before the request for the focus, which the window manager handles after this one.
    if (isVisible())
        x11::Unshade(windowHandle());
    show();
    // The offscreen platform cannot raise windows and would say so on every show.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    if (auto* app = Application::Instance())
        app->ActivateForm(this);
}

void Form::EnsureBuilt() {
    if (!pendingBuild_)
        return;
    const std::function<void()> build = std::move(pendingBuild_);
    pendingBuild_ = nullptr;
    loadFonts_ = nullptr;
    build();
}

void Form::LoadFontsAhead() {
    // Once built (EnsureBuilt drops it) there is nothing left to load ahead.
    if (const std::function<void()> load = std::exchange(loadFonts_, nullptr))
        load();
}

void Form::SetOuterGeometry(int left, int top, int width, int height) {
    designOuterSize_ = QSize(width, height);
    fitPending_ = true;
    designPlace_ = QPoint(left, top);
    placePending_ = true;
    resize(designOuterSize_);
    move(FittedDesignPlace());
}

QMargins Form::FrameMargins() const {
    // The window system's own margins: QWidget's copy of them (frameGeometry) is renewed only when
    // the window is moved or resized, and mutter may frame a window without doing either.
    if (const QWindow* window = windowHandle())
        return window->frameMargins();
    return {};
}

QRect Form::OuterGeometry() const {
    return geometry().marginsAdded(FrameMargins());
}

void Form::FitOuterSize() {
    // mutter gives a new window the iconic state for a moment while it frames it; meanwhile Qt
    // may see passing margins (the frame's invisible borders) and a passing place, and a resize
    // would send that place back to the window manager. The fit waits until it is shown.
    if (!fitPending_ || !isVisible() || (windowState() & Qt::WindowMinimized))
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        fitPending_ = false; // the window manager has sized it already
        return;
    }
    // The frame's margins are known only once the window manager has framed the window; without
    // a window manager there is no frame and the client area is the whole outer size.
    const QMargins frame = FrameMargins();
    if (frame.isNull())
        return;
    fitPending_ = false;
    QSize client = designOuterSize_.shrunkBy(frame);
    // The design allows for a frame of its own platform: a taller title bar or wider borders
    // would cut off the lowest or rightmost controls, so the window grows by the difference, as
    // far as the usable area leaves room.
    const QSize needed = client.expandedTo(ControlsExtent());
    if (needed != client) {
        const QSize room = screen() ? screen()->availableGeometry().size().shrunkBy(frame) : needed;
        client = client.expandedTo(needed.boundedTo(room));
        designOuterSize_ = client.grownBy(frame);
        fittedPlace_ = FittedDesignPlace();
    }
    if (client != size() && client.isValid())
        resize(client);
}

QSize Form::ControlsExtent() const {
    // Hidden controls too: the help text, the result symbol and the clock show later.
    QRect controls;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            controls |= child->geometry();
    return controls.isValid() ? QSize(controls.right() + 1, controls.bottom() + 1) : QSize();
}

QPoint Form::FittedDesignPlace() const {
    // The designed outer frame, whatever frame the window manager gives: the outer size is
    // fitted to it once the frame is known (and grown, where the controls need it).
    const QRect designed(designPlace_, designOuterSize_);
    QScreen* on = QGuiApplication::screenAt(designed.center());
    if (!on)
        on = screen();
    return on ? FitIntoArea(designed, on->availableGeometry()).topLeft() : designPlace_;
}

void Form::PlaceInsideScreen() {
    if (!std::exchange(placePending_, false))
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Fitted when the window was made, and again now: the usable area may have changed since.
    fittedPlace_ = FittedDesignPlace();
    returnPending_ = true;
    if (fittedPlace_ != pos())
        move(fittedPlace_);
}

void Form::FitOuterSizeAndPlace() {
    FitOuterSize();
    if (!fitPending_)
        ReturnToFittedPlace();
    // A window manager that puts the frame so that the client stays where Qt asked (mutter, when
    // it keeps the taller first frame inside the screen) changes no geometry that Qt reports:
    // look again for the frame a few times.
    if (fitPending_ && isVisible() && frameLooks_ < FrameLooks) {
        ++frameLooks_;
        QTimer::singleShot(FrameLookInterval, this, &Form::FitOuterSizeAndPlace);
    }
}

void Form::ReturnToFittedPlace() {
    // Until its outer size is fitted the window is mapped taller than designed, by its title bar,
    // and a window manager that keeps windows inside the screen (metacity) may have moved it for
    // that: once fitted, it goes to the place where it fits.
    // Not while mutter frames the window (FitOuterSize): the return waits until it is shown.
    if (!returnPending_ || (windowState() & Qt::WindowMinimized))
        return;
    returnPending_ = false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Asked for even where Qt believes the frame is: after the fit's resize Qt may take the
    // place it asked for as the one the window manager gave (mutter keeps the first frame inside
    // the screen), and a move to the same place costs nothing. Not once the user has maximised or
    // minimised it meanwhile: a move would undo that.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() &&
            !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            MoveFrameTo(fittedPlace_);
    });
}

void Form::MoveFrameTo(QPoint place) {
    // Straight to the window: QWidget::move compares with its own copy of the frame margins, which
    // may be stale (FrameMargins), and would then take the move for one to where the window is.
    if (QWindow* window = windowHandle())
        window->setFramePosition(place);
    else
        move(place);
}

void Form::KeepInsideScreen() {
    if (!isVisible() || placePending_ ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) || !screen())
        return;
    // Before the frame is known the outer size is the designed one, which it is fitted to.
    const QRect outer = OuterGeometry();
    const QRect frame(outer.topLeft(), fitPending_ ? designOuterSize_ : outer.size());
    const QRect fitted = FitIntoArea(frame, screen()->availableGeometry());
    if (fitted.topLeft() != frame.topLeft())
        MoveFrameTo(fitted.topLeft());
}

void Form::WatchScreen(QScreen* on) {
    disconnect(areaChanged_);
    if (on)
        areaChanged_ = connect(on, &QScreen::availableGeometryChanged, this, &Form::KeepInsideScreen);
}

void Form::setVisible(bool visible) {
    if (visible)
        EnsureBuilt();
    // Placed before the window system's window is made, so that it is mapped at its place.
    if (visible && !isVisible()) {
        PlaceInsideScreen();
        DropFocusObjectConnection();
    }
    // Read before hiding: the hide itself may take the focus away.
    hadFocusAtHide_ =
        !visible && isVisible() && windowHandle() && QGuiApplication::focusWindow() == windowHandle();
    QWidget::setVisible(visible);
    hadFocusAtHide_ = false;
}

void Form::DropFocusObjectConnection() {
    // Qt connects the focus window's focusObjectChanged to the application on every activation
    // and disconnects it when the next window is activated; but closing the focus window (Qt 6.4)
    // clears the application's focus window without that disconnect, and the connection stays:
    // one more for each drill, all day in a classroom. A window shown again is not the focus
    // window yet, so what it still has of Qt's is a leftover, dropped as Qt's own activation
    // drops it. A Qt without that slot is left alone.
    static const bool slotExists =
        qApp && qApp->metaObject()->indexOfSlot("_q_updateFocusObject(QObject*)") >= 0 &&
        QWindow::staticMetaObject.indexOfSignal("focusObjectChanged(QObject*)") >= 0;
    QWindow* window = windowHandle();
    if (slotExists && window && QGuiApplication::focusWindow() != window)
        QObject::disconnect(window, SIGNAL(focusObjectChanged(QObject*)), qApp,
                            SLOT(_q_updateFocusObject(QObject*)));
}

void Form::showEvent(QShowEvent* event) {
    // Shown again maximised, the window is mapped anew: first at its normal geometry, so that the
    // window manager restores it to that size and place when the user un-maximises it.
    if (!event->spontaneous() && (windowState() & Qt::WindowMaximized) && normalGeometry().isValid())
        setGeometry(normalGeometry());
    QWidget::showEvent(event);
    if (fitPending_)
        QTimer::singleShot(0, this, &Form::FitOuterSizeAndPlace);
    if (!screenWatched_ && windowHandle()) {
        screenWatched_ = true;
        WatchScreen(windowHandle()->screen());
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* on) {
            WatchScreen(on);
            KeepInsideScreen();
        });
    }
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (fitPending_ || returnPending_))
        FitOuterSizeAndPlace();
}

void Form::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitOuterSizeAndPlace();
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitOuterSizeAndPlace();
}

void Form::closeEvent(QCloseEvent* event) {
    event->accept();
    if (IsMainForm()) {
        if (auto* app = Application::Instance())
            app->EndProgram();
    }
}

void Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window that the window system hid (minimised, with its box) is still the program's active
    // one: the focus that comes back to it is no activation.
    if (event->spontaneous())
        return;
    if (auto* app = Application::Instance())
        app->FormHidden(this, hadFocusAtHide_);
}

QAbstractButton* Form::AccessKeyButton(const QString& typed) const {
    if (typed.size() != 1 || !typed.at(0).isLetterOrNumber())
        return nullptr;
    const QKeySequence wanted = QKeySequence::mnemonic(QLatin1Char('&') + typed);
    const auto buttons = findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == wanted)
            return button;
    }
    return nullptr;
}

bool Form::RouteKey(QWidget* target, QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    auto* focusedButton = qobject_cast<QAbstractButton*>(target);

    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (held)
            return true; // Enter with Shift, Ctrl or Alt submits nothing
        QAbstractButton* button = focusedButton ? focusedButton : defaultButton_.data();
        if (button && button->isVisible() && button->isEnabled())
            button->click();
        return true;
    }

    // Access keys: with Alt from any control; without Alt while a button has the focus (a
    // control that takes typed characters keeps them). A typed letter is the key whatever the
    // Shift and Caps Lock state, so Shift plays no part here.
    const Qt::KeyboardModifiers chord = held & ~Qt::ShiftModifier;
    const bool alt = chord == Qt::AltModifier;
    if (alt || (!chord && focusedButton)) {
        QString typed = event->text();
        if (alt || typed.isEmpty()) {
            // With Alt held the text may be empty or shifted; take the key's own letter.
            const int key = event->key();
            if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
                typed = QString(QChar(key)).toLower();
        }
        if (QAbstractButton* button = AccessKeyButton(typed)) {
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace tk
