// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The read-only help box: white, with an etched frame, lines wrapped at its width and never a
// scroll bar. It takes the focus in the tab order. Typed characters are taken and dropped, as an
// edit box would take them, so they neither change nor scroll the text nor reach the window;
// keys with Ctrl or Alt and the navigation keys work as in any read-only text box.
//
// Until it is first shown or painted, the memo keeps its lines and its font aside instead of
// laying out its document: a help box hidden at start-up costs no text layout and loads no font.

#include <QPlainTextEdit>
#include <QStringList>

namespace tk {

class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit Memo(QWidget* parent = nullptr);

    // The lines exactly as given, blanks at their ends included. No lines is the empty text.
    void SetLines(const QStringList& lines);
    QStringList Lines() const;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void LayOut();

    bool laidOut_ = false;
    QStringList lines_; // the lines to lay out, until then
};

} // namespace tk
