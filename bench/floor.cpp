// SPDX-License-Identifier: GPL-3.0-or-later
// The floor program: the floor window shown, and the event loop.
#include "floorwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FloorWindow window;
    window.show();
    return app.exec();
}
