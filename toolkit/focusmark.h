// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The focus mark of push buttons: a dotted rectangle inside the button's face in the caption's
// colour, on the button that has the focus, from the first showing of a window on. Qt's styles
// show their focus frames only once the keyboard has been used, and Fusion's is a faint frame in
// the highlight colour, so a child who presses Enter first could not see which button it clicks.
// The mark is drawn over whatever the desktop's style (or -style) draws, so that style's look
// stays otherwise.

#include <QProxyStyle>

namespace tk {

class FocusMarkStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Over the style Qt would choose itself: the one named by -style or the desktop's.
    FocusMarkStyle() = default;
    // Over the style of this name, as QStyleFactory knows it.
    explicit FocusMarkStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

    // The mark's rectangle in a button's rectangle: it leaves the style's bevel free.
    static QRect MarkRect(const QRect& button);
};

// Makes the focus mark part of the application's style, once the application exists; again, it
// changes nothing.
void InstallFocusMark();

} // namespace tk
