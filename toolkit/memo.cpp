// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"

#include <QColor>
#include <QFrame>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QTextDocument>

namespace tk {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    // Box | Sunken with a one-pixel line is Qt's etched edge: sunken outside, raised inside.
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setMidLineWidth(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(2);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
}

void Memo::SetLines(const QStringList& lines) {
    if (!laidOut_) {
        lines_ = lines;
        return;
    }
    setPlainText(lines.join(u'\n'));
}

QStringList Memo::Lines() const {
    if (!laidOut_)
        return lines_;
    if (document()->isEmpty())
        return {};
    return toPlainText().split(u'\n');
}

void Memo::LayOut() {
    if (laidOut_)
        return;
    laidOut_ = true;
    document()->setDefaultFont(font());
    if (!lines_.isEmpty())
        setPlainText(lines_.join(u'\n'));
    lines_.clear();
}

void Memo::changeEvent(QEvent* event) {
    // The text box lays its document out anew in a new font; before the first show that waits.
    if (!laidOut_ &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)) {
        QAbstractScrollArea::changeEvent(event);
        return;
    }
    QPlainTextEdit::changeEvent(event);
}

void Memo::showEvent(QShowEvent* event) {
    LayOut();
    QPlainTextEdit::showEvent(event);
}

bool Memo::viewportEvent(QEvent* event) {
    // Painted without being shown, as grab() does.
    if (event->type() == QEvent::Paint)
        LayOut();
    return QPlainTextEdit::viewportEvent(event);
}

void Memo::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace tk
