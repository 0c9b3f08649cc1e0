// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// tk::Picture: the image stretched over the control's rect, the parent's background where there
// is no picture, no focus taken, and the photograph decoded once, when it is first painted.
#include "picture.h"

#include "jpeg.h"
#include "jpegfixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QWidget>

using namespace jpegfixture;

namespace {

// Grabs the widget anew on each call, so each check repaints and sees the current state.
QColor PixelOf(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixelColor(x, y);
}

// A window in a colour of its own with a picture of 100 x 40 at (10, 10).
struct PictureWindow {
    // The window fills itself with this colour, which must show wherever the picture draws
    // nothing.
    explicit PictureWindow(const QColor& background) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, background);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(140, 80);
        // As the window's child, the picture is deleted along with it.
        picture = new tk::Picture(&window);
        picture->setGeometry(10, 10, 100, 40);
    }
    QWidget window;
    tk::Picture* picture = nullptr;
};

} // namespace

class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void pictureStretchesImageOverItsRect();
    void pictureWithoutImageShowsParentBackground();
    void pictureTakesNoFocus();
    void pictureDecodesOnceWhenFirstPainted();
    void pictureDamagedPastItsHeaderShowsParentBackground();
};

void TestPicture::pictureStretchesImageOverItsRect() {
    // A 2 x 2 image with one colour per pixel. Stretched to 100 x 40, each pixel becomes a 50 x 20
    // quarter.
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
    // A tolerance of 8 allows for smoothing. (20, 8) lies in the top-left quarter and (80, 32) in
    // the bottom-right one.
    QVERIFY(Near(shown.pixelColor(0, 0), Qt::red, 8));
    QVERIFY(Near(shown.pixelColor(99, 0), Qt::green, 8));
    QVERIFY(Near(shown.pixelColor(0, 39), Qt::blue, 8));
    QVERIFY(Near(shown.pixelColor(99, 39), Qt::yellow, 8));
    QVERIFY(Near(shown.pixelColor(20, 8), Qt::red, 8));
    QVERIFY(Near(shown.pixelColor(80, 32), Qt::yellow, 8));
}

void TestPicture::pictureWithoutImageShowsParentBackground() {
    const QColor background(166, 202, 240);
    PictureWindow fixture(background);
    QWidget& window = fixture.window;
    tk::Picture* picture = fixture.picture;

    QVERIFY(picture->LoadJpeg(Fixture()));
    // The fixture decodes to 32 x 16. Window x 20 (picture x 10) shows red and window x 100
    // (picture x 90) shows blue, within 12 for JPEG loss.
    QCOMPARE(picture->Image().size(), QSize(32, 16));
    QVERIFY(Near(PixelOf(window, 20, 30), kRed, 12));
    QVERIFY(Near(PixelOf(window, 100, 30), kBlue, 12));

    // A damaged picture clears what was shown before.
    QVERIFY(!picture->LoadJpeg(Fixture().left(200)));
    QVERIFY(picture->Image().isNull());
    const QImage shown = window.grab().toImage();
    // The picture's four corners and its centre, in window coordinates, must show the window's
    // colour.
    for (const QPoint& p : {QPoint(10, 10), QPoint(109, 10), QPoint(10, 49), QPoint(109, 49), QPoint(60, 30)})
        QCOMPARE(shown.pixelColor(p), background);
}

void TestPicture::pictureTakesNoFocus() {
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

    // A click must not give the picture focus, and Tab from the edit must not land on it.
    QTest::mouseClick(picture, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QTest::keyClick(&window, Qt::Key_Tab);
    QVERIFY(!picture->hasFocus());
}

// The photograph waits as bytes until the window paints it; then it is decoded, once, and shown
// as an eager decode would have shown it.
void TestPicture::pictureDecodesOnceWhenFirstPainted() {
    PictureWindow fixture(QColor(166, 202, 240));
    QWidget& window = fixture.window;
    tk::Picture* picture = fixture.picture;
    QVERIFY(picture->LoadJpeg(Fixture()));
    // Loading only keeps the bytes, so nothing is decoded yet.
    QVERIFY(!picture->Decoded());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The paint follows exposure, so the check waits for the decode.
    QTRY_VERIFY(picture->Decoded());
    // The cache key identifies the decoded QImage. An equal key after the repaint below means
    // nothing was decoded again.
    const qint64 decoded = picture->Image().cacheKey();
    // The lazy decode must equal a direct DecodeJpeg of the same bytes.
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

void TestPicture::pictureDamagedPastItsHeaderShowsParentBackground() {
    const QColor background(255, 251, 240);
    PictureWindow fixture(background);
    QWidget& window = fixture.window;
    tk::Picture* picture = fixture.picture;
    // Without its last 20 bytes the header is intact, so LoadJpeg succeeds. The damage only shows
    // at the decode.
    QVERIFY(picture->LoadJpeg(Fixture().chopped(20)));
    // This grab is the first paint, which decodes the bytes and leaves a null image.
    const QImage shown = window.grab().toImage();
    QVERIFY(picture->Decoded());
    QVERIFY(picture->Image().isNull());
    for (const QPoint& p : {QPoint(10, 10), QPoint(109, 10), QPoint(10, 49), QPoint(109, 49), QPoint(60, 30)})
        QCOMPARE(shown.pixelColor(p), background);
    // A later paint after the failed decode still shows the background.
    QCOMPARE(window.grab().toImage().pixelColor(60, 30), background);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
