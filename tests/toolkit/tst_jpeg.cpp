// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg.h"
#include "jpegwriter.h"
#include "picture.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QRandomGenerator>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

enum class Layout { Baseline, Progressive, RgbComponents };

// Fixtures are made with libjpeg's own compressor, so the tests need no image files of their own.
QByteArray Encode(const QImage& source, J_COLOR_SPACE space, Layout layout = Layout::Baseline) {
    QImage pixels;
    switch (space) {
    case JCS_GRAYSCALE:
        pixels = source.convertToFormat(QImage::Format_Grayscale8);
        break;
    case JCS_CMYK: // the RGBA bytes serve as C, M, Y, K
        pixels = source.convertToFormat(QImage::Format_RGBA8888);
        break;
    default:
        pixels = source.convertToFormat(QImage::Format_RGB888);
        break;
    }
    const std::vector<unsigned char> jpeg =
        jpegwriter::Encode(pixels.constBits(), pixels.width(), pixels.height(), int(pixels.bytesPerLine()),
                           {.space = space,
                            .quality = 90,
                            .progressive = layout == Layout::Progressive,
                            .rgbComponents = layout == Layout::RgbComponents});
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size()));
}

// Left half one colour, right half another: shows both that pixels land and where they land.
QImage TwoColours(QSize size, QColor left, QColor right) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, left);
    return image;
}

const QColor kRed(220, 30, 40);
const QColor kBlue(30, 60, 200);

QByteArray Fixture() {
    return Encode(TwoColours({32, 16}, kRed, kBlue), JCS_RGB);
}

// Offset of the marker 0xFF `code` among the segments before the picture data, or -1.
qsizetype FindMarker(const QByteArray& jpeg, uchar code) {
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == code)
            return at;
        if (marker == 0xDA)
            break;
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    return -1;
}

QByteArray WithByte(QByteArray jpeg, qsizetype at, uchar value) {
    jpeg[at] = char(value);
    return jpeg;
}

QByteArray WithSize(QByteArray jpeg, int width, int height) {
    const qsizetype sof = FindMarker(jpeg, 0xC0);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

QByteArray Without(QByteArray jpeg, uchar code) {
    const qsizetype at = FindMarker(jpeg, code);
    return jpeg.remove(at, 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3])));
}

QByteArray RandomBytes(qsizetype count, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

bool Near(QColor actual, QColor expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QByteArray Photograph(const QString& name) {
    QFile file(QStringLiteral(TAFEL_PHOTOS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

QColor PixelOf(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixelColor(x, y);
}

// A window in a colour of its own with a picture of 100 x 40 at (10, 10).
struct PictureWindow {
    explicit PictureWindow(const QColor& background) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, background);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(140, 80);
        picture = new tk::Picture(&window);
        picture->setGeometry(10, 10, 100, 40);
    }
    QWidget window;
    tk::Picture* picture = nullptr;
};

} // namespace

class TestJpeg : public QObject {
    Q_OBJECT

private slots:
    void decodesShippedPhotographs_data();
    void decodesShippedPhotographs();
    void decodesValidPictures_data();
    void decodesValidPictures();
    void refusesDamagedInput_data();
    void refusesDamagedInput();
    void refusesEveryTruncation_data();
    void refusesEveryTruncation();
    void pictureStretchesImageOverItsRect();
    void pictureWithoutImageShowsParentBackground();
    void pictureTakesNoFocus();
    void headerGivesTheSize_data();
    void headerGivesTheSize();
    void pictureDecodesOnceWhenFirstPainted();
    void pictureDamagedPastItsHeaderShowsParentBackground();
};

void TestJpeg::decodesShippedPhotographs_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("small: chalkboard")
        << "small.jpg" << QSize(537, 192) << QPoint(60, 30) << QColor(39, 84, 63);
    QTest::newRow("small: apple") << "small.jpg" << QSize(537, 192) << QPoint(455, 88) << QColor(202, 33, 28);
    QTest::newRow("big: red block") << "big.jpg" << QSize(393, 207) << QPoint(19, 170) << QColor(176, 41, 45);
    QTest::newRow("big: wall") << "big.jpg" << QSize(393, 207) << QPoint(200, 100) << QColor(255, 222, 179);
    QTest::newRow("squares: sky") << "squares.jpg" << QSize(393, 204) << QPoint(200, 5)
                                  << QColor(74, 153, 230);
    QTest::newRow("squares: hill") << "squares.jpg" << QSize(393, 204) << QPoint(20, 198)
                                   << QColor(40, 107, 30);
}

void TestJpeg::decodesShippedPhotographs() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    const QImage image = tk::DecodeJpeg(Photograph(file));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    const QColor actual = image.pixelColor(point);
    QVERIFY2(Near(actual, colour, 16), qPrintable(actual.name()));
}

void TestJpeg::decodesValidPictures_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    const QColor dark(40, 40, 40), light(210, 210, 210);
    QTest::newRow("colour") << Fixture() << QSize(32, 16) << kRed << kBlue;
    QTest::newRow("colour, progressive")
        << Encode(TwoColours({32, 16}, kRed, kBlue), JCS_RGB, Layout::Progressive) << QSize(32, 16) << kRed
        << kBlue;
    QTest::newRow("colour stored as RGB")
        << Encode(TwoColours({32, 16}, kRed, kBlue), JCS_RGB, Layout::RgbComponents) << QSize(32, 16) << kRed
        << kBlue;
    QTest::newRow("greyscale") << Encode(TwoColours({32, 16}, dark, light), JCS_GRAYSCALE) << QSize(32, 16)
                               << dark << light;
    QTest::newRow("odd size, not whole blocks")
        << Encode(TwoColours({17, 9}, kRed, kBlue), JCS_RGB) << QSize(17, 9) << kRed << kBlue;
    QTest::newRow("one pixel") << Encode(TwoColours({1, 1}, kBlue, kBlue), JCS_RGB) << QSize(1, 1) << kBlue
                               << kBlue;
    QTest::newRow("widest allowed") << Encode(TwoColours({8192, 8}, dark, light), JCS_GRAYSCALE)
                                    << QSize(8192, 8) << dark << light;
    QTest::newRow("tallest allowed") << Encode(TwoColours({8, 8192}, light, light), JCS_GRAYSCALE)
                                     << QSize(8, 8192) << light << light;
    QByteArray trailing = Fixture();
    trailing.append("trailing bytes after the end marker");
    QTest::newRow("bytes after the end") << trailing << QSize(32, 16) << kRed << kBlue;
}

void TestJpeg::decodesValidPictures() {
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, size);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    const QImage image = tk::DecodeJpeg(jpeg);
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB32);
    const int y = size.height() / 2;
    const QRgb first = image.pixel(size.width() / 4, y);
    const QRgb last = image.pixel(size.width() - 1 - size.width() / 4, y);
    QCOMPARE(qAlpha(first), 255);
    QVERIFY2(Near(QColor(first), left, 12), qPrintable(QColor(first).name()));
    QVERIFY2(Near(QColor(last), right, 12), qPrintable(QColor(last).name()));
}

void TestJpeg::refusesDamagedInput_data() {
    QTest::addColumn<QByteArray>("jpeg");
    const QByteArray valid = Fixture();
    const QByteArray soi("\xFF\xD8", 2);
    const qsizetype sof = FindMarker(valid, 0xC0);
    const qsizetype sos = FindMarker(valid, 0xDA);
    QVERIFY(sof > 0 && sos > sof);
    const qsizetype middleOfScan = (sos + valid.size()) / 2;

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random bytes") << RandomBytes(4096, 1);
    QTest::newRow("random bytes after a start marker") << soi + RandomBytes(4096, 2);
    QTest::newRow("start marker only") << soi;
    QTest::newRow("no picture between start and end") << soi + QByteArray("\xFF\xD9", 2);
    QTest::newRow("start marker damaged") << WithByte(valid, 1, 0x00);
    QTest::newRow("unsupported process (lossless)") << WithByte(valid, sof + 1, 0xC3);
    QTest::newRow("12-bit samples") << WithByte(valid, sof + 4, 12);
    QTest::newRow("segment length beyond the end") << WithByte(WithByte(valid, sof + 2, 0xFF), sof + 3, 0xFF);
    QTest::newRow("no quantisation table") << Without(valid, 0xDB);
    QByteArray bogusCodes = valid;
    bogusCodes.replace(FindMarker(valid, 0xC4) + 5, 16, QByteArray(16, char(0xFF)));
    QTest::newRow("Huffman table with more codes than it can hold") << bogusCodes;
    QTest::newRow("scan names a missing component") << WithByte(valid, sos + 5, 9);
    QTest::newRow("end marker in the middle of the scan")
        << valid.left(middleOfScan) + QByteArray("\xFF\xD9", 2) + valid.mid(middleOfScan);
    QTest::newRow("zero width") << WithSize(valid, 0, 16);
    QTest::newRow("zero height") << WithSize(valid, 32, 0);
    QTest::newRow("65535 × 65535 declared") << WithSize(valid, 65535, 65535);
    QTest::newRow("too wide") << Encode(TwoColours({8193, 8}, Qt::gray, Qt::gray), JCS_GRAYSCALE);
    QTest::newRow("too tall") << Encode(TwoColours({8, 8193}, Qt::gray, Qt::gray), JCS_GRAYSCALE);
    QTest::newRow("CMYK") << Encode(TwoColours({16, 16}, kRed, kBlue), JCS_CMYK);
}

void TestJpeg::refusesDamagedInput() {
    QFETCH(QByteArray, jpeg);
    QVERIFY(tk::DecodeJpeg(jpeg).isNull());
}

void TestJpeg::refusesEveryTruncation_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::newRow("baseline") << Fixture();
    QTest::newRow("progressive") << Encode(TwoColours({32, 16}, kRed, kBlue), JCS_RGB, Layout::Progressive);
    QTest::newRow("greyscale") << Encode(TwoColours({32, 16}, Qt::black, Qt::white), JCS_GRAYSCALE);
}

// libjpeg itself would fill a cut-off picture with grey and carry on; it must come out empty.
void TestJpeg::refusesEveryTruncation() {
    QFETCH(QByteArray, jpeg);
    QVERIFY(!tk::DecodeJpeg(jpeg).isNull());
    for (qsizetype length = 1; length < jpeg.size(); ++length)
        QVERIFY2(tk::DecodeJpeg(QByteArrayView(jpeg).first(length)).isNull(),
                 qPrintable(QString("cut to %1 of %2 bytes").arg(length).arg(jpeg.size())));
}

void TestJpeg::pictureStretchesImageOverItsRect() {
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixelColor(0, 0, Qt::red);
    quarters.setPixelColor(1, 0, Qt::green);
    quarters.setPixelColor(0, 1, Qt::blue);
    quarters.setPixelColor(1, 1, Qt::yellow);
    tk::Picture picture;
    picture.resize(100, 40);
    picture.SetImage(quarters);
    QCOMPARE(picture.Image(), quarters);
    const QImage shown = picture.grab().toImage();
    QCOMPARE(shown.size(), QSize(100, 40));
    QVERIFY(Near(shown.pixelColor(0, 0), Qt::red, 8));
    QVERIFY(Near(shown.pixelColor(99, 0), Qt::green, 8));
    QVERIFY(Near(shown.pixelColor(0, 39), Qt::blue, 8));
    QVERIFY(Near(shown.pixelColor(99, 39), Qt::yellow, 8));
    QVERIFY(Near(shown.pixelColor(20, 8), Qt::red, 8));
    QVERIFY(Near(shown.pixelColor(80, 32), Qt::yellow, 8));
}

void TestJpeg::pictureWithoutImageShowsParentBackground() {
    const QColor background(166, 202, 240);
    PictureWindow fixture(background);
    QWidget& window = fixture.window;
    tk::Picture* picture = fixture.picture;

    QVERIFY(picture->LoadJpeg(Fixture()));
    QCOMPARE(picture->Image().size(), QSize(32, 16));
    QVERIFY(Near(PixelOf(window, 20, 30), kRed, 12));
    QVERIFY(Near(PixelOf(window, 100, 30), kBlue, 12));

    // A damaged picture clears what was shown before.
    QVERIFY(!picture->LoadJpeg(Fixture().left(200)));
    QVERIFY(picture->Image().isNull());
    const QImage shown = window.grab().toImage();
    for (const QPoint& p : {QPoint(10, 10), QPoint(109, 10), QPoint(10, 49), QPoint(109, 49), QPoint(60, 30)})
        QCOMPARE(shown.pixelColor(p), background);
}

void TestJpeg::pictureTakesNoFocus() {
    QWidget window;
    window.resize(200, 100);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(0, 0, 100, 20);
    auto* picture = new tk::Picture(&window);
    picture->setGeometry(0, 30, 100, 40);
    picture->SetImage(TwoColours({4, 4}, kRed, kBlue));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    QTest::mouseClick(picture, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QTest::keyClick(&window, Qt::Key_Tab);
    QVERIFY(!picture->hasFocus());
}

void TestJpeg::headerGivesTheSize_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("size");
    QTest::newRow("colour") << Fixture() << QSize(32, 16);
    QTest::newRow("photograph") << Photograph(QStringLiteral("small.jpg")) << QSize(537, 192);
    // The header alone is sound: the missing picture data shows only when decoding.
    QTest::newRow("data cut off") << Fixture().chopped(20) << QSize(32, 16);
    QTest::newRow("header cut off") << Fixture().left(200) << QSize();
    QTest::newRow("empty") << QByteArray() << QSize();
    QTest::newRow("no JPEG") << RandomBytes(400, 7) << QSize();
    QTest::newRow("CMYK-like component count")
        << WithByte(Fixture(), FindMarker(Fixture(), 0xC0) + 9, 4) << QSize();
}

void TestJpeg::headerGivesTheSize() {
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, size);
    QCOMPARE(tk::JpegSize(jpeg), size);
}

// The photograph waits as bytes until the window paints it; then it is decoded, once, and shown
// as an eager decode would have shown it.
void TestJpeg::pictureDecodesOnceWhenFirstPainted() {
    PictureWindow fixture(QColor(166, 202, 240));
    QWidget& window = fixture.window;
    tk::Picture* picture = fixture.picture;
    QVERIFY(picture->LoadJpeg(Fixture()));
    QVERIFY(!picture->Decoded());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(picture->Decoded());
    const qint64 decoded = picture->Image().cacheKey();
    QCOMPARE(picture->Image(), tk::DecodeJpeg(Fixture()));
    QVERIFY(Near(PixelOf(window, 20, 30), kRed, 12));
    QVERIFY(Near(PixelOf(window, 100, 30), kBlue, 12));
    picture->repaint();
    QCOMPARE(picture->Image().cacheKey(), decoded);

    // Asked for before any paint, the image is decoded there.
    tk::Picture unshown;
    QVERIFY(unshown.LoadJpeg(Fixture()));
    QCOMPARE(unshown.Image().size(), QSize(32, 16));
    QVERIFY(unshown.Decoded());
}

void TestJpeg::pictureDamagedPastItsHeaderShowsParentBackground() {
    const QColor background(255, 251, 240);
    PictureWindow fixture(background);
    QWidget& window = fixture.window;
    tk::Picture* picture = fixture.picture;
    QVERIFY(picture->LoadJpeg(Fixture().chopped(20)));
    const QImage shown = window.grab().toImage();
    QVERIFY(picture->Decoded());
    QVERIFY(picture->Image().isNull());
    for (const QPoint& p : {QPoint(10, 10), QPoint(109, 10), QPoint(10, 49), QPoint(109, 49), QPoint(60, 30)})
        QCOMPARE(shown.pixelColor(p), background);
    QCOMPARE(window.grab().toImage().pixelColor(60, 30), background);
}

QTEST_MAIN(TestJpeg)
#include "tst_jpeg.moc"
