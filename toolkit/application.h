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
    void FormHidden(Form* form);
    void EndProgram();
    // Called when one of the program's modal boxes has closed.
    void ModalBoxClosed();

protected:
    bool event(QEvent* event) override;

private:
    void FocusWindowChanged(QWindow* window);
    void RequestFocus(Form* form);
    // After the program hid a window or closed a box, the window manager hands the focus to a
    // window of its choice: keep it on the active form.
    void KeepFocusOnActiveForm();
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
    // Until then a focus that goes elsewhere is the window manager's fallback: see KeepFocusOnActiveForm.
    qint64 fallbackUntil_ = -1;
    int insisted_ = 0;
    QElapsedTimer clock_;
    bool exiting_ = false;
    class KeyRouter;
    KeyRouter* keyRouter_ = nullptr;
};

} // namespace tk
