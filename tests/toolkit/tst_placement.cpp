// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting a window's outer frame into the usable area of its screen.
#include "placement.h"

#include <QTest>

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void fitIntoArea_data();
    void fitIntoArea();
};

void TestPlacement::fitIntoArea_data() {
    // Each row gives a frame, the usable area and the expected top-left. The frame only moves and
    // keeps its size.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("placed");
    const QRect screen(0, 0, 1280, 1024);
    const QRect netbook(0, 0, 1024, 600);
    const QRect dock(0, 0, 1024, 560);     // a 40 px panel at the bottom
    const QRect scaled(0, 0, 1093, 614);   // 1366 x 768 at 125 %
    const QRect right(1280, 0, 1024, 600); // a second screen right of the first
    // The menu (582 x 553 at 182, 127) and a drill window.
    QTest::newRow("fits: stays") << QRect(182, 127, 582, 553) << screen << QPoint(182, 127);
    QTest::newRow("exactly fits") << QRect(0, 0, 1280, 1024) << screen << QPoint(0, 0);
    // The frame's bottom at 127 + 553 = 680 lies past 600, so it rises to 600 - 553 = 47. Past the
    // right edge the same rule gives 1024 - 400 = 624.
    QTest::newRow("past the bottom: up") << QRect(182, 127, 582, 553) << netbook << QPoint(182, 47);
    QTest::newRow("above a panel") << QRect(185, 128, 583, 550) << dock << QPoint(185, 10);
    QTest::newRow("scaled screen") << QRect(184, 127, 636, 327) << scaled << QPoint(184, 127);
    QTest::newRow("scaled: up") << QRect(188, 129, 583, 552) << scaled << QPoint(188, 62);
    QTest::newRow("past the right: left") << QRect(800, 20, 400, 300) << netbook << QPoint(624, 20);
    QTest::newRow("past both: up and left") << QRect(800, 500, 400, 300) << netbook << QPoint(624, 300);
    QTest::newRow("above the top: down") << QRect(100, -30, 400, 300) << netbook << QPoint(100, 0);
    QTest::newRow("left of the area: right") << QRect(-50, 100, 400, 300) << netbook << QPoint(0, 100);
    // A frame taller or wider than the area goes to the area's top or left edge and keeps its
    // size.
    QTest::newRow("taller: to the top") << QRect(100, 50, 400, 700) << netbook << QPoint(100, 0);
    QTest::newRow("wider: to the left") << QRect(300, 50, 1100, 300) << netbook << QPoint(0, 50);
    QTest::newRow("larger: to the top-left") << QRect(300, 50, 1100, 700) << netbook << QPoint(0, 0);
    // The area's right edge is 1280 + 1024 = 2304, so the frame lands at 2304 - 400 = 1904.
    QTest::newRow("area not at the origin") << QRect(1950, 500, 400, 300) << right << QPoint(1904, 300);
    QTest::newRow("panel on top") << QRect(100, 10, 400, 300) << QRect(0, 32, 1024, 568) << QPoint(100, 32);
    // An empty area leaves the frame where it is.
    QTest::newRow("no area: unchanged") << QRect(800, 500, 400, 300) << QRect() << QPoint(800, 500);
}

void TestPlacement::fitIntoArea() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, placed);
    const QRect fitted = tk::FitIntoArea(frame, area);
    QCOMPARE(fitted.topLeft(), placed);
    QCOMPARE(fitted.size(), frame.size());
}

// Pure geometry, so no application object is needed.
QTEST_APPLESS_MAIN(TestPlacement)
#include "tst_placement.moc"
