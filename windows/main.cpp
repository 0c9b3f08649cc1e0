#include "application.h"
#include "program.h"
#include "Unit1.h"

#include <QIcon>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Qt aborts without a display; say so plainly instead.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("tafelflink: no display found; start it on a graphical desktop, or try it under Xvfb: "
                   "xvfb-run -a tafelflink\n",
                   stderr);
        return 1;
    }
    // Desktops group the five windows under the menu entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tafelflink"));
    tk::Application::PreferX11();
    tk::Application app(argc, argv);
    QIcon icon(QStringLiteral(":/icon/tafelflink.png"));
    icon.addFile(QStringLiteral(":/icon/tafelflink-64.png"));
    QApplication::setWindowIcon(icon);
    CreateForms();
    Form1->ShowForm();
    const int status = app.exec();
    DestroyForms();
    return status;
}
