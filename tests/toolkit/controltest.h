// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the tests of the toolkit's controls: the colours they are drawn in and the helpers
// that read their pixels.
#include "bitbtn.h"
#include "fonts.h"
#include "gauge.h"
#include "label.h"
#include "memo.h"

#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>

#include <cstdlib>

Q_DECLARE_METATYPE(tk::Label::Justification)
Q_DECLARE_METATYPE(tk::BitBtn::Kind)

namespace controltest {

inline const QColor Maroon(128, 0, 0);
inline const QColor SkyBlue(166, 202, 240);
inline const QColor MoneyGreen(192, 220, 192);

inline QColor Inverse(const QColor& c) {
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

inline QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Anti-aliased text in colour target over base blends the two: true when c lies on the line
// from base to target, at least share of the way towards target. Returns false for colours off
// that line.
inline bool IsBlend(const QColor& c, const QColor& base, const QColor& target, double share) {
    const int d[3] = {target.red() - base.red(), target.green() - base.green(), target.blue() - base.blue()};
    const int e[3] = {c.red() - base.red(), c.green() - base.green(), c.blue() - base.blue()};
    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double a = (e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / length;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(e[i] - a * d[i]) > 24)
            return false;
    }
    return a >= share;
}

// In area every pixel is base or text drawn over it in target; returns the pixels at least
// halfway to target, or -1 when some pixel is neither.
inline int CountText(const QImage& image, const QRect& area, const QColor& base, const QColor& target) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!IsBlend(c, base, target, -0.1))
                return -1;
            if (IsBlend(c, base, target, 0.5))
                ++count;
        }
    }
    return count;
}

inline int Right(const QWidget& w) {
    return w.x() + w.width();
}

// Records the keys that reach the window.
class KeyWindow : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

} // namespace controltest

// QTEST_MAIN's start, with the font substitutes the program installs.
#define TAFEL_CONTROL_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char** argv) {                                                                        \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        tk::InstallFontSubstitutes();                                                                        \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
