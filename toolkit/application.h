// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application object: the title taken from the program file's name, the error box for
// exceptions that escape handlers, the user's decimal separator, the ending of the program when
// the main window closes, and the program's notion of its active window (activation).

#include "form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <vector>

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
    Form* ActiveForm() const { return activeForm_; }
    Form* MainForm() const { return mainForm_; }

    // Called by the forms.
    void RegisterForm(Form* form);
    // Makes the form the active one now and asks the window system for the focus; the focus
    // that arrives later for this request is then no second activation.
    void ActivateForm(Form* form);
    // A form was hidden, or one of the program's modal boxes closed; hadFocus says whether it
    // had the focus at that moment, so that the window manager now chooses another window.
    void FormHidden(Form* form, bool hadFocus);
    void ModalBoxClosed(bool hadFocus);
    // A mouse button or key pressed in one of the program's windows: the user is choosing.
    void UserInput();
    void EndProgram();

protected:
    bool event(QEvent* event) override;

private:
    void FocusWindowChanged(QWindow* window);
    void RequestFocus(Form* form);
    // Whether the window can take the focus that the program hands back to it.
    static bool CanTakeFocus(const Form* form);
    // After the program hid a window or closed a box that had the focus, the window manager
    // hands the focus to a window of its choice: keep it on the active form.
    void HoldFocus();
    void ReadDecimalSeparator();

    QString title_;
    QString decimalSeparator_ = QStringLiteral(".");
    QPointer<Form> mainForm_;
    QPointer<Form> activeForm_;
    struct FocusRequest {
        QPointer<Form> form;
        qint64 when = 0;
    };
    std::vector<FocusRequest> focusRequests_;
    // Set from a hide or a box's close until the first focus change after it, which is the
    // window manager's fallback; cleared also by an activation and by the user's input.
    bool holding_ = false;
    qint64 holdUntil_ = -1;
    // The active form whose focus the program takes back once the events already queued are
    // handled, unless an input of the user among them has chosen another window.
    QPointer<Form> undoTo_;
    QElapsedTimer clock_;
    bool exiting_ = false;
    class KeyRouter;
    KeyRouter* keyRouter_ = nullptr;
};

} // namespace tk
