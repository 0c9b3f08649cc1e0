// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's screenshots of the windows, frames included, on an X server with a window
// manager (on Qt's offscreen platform, without frames):
//   scripts/screenshots.sh   (writes docs/menu.png, docs/drill.png, docs/evaluation.png)
#include "windowtest.h"

#include "bitbtn.h"
#include "gauge.h"

#include <QDir>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

using namespace windowtest;

namespace {

// The window as the screen shows it, with the window manager's frame: once it is framed, its
// size fitted and painted. Each window shot is the front one.
QPixmap Shot(tk::Form* window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QCoreApplication::processEvents();
        return window->grab();
    }
    if (!QTest::qWaitFor([window] { return !window->OuterSizePending() && window->isActiveWindow(); }, 5000))
        std::fprintf(stderr, "%s not settled after 5 s, taken as it is\n", qPrintable(window->objectName()));
    QTest::qWait(500);
    const QRect frame = window->frameGeometry();
    return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

bool Save(tk::Form* window, const QString& path) {
    const bool ok = Shot(window).save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    tk::Application::PreferX11();
    tk::Application app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    CreateForms();
    SlowDownTimers(); // the screenshots tick by hand

    Form1->ShowForm();
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    bool ok = Save(Form1, out.filePath("menu.png"));

    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    Tick(Form2, 4);
    Type(Form2, QString::number(Form2->Engine().ExpectedAnswer() + 1));
    for (int i = 0; i < 3; ++i) {
        Type(Form2, Expected(Form2));
        Tick(Form2);
    }
    Tick(Form2, 16);
    QTest::keyClicks(Form2->Edit1, QString::number(Form2->Engine().ExpectedAnswer()).left(1));
    ok = Save(Form2, out.filePath("drill.png")) && ok;

    for (int i = 0; i < 31; ++i)
        Type(Form2, Expected(Form2));
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    ok = Save(Form5, out.filePath("evaluation.png")) && ok;

    DestroyForms();
    return ok ? 0 : 1;
}
