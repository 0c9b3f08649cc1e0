// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding JPEG with libjpeg: the shipped photographs, valid pictures of every kind the program
// takes, damaged and cut-off input refused, and the size read from the header alone.
#include "jpeg.h"
#include "jpegfixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

using namespace jpegfixture;

namespace {

// Offset of the marker 0xFF `code` among the segments before the picture data, or -1.
qsizetype FindMarker(const QByteArray& jpeg, uchar code) {
    // The search starts past the two-byte start marker and walks segment by segment while each one
    // opens with 0xFF.
    qsizetype at = 2;
    // Requiring at + 4 keeps the two length bytes inside the array before they are read.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == code)
            return at;
        // Past the scan marker come coded picture bytes, not length-prefixed segments. So the walk
        // stops there, and markers further on are reported as -1.
        if (marker == 0xDA)
            break;
        // The big-endian length counts its own two bytes but not the marker's two, hence the 2 +.
        // For example, a segment at 2 with length 17 puts the next marker at 21.
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    return -1;
}

// The array is taken by value, so each call returns a damaged copy and the caller's fixture stays
// intact.
QByteArray WithByte(QByteArray jpeg, qsizetype at, uchar value) {
    jpeg[at] = char(value);
    return jpeg;
}

// Height and then width are written big-endian at offsets 5 to 8 past the 0xC0 frame marker. These
// follow the marker, the two-byte length and the one sample-precision byte. The fixture must
// contain that marker.
QByteArray WithSize(QByteArray jpeg, int width, int height) {
    const qsizetype sof = FindMarker(jpeg, 0xC0);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

// This removes the whole segment, marker and length included. The marker must be present.
QByteArray Without(QByteArray jpeg, uchar code) {
    const qsizetype at = FindMarker(jpeg, code);
    return jpeg.remove(at, 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3])));
}

// A fixed seed gives each row the same bytes on every run, and different seeds give different rows
// different bytes.
QByteArray RandomBytes(qsizetype count, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// A file that cannot be read stops the run with its path. It then cannot show up later as a size
// mismatch or as a refused picture.
QByteArray Photograph(const QString& name) {
    QFile file(QStringLiteral(TAFEL_PHOTOS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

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
    void headerGivesTheSize_data();
    void headerGivesTheSize();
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

// Decoding is lossy, so colours are compared within a tolerance of 16, and a failure prints the
// colour actually found.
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

// Each row changes one thing the decoder must accept. Sides of 8192 are the largest the refusal
// rows leave allowed, since 8193 is refused there.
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
    // Bytes after the end marker must be ignored, not treated as damage.
    QByteArray trailing = Fixture();
    trailing.append("trailing bytes after the end marker");
    QTest::newRow("bytes after the end") << trailing << QSize(32, 16) << kRed << kBlue;
}

// Samples are taken at a quarter and three quarters of the width on the middle row, away from the
// seam between the two colours. For 17×9 that gives x = 4 and x = 12 at y = 4; for 1×1 both
// samples are pixel (0, 0).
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
    // Alpha 255 checks that the result is fully opaque.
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
    // Every row that uses these offsets needs both markers, with the frame before the scan.
    QVERIFY(sof > 0 && sos > sof);
    const qsizetype middleOfScan = (sos + valid.size()) / 2;

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random bytes") << RandomBytes(4096, 1);
    QTest::newRow("random bytes after a start marker") << soi + RandomBytes(4096, 2);
    QTest::newRow("start marker only") << soi;
    QTest::newRow("no picture between start and end") << soi + QByteArray("\xFF\xD9", 2);
    QTest::newRow("start marker damaged") << WithByte(valid, 1, 0x00);
    // Only the marker's second byte changes, so the frame now names a process the decoder does not
    // take.
    QTest::newRow("unsupported process (lossless)") << WithByte(valid, sof + 1, 0xC3);
    // sof + 4 is the sample-precision byte.
    QTest::newRow("12-bit samples") << WithByte(valid, sof + 4, 12);
    // A length of 0xFFFF runs the frame segment past the end of the data.
    QTest::newRow("segment length beyond the end") << WithByte(WithByte(valid, sof + 2, 0xFF), sof + 3, 0xFF);
    QTest::newRow("no quantisation table") << Without(valid, 0xDB);
    QByteArray bogusCodes = valid;
    // Offset 5 skips the marker, the length and the table class/id byte, landing on the 16 code
    // counts. Setting all of them to 0xFF claims far more codes than the code lengths can hold.
    bogusCodes.replace(FindMarker(valid, 0xC4) + 5, 16, QByteArray(16, char(0xFF)));
    QTest::newRow("Huffman table with more codes than it can hold") << bogusCodes;
    // sos + 5 is the first component id in the scan header. The value 9 names no component of the
    // frame.
    QTest::newRow("scan names a missing component") << WithByte(valid, sos + 5, 9);
    QTest::newRow("end marker in the middle of the scan")
        << valid.left(middleOfScan) + QByteArray("\xFF\xD9", 2) + valid.mid(middleOfScan);
    QTest::newRow("zero width") << WithSize(valid, 0, 16);
    QTest::newRow("zero height") << WithSize(valid, 32, 0);
    // This declares a huge size while only 32×16 worth of data follows.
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
    // The whole input must decode first, so each null result below comes from the cut alone.
    QVERIFY(!tk::DecodeJpeg(jpeg).isNull());
    // Every prefix from one byte up to one byte short is tried. The failure message gives the
    // length at which a picture still came out.
    for (qsizetype length = 1; length < jpeg.size(); ++length)
        QVERIFY2(tk::DecodeJpeg(QByteArrayView(jpeg).first(length)).isNull(),
                 qPrintable(QString("cut to %1 of %2 bytes").arg(length).arg(jpeg.size())));
}

// JpegSize reads only the header, and an empty QSize stands for no usable header.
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
    // sof + 9 is the component-count byte, after precision, height and width. A count of 4 must be
    // refused here just as CMYK is refused in decoding.
    QTest::newRow("CMYK-like component count")
        << WithByte(Fixture(), FindMarker(Fixture(), 0xC0) + 9, 4) << QSize();
}

void TestJpeg::headerGivesTheSize() {
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, size);
    QCOMPARE(tk::JpegSize(jpeg), size);
}

QTEST_MAIN(TestJpeg)
#include "tst_jpeg.moc"
