// Takes the README's screenshots of the windows, frames included, on an X server with a window
// manager (on Qt's offscreen platform, without frames):
//   scripts/screenshots.sh   (writes docs/menu.png, docs/drill.png, docs/evaluation.png)
#include "Unit1.h"
#include "Unit2.h"
#include "Unit5.h"
#include "application.h"
#include "bitbtn.h"
#include "gauge.h"
#include "label.h"
#include "program.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <cstdio>

namespace {

void Tick(TDrillForm* form) {
    QTimerEvent event(form->Timer1->timerId());
    QCoreApplication::sendEvent(form->Timer1, &event);
}

void Answer(TDrillForm* form, const QString& text) {
    QTest::keyClicks(form->Edit1, text);
    QTest::keyClick(form->Edit1, Qt::Key_Return);
}

// The window as the screen shows it, with the window manager's frame: once it is framed, its
// size fitted and painted. Each window shot is the front one.
QPixmap Shot(tk::Form* window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QCoreApplication::processEvents();
        return window->grab();
    }
    QTest::qWaitFor([window] { return !window->OuterSizePending() && window->isActiveWindow(); }, 5000);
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
    Form2->Timer1->setInterval(24 * 3600 * 1000); // the screenshots tick by hand

    Form1->ShowForm();
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    bool ok = Save(Form1, out.filePath("menu.png"));

    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        Tick(Form2);
    Answer(Form2, QString::number(Form2->Engine().ExpectedAnswer() + 1));
    for (int i = 0; i < 3; ++i) {
        Answer(Form2, QString::number(Form2->Engine().ExpectedAnswer()));
        Tick(Form2);
    }
    for (int i = 0; i < 16; ++i)
        Tick(Form2);
    QTest::keyClicks(Form2->Edit1, QString::number(Form2->Engine().ExpectedAnswer()).left(1));
    ok = Save(Form2, out.filePath("drill.png")) && ok;

    for (int i = 0; i < 31; ++i)
        Answer(Form2, QString::number(Form2->Engine().ExpectedAnswer()));
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    ok = Save(Form5, out.filePath("evaluation.png")) && ok;

    DestroyForms();
    return ok ? 0 : 1;
}
