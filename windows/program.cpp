// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "focusmark.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QObject>
#include <QPixmap>
#include <QTimer>

#include <cstddef>
#include <iterator>

namespace {

struct StartStep {
    const char* what;
    void (*run)();
};

void LoadFontsAhead(tk::Form* form) {
    if (form)
        form->LoadFontsAhead();
}

// What the first screen does not need, in this order once it stands. The windows' icon first:
// the window manager puts it on the frame a moment later. Then the hidden windows' fonts, which
// their first showing then finds ready.
constexpr StartStep Steps[] = {
    {"the windows' icon", SetProgramIcon},
    {"the small times table's fonts", [] { LoadFontsAhead(Form2); }},
    {"the big times table's fonts", [] { LoadFontsAhead(Form3); }},
    {"the squares' fonts", [] { LoadFontsAhead(Form4); }},
    {"the evaluation's fonts", [] { LoadFontsAhead(Form5); }},
};

// One step for each turn of the event loop, so that input never waits long.
void RunStartSteps(std::size_t from) {
    if (from >= std::size(Steps))
        return;
    QTimer::singleShot(0, Form1, [from] {
        Steps[from].run();
        RunStartSteps(from + 1);
    });
}

// Starts the steps at the menu's first paint, and then watches it no more.
class FirstScreen final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            deleteLater();
            RunStartSteps(0);
        }
        return false;
    }
};

} // namespace

void CreateForms() {
    tk::InstallFocusMark();
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form1->installEventFilter(new FirstScreen(Form1));
}

void DestroyForms() {
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
}

void SetProgramIcon() {
    // Read as PNG with nothing detected: a QIcon made from the file names reads each image to
    // learn its size, and an image reader that may detect the format first loads every image
    // format plugin to ask whether it can read the file (their memory: docs/performance.md).
    QIcon icon;
    for (const char* path : {":/icon/tafelflink-128.png", ":/icon/tafelflink-64.png"}) {
        QImageReader reader(QString::fromLatin1(path), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}
