// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application object: the title taken from the program file's name, the error box for
// exceptions that escape handlers, the user's decimal separator, the ending of the program when
// the main window closes, and the program's notion of its active window (activation).

#include "focushold.h"
#include "form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QWindow;

namespace tk {

class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // Chooses Qt's X11 platform (xcb) unless the user has chosen one with QT_QPA_PLATFORM: the
    // windows place themselves, raise and activate each other, which a Wayland client cannot.
    // In a Wayland session that is XWayland. Call it before the application object exists.
    static void PreferX11();

    static Application* Instance();

    // The program file's name without its folder, cut before its first full stop, with every
    // character after the first in lower case.
    static QString TitleFromFileName(const QString& path);
    static QString Title();

    // The decimal separator of the user's regional settings; "." when none is supplied.
    static QString DecimalSeparator();

    // Set once the main window has been closed: the program is ending and shows nothing more.
    static bool Exiting();

    // The window the program regards as active, or none.
    Form* ActiveForm() const { return focus_.ActiveForm(); }
    Form* MainForm() const { return mainForm_; }

    // Called by the forms.
    void RegisterForm(Form* form);
    // Makes the form the active one now and asks the window system for the focus; the focus
    // that arrives later for this request is then no second activation.
    void ActivateForm(Form* form);
    // A window or one of the program's boxes is about to hide (whether it has the focus is read
    // then); a form was hidden by the program, or a modal box closed.
    void WindowHiding(const QWidget* window);
    void FormHidden(Form* form);
    void ModalBoxClosed(const QWidget* box);
    // Whether the window system's focus is on the window.
    static bool HasFocus(const QWidget* window);
    void EndProgram();

protected:
    bool event(QEvent* event) override;

private:
    void FocusWindowChanged(QWindow* window);
    // Feeds the focus hold an event and carries out its decision.
    void Focus(const FocusHold::Event& event);
    void ReadDecimalSeparator();

    QString title_;
    QString decimalSeparator_ = QStringLiteral(".");
    QPointer<Form> mainForm_;
    QElapsedTimer clock_;
    FocusHold focus_;
    bool exiting_ = false;
    class KeyRouter;
    KeyRouter* keyRouter_ = nullptr;
};

} // namespace tk
