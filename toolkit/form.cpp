// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include "application.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMargins>
#include <QTimer>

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
    build();
}

void Form::setVisible(bool visible) {
    if (visible)
        EnsureBuilt();
    QWidget::setVisible(visible);
}

void Form::SetOuterGeometry(int left, int top, int width, int height) {
    designOuterSize_ = QSize(width, height);
    fitPending_ = true;
    resize(designOuterSize_);
    move(left, top);
}

QMargins Form::FrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()};
}

void Form::FitOuterSize() {
    if (!fitPending_ || !isVisible())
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
    const QSize client = designOuterSize_.shrunkBy(frame);
    if (client != size() && client.isValid())
        resize(client);
}

void Form::showEvent(QShowEvent* event) {
    // Shown again maximised, the window is mapped anew: first at its normal geometry, so that the
    // window manager restores it to that size and place when the user un-maximises it.
    if (!event->spontaneous() && (windowState() & Qt::WindowMaximized) && normalGeometry().isValid())
        setGeometry(normalGeometry());
    QWidget::showEvent(event);
    if (fitPending_)
        QTimer::singleShot(0, this, &Form::FitOuterSize);
}

void Form::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitOuterSize();
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitOuterSize();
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
