// SPDX-License-Identifier: GPL-3.0-or-later
#include "focusmark.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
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
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // One dot, one gap, in the caption's colour: black on the light face, and the face keeps its
    // colour, so the contrast is the caption's own.
    QPen pen(option->palette.color(QPalette::ButtonText), 1);
    pen.setDashPattern({1, 1});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(mark.adjusted(0, 0, -1, -1));
    painter->restore();
}

void InstallFocusMark() {
    // Once per application: the style it owns is its child.
    if (!qApp->findChild<FocusMarkStyle*>(QString(), Qt::FindDirectChildrenOnly))
        QApplication::setStyle(new FocusMarkStyle);
}

} // namespace tk
