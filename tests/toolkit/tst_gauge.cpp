// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The gauge.
#include "controltest.h"

using namespace controltest;
using tk::Gauge;

class TestGauge : public QObject {
    Q_OBJECT

private slots:
    void gaugeDefaults();
    void gaugeClampsProgress_data();
    void gaugeClampsProgress();
    void gaugePaintsBar_data();
    void gaugePaintsBar();
    void gaugeScalesWithPixelRatio();
};

// A new gauge starts full at 100, Maroon on white, takes no keyboard focus, and shows its
// percentage as text built from Progress.
void TestGauge::gaugeDefaults() {
    Gauge gauge;
    QCOMPARE(gauge.Progress(), 100);
    QCOMPARE(gauge.ForeColor(), Maroon);
    QCOMPARE(gauge.BackColor(), QColor(Qt::white));
    QCOMPARE(gauge.focusPolicy(), Qt::NoFocus);
    QCOMPARE(gauge.PercentText(), QStringLiteral("100%"));
}

// The rows cover both ends of the 0 to 100 range, one value inside it, and one value beyond each
// end. So -5 becomes 0 and 150 becomes 100.
void TestGauge::gaugeClampsProgress_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("progress");
    QTest::newRow("below") << -5 << 0;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("inside") << 98 << 98;
    QTest::newRow("full") << 100 << 100;
    QTest::newRow("above") << 150 << 100;
}

// PercentText follows the clamped value rather than the requested one. SetProgress(150) therefore
// reads back as 100 and "100%".
void TestGauge::gaugeClampsProgress() {
    QFETCH(int, percent);
    QFETCH(int, progress);
    Gauge gauge;
    gauge.SetProgress(percent);
    QCOMPARE(gauge.Progress(), progress);
    QCOMPARE(gauge.PercentText(), QString::number(progress) + '%');
}

void TestGauge::gaugePaintsBar_data() {
    QTest::addColumn<int>("progress");
    QTest::newRow("0") << 0;
    QTest::newRow("50") << 50;
    QTest::newRow("98") << 98;
    QTest::newRow("100") << 100;
}

// At 177×17 the one-pixel black frame leaves 175 inner columns and 15 inner rows. Each tested
// progress must keep the frame black and split the inside at the computed boundary.
void TestGauge::gaugePaintsBar() {
    QFETCH(int, progress);
    Gauge gauge;
    gauge.setFont(tk::MakeFont("MS Sans Serif", 11));
    gauge.resize(177, 17);
    gauge.SetBackColor(SkyBlue);
    gauge.SetProgress(progress);
    const QImage image = Grab(gauge);
    const int w = image.width();
    const int h = image.height();
    // The eight points are the four corners and the middle of each edge.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(w / 2, 0), QPoint(w - 1, 0), QPoint(0, h / 2), QPoint(w - 1, h / 2),
          QPoint(0, h - 1), QPoint(w / 2, h - 1), QPoint(w - 1, h - 1)})
        QCOMPARE(image.pixelColor(p), QColor(Qt::black));

    // Fill and rest meet at the progress's share of the 175 inner pixels.
    const int boundary = 1 + 175 * progress / 100;
    // The fill is checked only when it exists. At 50 the boundary is 1 + 8750 / 100 = 88, so
    // columns 1 to 87 are fill. At 0 the boundary is 1, and column 0 is frame.
    if (progress > 0) {
        QCOMPARE(image.pixelColor(1, 1), Maroon);
        QCOMPARE(image.pixelColor(boundary - 1, h - 2), Maroon);
    }
    // At 100 the boundary is 1 + 175 = 176, which is the right frame column, so there is no rest
    // to check.
    if (progress < 100) {
        QCOMPARE(image.pixelColor(boundary, h - 2), SkyBlue);
        QCOMPARE(image.pixelColor(w - 2, 1), SkyBlue);
    }

    // The text stands in the middle, over each part in the inverse of that part's colour.
    const QRect fill(1, 1, boundary - 1, h - 2);
    const QRect rest(boundary, 1, w - 1 - boundary, h - 2);
    // This is a 40-pixel band around the middle column. The two equalities below require every
    // text pixel of each part to lie inside it.
    const QRect centre(w / 2 - 20, 1, 40, h - 2);
    const int overFill = CountText(image, fill, Maroon, Inverse(Maroon));
    const int overRest = CountText(image, rest, SkyBlue, Inverse(SkyBlue));
    QVERIFY(overFill >= 0);
    QVERIFY(overRest >= 0);
    QCOMPARE(CountText(image, centre & fill, Maroon, Inverse(Maroon)), overFill);
    QCOMPARE(CountText(image, centre & rest, SkyBlue, Inverse(SkyBlue)), overRest);
    // The text is centred on column w / 2 = 88. It reaches the fill only from 50 up and the rest
    // only from 50 down; at exactly 50 it straddles the boundary.
    QCOMPARE(overFill > 0, progress >= 50);
    QCOMPARE(overRest > 0, progress <= 50);
}

// The gauge is rendered into a green image at device pixel ratio 2, so each widget pixel covers
// 2×2 device pixels. Any unpainted point would stay green.
void TestGauge::gaugeScalesWithPixelRatio() {
    Gauge gauge;
    gauge.resize(177, 17);
    gauge.SetProgress(50);
    QImage image(QSize(177, 17) * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::green);
    gauge.render(&image);
    // The frame is one pixel of the widget, two of the device; the fill is half the bar.
    QCOMPARE(image.pixelColor(1, 10), QColor(Qt::black));
    QCOMPARE(image.pixelColor(2, 10), Maroon);
    // At 50% the boundary is widget column 88, which is device columns 176 and 177. So 175 is the
    // last fill and 176 shows the default white back colour.
    QCOMPARE(image.pixelColor(2 * 88 - 1, 3), Maroon);
    QCOMPARE(image.pixelColor(2 * 88, 3), QColor(Qt::white));
    // Device (353, 33) is widget (176, 16), the bottom-right frame corner. Device (351, 31) is
    // widget (175, 15), the last inner pixel.
    QCOMPARE(image.pixelColor(353, 33), QColor(Qt::black));
    QCOMPARE(image.pixelColor(351, 31), QColor(Qt::white));
}

TAFEL_CONTROL_TEST_MAIN(TestGauge)
#include "tst_gauge.moc"
