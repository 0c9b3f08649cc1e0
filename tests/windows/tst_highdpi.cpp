// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

#include "bitbtn.h"
#include "gauge.h"
#include "jpeg.h"
#include "picture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

using namespace windowtest;

namespace {

constexpr qreal Scale = 2.0;

int Luminance(QRgb c) {
    return qGray(c);
}

// Of the pixels that differ from the background, the share that reaches (nearly) full ink; the
// rest is the grey fringe at the edges, which an enlarged picture of small text is mostly made of.
double Crispness(const QImage& image) {
    const int background = Luminance(image.pixel(0, 0));
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, std::abs(Luminance(image.pixel(x, y)) - background));
    int touched = 0;
    int full = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int d = std::abs(Luminance(image.pixel(x, y)) - background);
            if (d * 10 > strongest)
                ++touched;
            if (d * 10 > strongest * 9)
                ++full;
        }
    }
    return touched ? double(full) / touched : 0.0;
}

// The rectangle covered by pixels that differ from the top-left one.
QRect InkBox(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A widget as it would look on a screen of scale 1, drawn now.
QImage AtScaleOne(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(1.0);
    widget->render(&image);
    return image;
}

QImage Grab(QWidget* widget) {
    return widget->grab().toImage();
}

} // namespace

class TestHighDpi : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(StartAtTheMenu());
        QCOMPARE(Form1->devicePixelRatioF(), Scale);
    }

    void cleanup() { QVERIFY(ReturnToTheMenu()); }

    // A photograph is decoded when its window is first painted, once, and shows as a photograph
    // decoded at start would have shown, at twice the pixels. Runs before any drill window opens.
    void aPhotographIsDecodedWhenItsWindowFirstPaints() {
        tk::Picture* picture = Form4->Image1;
        QVERIFY(!picture->Decoded());
        Form4->ShowForm();
        QVERIFY(QTest::qWaitForWindowExposed(Form4));
        QTRY_VERIFY(picture->Decoded());
        const qint64 decoded = picture->Image().cacheKey();

        QFile file(QStringLiteral(":/photos/squares.jpg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage photo = tk::DecodeJpeg(file.readAll());
        QCOMPARE(picture->Image(), photo);
        const QRect box = picture->geometry();
        QImage expected(box.size() * 2, QImage::Format_RGB32);
        expected.setDevicePixelRatio(Scale);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), box.size()), photo);
        }
        const QImage shot = Grab(Form4).copy(QRect(box.topLeft() * 2, box.size() * 2));
        QCOMPARE(shot.size(), expected.size());
        int worst = 0;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3) {
                const QColor a = shot.pixelColor(x, y), b = expected.pixelColor(x, y);
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("off by %1").arg(worst)));
        QCOMPARE(picture->Image().cacheKey(), decoded);
    }

    // Each window keeps its layout in device-independent pixels and is drawn with twice as many
    // device pixels, as a whole.
    void eachWindowScalesAsAWhole_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("menu") << 1 << "Button3" << QRect(24, 64, 297, 73);
        QTest::newRow("small table") << 2 << "Edit1" << QRect(304, 160, 121, 40);
        QTest::newRow("big table") << 3 << "Gauge1" << QRect(96, 96, 177, 17);
        QTest::newRow("squares") << 4 << "Image1" << QRect(24, 224, 393, 209);
        QTest::newRow("evaluation") << 5 << "BitBtn1" << QRect(8, 240, 609, 49);
    }

    void eachWindowScalesAsAWhole() {
        QFETCH(int, window);
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        tk::Form* forms[] = {nullptr, Form1, Form2, Form3, Form4, Form5};
        tk::Form* form = forms[window];
        form->ShowForm();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->findChild<QWidget*>(control)->geometry(), geometry);
        const QPixmap shot = form->grab();
        QCOMPARE(shot.devicePixelRatio(), Scale);
        QCOMPARE(shot.size(), form->size() * 2);
    }

    // Text is laid out anew for the dense screen, not enlarged: the same proportions, sharper edges.
    void textIsDrawnAtTheScreensResolution_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("label");
        QTest::newRow("menu heading") << 1 << "Label1";
        QTest::newRow("drill heading") << 2 << "Label1";
        QTest::newRow("countdown") << 3 << "Label7";
        QTest::newRow("evaluation heading") << 5 << "Label1";
    }

    void textIsDrawnAtTheScreensResolution() {
        QFETCH(int, window);
        QFETCH(QString, label);
        tk::Form* forms[] = {nullptr, Form1, Form2, Form3, Form4, Form5};
        forms[window]->ShowForm();
        auto* widget = forms[window]->findChild<tk::Label*>(label);
        QVERIFY(widget);
        const QImage dense = Grab(widget);
        const QImage plain = AtScaleOne(widget);
        const QImage enlarged = plain.scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        const QRect denseInk = InkBox(dense);
        const QRect plainInk = InkBox(plain);
        QVERIFY(!plainInk.isEmpty());
        QVERIFY2(std::abs(denseInk.width() - 2 * plainInk.width()) <= 4,
                 qPrintable(QStringLiteral("ink %1 wide at scale 2, %2 at scale 1")
                                .arg(denseInk.width())
                                .arg(plainInk.width())));
        QVERIFY(std::abs(denseInk.height() - 2 * plainInk.height()) <= 4);
        const double crisp = Crispness(dense);
        const double blurred = Crispness(enlarged);
        QVERIFY2(crisp > blurred * 1.3, qPrintable(QStringLiteral("crispness %1 drawn, %2 enlarged")
                                                       .arg(crisp, 0, 'f', 3)
                                                       .arg(blurred, 0, 'f', 3)));
    }

    // The tick and cross are glyphs of a font, so they too are drawn afresh at the density.
    void theResultSymbolIsDrawnAtTheScreensResolution() {
        QVERIFY(ClickInto(Form1->Button3));
        Type(Form2, Expected(Form2));
        QVERIFY(Form2->Label6->isVisible());
        const QImage dense = Grab(Form2->Label6);
        const QImage enlarged =
            AtScaleOne(Form2->Label6).scaled(dense.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY(Crispness(dense) > Crispness(enlarged) * 1.3);
    }

    // The gauge's one-pixel frame becomes two whole device pixels of black, not a grey blur.
    void theGaugeFrameStaysSharp() {
        QVERIFY(ClickInto(Form1->Button2));
        QVERIFY(Tick(Form3, 30));
        const QImage gauge = Grab(Form3->Gauge1);
        QCOMPARE(gauge.size(), Form3->Gauge1->size() * 2);
        const int middle = gauge.height() / 2;
        for (int x : {0, 1, gauge.width() - 2, gauge.width() - 1})
            QCOMPARE(QColor(gauge.pixel(x, middle)), QColor(Qt::black));
        QCOMPARE(QColor(gauge.pixel(2, middle)), Form3->Gauge1->ForeColor());
        QCOMPARE(QColor(gauge.pixel(gauge.width() - 3, middle)), Form3->Gauge1->BackColor());
        for (int y : {0, 1, gauge.height() - 2, gauge.height() - 1})
            QCOMPARE(QColor(gauge.pixel(gauge.width() / 4, y)), QColor(Qt::black));
    }

    // The bitmap buttons take their glyph's own 2x image instead of enlarging the small one.
    void buttonGlyphsHaveATwiceAsLargeImage() {
        for (tk::BitBtn::Kind kind : {tk::BitBtn::Kind::OK, tk::BitBtn::Kind::Close}) {
            const QPixmap pixmap = tk::BitBtn::Glyph(kind).pixmap(QSize(18, 18), Scale);
            QCOMPARE(pixmap.size(), QSize(36, 36));
            QCOMPARE(pixmap.devicePixelRatio(), Scale);
        }
    }

    // The photographs fill their boxes exactly, edge to edge, at the density too.
    void photographsFillTheirBoxes() {
        for (TDrillForm* form : DrillForms()) {
            form->ShowForm();
            QVERIFY(!form->Image1->Image().isNull());
            const QImage shot = Grab(form);
            const QRect box(form->Image1->geometry().topLeft() * 2, form->Image1->size() * 2);
            const QRgb window = form->palette().color(QPalette::Window).rgb();
            for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                QVERIFY(shot.pixel(corner) != window);
            QCOMPARE(shot.pixel(box.left() - 1, box.center().y()), window);
            QCOMPARE(shot.pixel(box.right() + 1, box.center().y()), window);
        }
    }
};

// The scale factor must be set before the application exists.
TAFEL_WINDOW_TEST_MAIN_WITH(TestHighDpi, [] { qputenv("QT_SCALE_FACTOR", "2"); })

#include "tst_highdpi.moc"
