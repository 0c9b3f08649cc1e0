// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"

#include <QApplication>
#include <QIcon>

void CreateForms() {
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
    // Qt reads each image to learn its size, and the first image read looks for image format
    // plugins; the window system then gets the pixels of both sizes.
    QIcon icon(QStringLiteral(":/icon/tafelflink.png"));
    icon.addFile(QStringLiteral(":/icon/tafelflink-64.png"));
    QApplication::setWindowIcon(icon);
}
