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
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

void CreateForms() {
    tk::InstallFocusMark();
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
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
    // format plugin to ask whether it can read the file (about 290 KiB resident).
    QIcon icon;
    for (const char* path : {":/icon/tafelflink-128.png", ":/icon/tafelflink-64.png"}) {
        QImageReader reader(QString::fromLatin1(path), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}
