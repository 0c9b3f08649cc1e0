// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include "application.h"
#include "x11.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace tk {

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
    Place(Placer::Event::Designed, QRect(left, top, width, height));
}

Placer::Seen Form::Seen() const {
    const Qt::WindowStates state = windowState();
    QScreen* own = screen();
    Placer::Seen seen{
        .visible = isVisible(),
        .minimised = bool(state & Qt::WindowMinimized),
        .maximised = bool(state & Qt::WindowMaximized),
        .fullScreen = bool(state & Qt::WindowFullScreen),
        .client = geometry(),
        .place = pos(),
        .normal = normalGeometry(),
        .area = own ? own->availableGeometry() : QRect(),
        .controls = [this] { return ControlsExtent(); },
        .areaAt =
            [own](QPoint point) {
                QScreen* on = QGuiApplication::screenAt(point);
                if (!on)
                    on = own;
                return on ? on->availableGeometry() : QRect();
            },
    };
    // The window system's own margins, not QWidget's copy of them (frameGeometry).
    if (const QWindow* window = windowHandle())
        seen.margins = window->frameMargins();
    return seen;
}

void Form::Place(Placer::Event::Kind kind, QRect designed) {
    const Placer::Actions act = placer_.Step({kind, designed}, Seen());
    // The events that these actions send at once are the placer's own, not the program's.
    const bool outer = std::exchange(placing_, true);
    if (act.setGeometry)
        setGeometry(*act.setGeometry);
    if (act.resize)
        resize(*act.resize);
    if (act.move)
        move(*act.move);
    if (act.moveFrame)
        MoveFrameTo(*act.moveFrame);
    if (act.lookIn)
        QTimer::singleShot(*act.lookIn, this, [this] { Place(Placer::Event::Look); });
    if (act.returnSoon)
        QTimer::singleShot(0, this, [this] { Place(Placer::Event::ReturnDue); });
    placing_ = outer;
}

QSize Form::ControlsExtent() const {
    // Hidden controls too: the help text, the result symbol and the clock show later.
    QRect controls;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            controls |= child->geometry();
    return controls.isValid() ? QSize(controls.right() + 1, controls.bottom() + 1) : QSize();
}

void Form::MoveFrameTo(QPoint place) {
    // Straight to the window: QWidget::move compares with its own copy of the frame margins, which
    // may be stale, and would then take the move for one to where the window is.
    if (QWindow* window = windowHandle())
        window->setFramePosition(place);
    else
        move(place);
}

void Form::WatchScreen(QScreen* on) {
    disconnect(areaChanged_);
    if (on)
        areaChanged_ = connect(on, &QScreen::availableGeometryChanged, this,
                               [this] { Place(Placer::Event::ScreenChanged); });
}

void Form::setVisible(bool visible) {
    if (visible)
        EnsureBuilt();
    // Placed before the window system's window is made, so that it is mapped at its place.
    if (visible && !isVisible()) {
        Place(Placer::Event::Showing);
        DropFocusObjectConnection();
    }
    if (!visible && isVisible()) {
        if (auto* app = Application::Instance())
            app->WindowHiding(this);
    }
    QWidget::setVisible(visible);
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
    // Before Qt maps the window (the normal geometry of a window shown again maximised).
    Place(event->spontaneous() ? Placer::Event::ShownBySystem : Placer::Event::Shown);
    QWidget::showEvent(event);
    if (!screenWatched_ && windowHandle()) {
        screenWatched_ = true;
        WatchScreen(windowHandle()->screen());
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* on) {
            WatchScreen(on);
            Place(Placer::Event::ScreenChanged);
        });
    }
}

void Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Place(Placer::Event::StateChanged);
}

void Form::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // QWidget::move and setGeometry send their event at once, the window system's notices come as
    // spontaneous ones; a window not yet visible gets the events of its moves when it is shown.
    const bool byProgram = !event->spontaneous() && !placing_ && isVisible();
    Place(byProgram ? Placer::Event::MovedByProgram : Placer::Event::Moved);
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place(Placer::Event::Resized);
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
        app->FormHidden(this);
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
