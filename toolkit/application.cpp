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
#include <QTimer>
#include <QWindow>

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
                app->Focus({FocusHold::Event::UserInput});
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

// The windows as the focus hold asks about them.
class QtWindows final : public FocusHold::Windows {
public:
    bool HasFocus(const QWidget* window) const override {
        return window && window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
    }
    bool IsActive(const Form* form) const override { return form->isActiveWindow(); }
    bool IsVisible(const Form* form) const override { return form->isVisible(); }
    bool CanTakeFocus(const Form* form) const override {
        // A minimised window counts as visible, but the window manager refuses it the focus
        // (mutter marks it as demanding attention), and Qt would take it for the focused window.
        return form->isVisible() && !form->isMinimized();
    }
};

const QtWindows TheWindows;

} // namespace

void Application::PreferX11() {
    // Without an X display (a Wayland session without XWayland) Qt's own choice is the only one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), focus_([this] { return clock_.elapsed(); }, TheWindows) {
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
    if (!exiting_)
        Focus({FocusHold::Event::Activate, form});
}

void Application::WindowHiding(const QWidget* window) {
    Focus({FocusHold::Event::Hiding, nullptr, window});
}

void Application::FormHidden(Form* form) {
    Focus({FocusHold::Event::Hidden, form, form});
}

void Application::ModalBoxClosed(const QWidget* box) {
    Focus({FocusHold::Event::BoxClosed, nullptr, box});
}

bool Application::HasFocus(const QWidget* window) {
    return TheWindows.HasFocus(window);
}

void Application::FocusWindowChanged(QWindow* window) {
    if (exiting_)
        return;
    Form* form = nullptr;
    if (window)
        for (QWidget* widget : topLevelWidgets())
            if (widget->windowHandle() == window)
                form = qobject_cast<Form*>(widget);
    Focus({FocusHold::Event::FocusChanged, form});
}

void Application::Focus(const FocusHold::Event& event) {
    const FocusHold::Decision decision = focus_.Step(event);
    for (const QPointer<Form>& form : decision.requestFocus)
        if (form)
            form->activateWindow();
    for (const QPointer<Form>& form : decision.activated)
        if (Form* activated = form.data())
            Guarded([activated] { activated->FireActivated(); })();
    // Once the events already queued are handled: a click among them has chosen the window.
    if (decision.askLater)
        QTimer::singleShot(0, this, [this] { Focus({FocusHold::Event::AskDue}); });
    if (decision.undoLater)
        QTimer::singleShot(0, this, [this] {
            if (!exiting_)
                Focus({FocusHold::Event::UndoDue});
        });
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
