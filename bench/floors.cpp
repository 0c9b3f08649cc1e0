// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor programs, one window each, as a program's main() shows it: the floor's (tafel_floor)
// or, built with DESIGN_FLOOR, the design floor's (tafel_design); the other is never made.
#include "floors.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#ifdef DESIGN_FLOOR
    DesignWindow window;
#else
    FloorWindow window;
#endif
    window.show();
    return app.exec();
}
