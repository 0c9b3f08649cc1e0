// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "fonts.h"
#include "form.h"
#include "guard.h"
#include "palette.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tk {

// Routes the keys that the windows' layer handles itself (Enter and access keys) to the form
// they were typed in, and lets a click into an inactive form activate it as a window manager does.
class Application::KeyRouter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            if (auto* app = Application::Instance())
                app->UserInput();
        }
        auto* widget = static_cast<QWidget*>(watched);
        auto* form = qobject_cast<Form*>(widget->window());
        if (!form)
            return false;
        if (event->type() == QEvent::KeyPress)
            return form->RouteKey(widget, static_cast<QKeyEvent*>(event));
        // A click into another of the program's windows activates it before the click acts, as
        // a window manager's click-to-focus does.
        if (event->type() == QEvent::MouseButtonPress && !QApplication::activeModalWidget()) {
            auto* app = Application::Instance();
            if (app && app->ActiveForm() != form)
                app->ActivateForm(form);
        }
        return false;
    }
};

namespace {

Application* theApplication = nullptr;

// What the focus bookkeeping decides, for finding out what a window manager does:
// QT_LOGGING_RULES=tafel.focus.debug=true
Q_LOGGING_CATEGORY(lcFocus, "tafel.focus", QtWarningMsg)

// A focus request of ours that the window system has not answered within this time is forgotten,
// and a focus arriving later for that window counts as the user's choice: a window manager maps
// and focuses a window within a few hundred milliseconds, also on a busy machine.
constexpr qint64 FocusAnswerTimeout = 2000;
// The window manager answers the unmap of the focused window at once with the focus on a window
// of its choice, and that is the first focus change the program sees afterwards (Qt reports a
// focus that left the program after 400 ms). Only that first change can be the fallback; when
// none comes within this time the focus stayed outside the program, and a later change is the
// user's. A person needs longer than this to click, type or pick a window after the last one.
constexpr qint64 FallbackFocusTime = 1000;

} // namespace

void Application::PreferX11() {
    // Without an X display (a Wayland session without XWayland) Qt's own choice is the only one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    theApplication = this;
    // Closing a message box while no window is visible must not end the program.
    setQuitOnLastWindowClosed(false);
    title_ = TitleFromFileName(applicationFilePath().isEmpty() && argc > 0 ? QString::fromLocal8Bit(argv[0])
                                                                           : applicationFilePath());
    InstallFontSubstitutes();
    // The layouts' colours are fixed light ones: a dark desktop theme must not put its light
    // text on them.
    setPalette(LightPalette());
    ReadDecimalSeparator();
    clock_.start();
    keyRouter_ = new KeyRouter(this);
    installEventFilter(keyRouter_);
    connect(this, &QGuiApplication::focusWindowChanged, this, &Application::FocusWindowChanged);
}

Application::~Application() {
    theApplication = nullptr;
}

Application* Application::Instance() {
    return theApplication;
}

QString Application::TitleFromFileName(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString Application::Title() {
    return theApplication ? theApplication->title_ : QString();
}

QString Application::DecimalSeparator() {
    return theApplication ? theApplication->decimalSeparator_ : QStringLiteral(".");
}

bool Application::Exiting() {
    return theApplication && theApplication->exiting_;
}

void Application::ReadDecimalSeparator() {
    const QString separator = QLocale::system().decimalPoint();
    decimalSeparator_ = separator.isEmpty() ? QStringLiteral(".") : separator;
}

bool Application::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        ReadDecimalSeparator();
    return QApplication::event(event);
}

void Application::RegisterForm(Form* form) {
    // The first window created is the main window.
    if (!mainForm_)
        mainForm_ = form;
}

void Application::ActivateForm(Form* form) {
    if (exiting_)
        return;
    // A window activated now, by the program or the user, ends any holding of the focus.
    holding_ = false;
    activeForm_ = form;
    if (!form->windowHandle() || QGuiApplication::focusWindow() != form->windowHandle())
        RequestFocus(form);
    Guarded([form] { form->FireActivated(); })();
}

void Application::FormHidden(Form* form, bool hadFocus) {
    if (activeForm_ == form) {
        activeForm_ = nullptr;
        return;
    }
    if (hadFocus)
        HoldFocus();
}

void Application::ModalBoxClosed(bool hadFocus) {
    if (hadFocus)
        HoldFocus();
}

void Application::UserInput() {
    if (holding_ || undoTo_)
        qCDebug(lcFocus) << clock_.elapsed() << "the user's input ends the hold";
    holding_ = false;
    undoTo_ = nullptr;
}

void Application::HoldFocus() {
    // The window manager may hand the focus to any window, even another program's, or to none:
    // ask again for the focus of the window the program made active, and undo the fallback
    // if it lands on another of the program's windows.
    QPointer<Form> target = activeForm_;
    if (!target)
        return;
    holding_ = true;
    holdUntil_ = clock_.elapsed() + FallbackFocusTime;
    qCDebug(lcFocus) << clock_.elapsed() << "hold for" << target->windowTitle();
    QTimer::singleShot(0, this, [this, target] {
        if (target && target == activeForm_ && CanTakeFocus(target) && !target->isActiveWindow())
            RequestFocus(target);
    });
}

bool Application::CanTakeFocus(const Form* form) {
    // A minimised window counts as visible, but the window manager refuses it the focus (mutter
    // marks it as demanding attention), and Qt would take it for the focused window meanwhile.
    return form->isVisible() && !form->isMinimized();
}

void Application::RequestFocus(Form* form) {
    focusRequests_.push_back({form, clock_.elapsed()});
    form->activateWindow();
}

void Application::FocusWindowChanged(QWindow* window) {
    if (exiting_)
        return;
    const qint64 now = clock_.elapsed();
    // Whatever it is, the first change after a hide or a box ends the hold.
    const bool fallback = std::exchange(holding_, false) && now <= holdUntil_;
    qCDebug(lcFocus) << now << "focus on" << (window ? window->title() : QStringLiteral("none"))
                     << (fallback ? "(first change after the hold)" : "");
    if (!window)
        return;
    Form* form = nullptr;
    for (QWidget* widget : topLevelWidgets())
        if (widget->windowHandle() == window)
            form = qobject_cast<Form*>(widget);
    if (!form)
        return;
    std::erase_if(focusRequests_,
                  [now](const FocusRequest& r) { return !r.form || now - r.when > FocusAnswerTimeout; });
    const auto answered = std::find_if(focusRequests_.rbegin(), focusRequests_.rend(),
                                       [form](const FocusRequest& r) { return r.form == form; });
    if (answered != focusRequests_.rend()) {
        // The focus answers one of our own requests: a stale one, superseded by a later request,
        // is ignored; the latest one has been activated already.
        const bool stale = answered != focusRequests_.rbegin();
        focusRequests_.erase(focusRequests_.begin(), answered.base());
        if (stale)
            return;
    } else if (fallback && activeForm_ && activeForm_ != form && CanTakeFocus(activeForm_)) {
        // The window manager's fallback. A click that made this change reaches the program just
        // after the focus: the undo waits for the events already queued, and the click's own
        // activation then stands.
        undoTo_ = activeForm_;
        QTimer::singleShot(0, this, [this] {
            Form* target = std::exchange(undoTo_, nullptr);
            if (target && target == activeForm_ && CanTakeFocus(target) && !target->isActiveWindow() &&
                !exiting_) {
                qCDebug(lcFocus) << clock_.elapsed() << "fallback undone";
                RequestFocus(target);
            }
        });
        return;
    }
    // Focus coming back from another program or from one of our own message boxes finds the
    // active form unchanged: that is no activation.
    if (form != activeForm_ && form->isVisible())
        ActivateForm(form);
}

void Application::EndProgram() {
    if (exiting_)
        return;
    exiting_ = true;
    // exit() ends the main loop and every nested message box loop; quit() could be refused.
    QCoreApplication::exit(0);
    const auto windows = topLevelWidgets();
    for (QWidget* window : windows)
        window->hide();
}

} // namespace tk
