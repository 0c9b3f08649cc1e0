// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the tests, the benchmarks and the tools: answers the program's message boxes.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace tk {
class MessageBox;
}

namespace testsupport {

// What a box said, as it was when it was answered.
struct SeenBox {
    QString title;
    QString text;
    bool hasIcon = false;
    QSize size;
};

// Answers every message box as soon as it is shown, with one key press on its OK button, and
// records what it said. It waits for no timer: a box's showing starts the answer, so an idle
// program has nothing of it to run.
class BoxAnswerer final : public QObject {
public:
    BoxAnswerer();
    ~BoxAnswerer() override;

    std::vector<SeenBox> seen;
    int answerKey = Qt::Key_Return;
    // Runs while a box is open, before it is answered.
    std::function<void(tk::MessageBox*)> whileOpen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Answer(tk::MessageBox* box);
    QPointer<tk::MessageBox> answered_;
};

// Shows a box the way the program does (show()) and returns what it showed once the key closed
// it; an empty SeenBox when no box came.
template <class Show> SeenBox ShownBox(Show show, int key = Qt::Key_Return) {
    BoxAnswerer boxes;
    boxes.answerKey = key;
    show();
    return boxes.seen.empty() ? SeenBox{} : boxes.seen.front();
}

} // namespace testsupport
