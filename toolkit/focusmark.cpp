// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "focusmark.h"

#include <QApplication>
#include <QPainter>
#include <QList>
#include <QRect>
#include <QStyleOption>

namespace tk {

namespace {

// Far enough in to clear the bevel of Fusion and of the Windows style (3 px), and still clear of
// the caption on the smallest button, the boxes' "OK".
constexpr int Inset = 4;

} // namespace

QRect FocusMarkStyle::MarkRect(const QRect& button) {
    return button.adjusted(Inset, Inset, -Inset, -Inset);
}

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !(option->state & State_HasFocus))
        return;
    const QRect mark = MarkRect(option->rect);
    if (mark.width() < 2 || mark.height() < 2)
        return;
    // One dot, one gap, in the caption's colour: black on the light face, so the contrast is the
    // caption's own. Dots as squares, not a dashed pen, so that they stay dots at every scale.
    QList<QRect> dots;
    for (int x = mark.left(); x <= mark.right(); x += 2)
        dots << QRect(x, mark.top(), 1, 1) << QRect(x, mark.bottom(), 1, 1);
    for (int y = mark.top() + 2; y < mark.bottom(); y += 2)
        dots << QRect(mark.left(), y, 1, 1) << QRect(mark.right(), y, 1, 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(QPalette::ButtonText));
    painter->drawRects(dots);
    painter->restore();
}

void InstallFocusMark() {
    // Once per application: the style it owns is its child.
    if (!qApp->findChild<FocusMarkStyle*>(QString(), Qt::FindDirectChildrenOnly))
        QApplication::setStyle(new FocusMarkStyle);
}

} // namespace tk
