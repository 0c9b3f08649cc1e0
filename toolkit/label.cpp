// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "label.h"

#include "accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <QResizeEvent>

namespace tk {

namespace {

// Qt's own interface for labels, but for the role of a notification label, which screen readers
// read out when it is shown.
class LabelAccessible final : public QAccessibleWidget {
public:
    explicit LabelAccessible(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        return label()->Notification() ? QAccessible::Notification : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }

private:
    Label* label() const { return static_cast<Label*>(widget()); }
};

} // namespace

Label::Label(QWidget* parent) : QLabel(parent) {
    InstallAccessibleInterface<Label, LabelAccessible>();
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    setContentsMargins(0, 0, 0, 0);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Opaque: the background comes from the palette's Window role, inherited from the parent
    // until SetColor sets it.
    setAutoFillBackground(true);
    Fit();
}

void Label::SetCaption(const QString& text) {
    caption_ = text;
    setText(ShownText());
    Fit();
}

QString Label::Caption() const {
    return caption_;
}

void Label::SetJustification(Justification justification) {
    justification_ = justification;
}

void Label::SetColor(const QColor& background) {
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    setPalette(p);
}

void Label::SetFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::SetSymbolFont(bool on) {
    symbolFont_ = on;
    setText(ShownText());
    Fit();
}

void Label::Announce() {
    // Showing is what screen readers watch for in a notification; the label may be visible already.
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

QSize Label::sizeHint() const {
    return TextSize();
}

QSize Label::minimumSizeHint() const {
    return TextSize();
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Fit();
}

void Label::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // A size set from outside only tells where the kept edge is.
    if (event->size() != TextSize())
        Fit();
}

QString Label::ShownText() const {
    if (!symbolFont_)
        return caption_;
    QString shown = caption_;
    for (QChar& c : shown) {
        if (c == u'P')
            c = QChar(0x2714); // heavy check mark
        else if (c == u'O')
            c = QChar(0x2718); // heavy ballot x
    }
    return shown;
}

QSize Label::TextSize() const {
    const QFontMetrics metrics(font());
    const QString shown = ShownText();
    return {metrics.horizontalAdvance(shown.isEmpty() ? QStringLiteral(" ") : shown), metrics.height()};
}

void Label::showEvent(QShowEvent* event) {
    if (fitPending_)
        Fit();
    QLabel::showEvent(event);
}

void Label::Fit() {
    // A label in a window not shown yet measures its text when it is first shown, so the fonts of
    // windows not yet opened are not loaded at start-up.
    if (window() != this && !window()->testAttribute(Qt::WA_WState_Created)) {
        fitPending_ = true;
        return;
    }
    fitPending_ = false;
    const QSize size = TextSize();
    const QRect current = geometry();
    const int left =
        justification_ == Justification::Right ? current.x() + current.width() - size.width() : current.x();
    if (current != QRect(left, current.y(), size.width(), size.height()))
        setGeometry(left, current.y(), size.width(), size.height());
}

} // namespace tk
