#include "memo.h"

#include <QColor>
#include <QFrame>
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
    setPlainText(lines.join(u'\n'));
}

QStringList Memo::Lines() const {
    if (document()->isEmpty())
        return {};
    return toPlainText().split(u'\n');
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
