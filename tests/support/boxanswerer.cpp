// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "boxanswerer.h"

#include "messagebox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace testsupport {

BoxAnswerer::BoxAnswerer() {
    QCoreApplication::instance()->installEventFilter(this);
}

BoxAnswerer::~BoxAnswerer() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<tk::MessageBox*>(watched)) {
            // Once the box's own loop runs, so the box is open and modal when it is answered.
            QTimer::singleShot(0, box, [this, box] { Answer(box); });
        }
    }
    return false;
}

void BoxAnswerer::Answer(tk::MessageBox* box) {
    if (box == answered_ || !box->isVisible())
        return;
    answered_ = box;
    seen.push_back(
        {box->windowTitle(), box->Text(), box->findChild<QLabel*>("Icon") != nullptr, box->size()});
    if (whileOpen)
        whileOpen(box);
    QTest::keyClick(box->OkButton(), static_cast<Qt::Key>(answerKey));
}

} // namespace testsupport
