// SPDX-License-Identifier: GPL-3.0-or-later
// The floor programs, one window each: the floor's (tafel_floor) or, built with DESIGN_FLOOR, the
// design floor's (tafel_design) shown, and the event loop.
#ifdef DESIGN_FLOOR
#include "designwindow.h"
using Window = DesignWindow;
#else
#include "floorwindow.h"
using Window = FloorWindow;
#endif

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.show();
    return app.exec();
}
