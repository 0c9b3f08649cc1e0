// SPDX-License-Identifier: GPL-3.0-or-later
// The design floor program: the design floor's window shown, and the event loop.
#include "designwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DesignWindow window;
    window.show();
    return app.exec();
}
