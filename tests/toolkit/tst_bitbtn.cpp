// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap button kinds.
#include "controltest.h"

using namespace controltest;
using tk::BitBtn;

class TestBitBtn : public QObject {
    Q_OBJECT

private slots:
    void glyphs_data();
    void glyphs();
    void bitBtnIsNeverDefault();
    void closeKindClosesWindow_data();
    void closeKindClosesWindow();
};

// Only the kinds that have a glyph; Custom has none and is checked at the end of glyphs.
void TestBitBtn::glyphs_data() {
    QTest::addColumn<BitBtn::Kind>("kind");
    QTest::newRow("OK") << BitBtn::Kind::OK;
    QTest::newRow("Close") << BitBtn::Kind::Close;
}

void TestBitBtn::glyphs() {
    QFETCH(BitBtn::Kind, kind);
    BitBtn button(kind);
    QCOMPARE(button.GetKind(), kind);
    QCOMPARE(button.iconSize(), QSize(18, 18));
    const QIcon icon = button.icon();
    QVERIFY(!icon.isNull());
    // Every button of a kind shares one drawing of its glyph.
    QCOMPARE(BitBtn(kind).icon().cacheKey(), icon.cacheKey());
    // At pixel ratios 1 and 2 the pixmap must be 18×18 or 36×36. The normal glyph must hold at
    // least one visible pixel with saturation above 100, and every visible pixel of the disabled
    // glyph must stay below 16, so it reads as grey.
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage normal = icon.pixmap(QSize(18, 18), ratio, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(18, 18), ratio, QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(18, 18) * ratio);
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY(normal != disabled);
        bool coloured = false;
        for (int y = 0; y < normal.height(); ++y) {
            for (int x = 0; x < normal.width(); ++x) {
                const QColor n = normal.pixelColor(x, y);
                const QColor d = disabled.pixelColor(x, y);
                coloured = coloured || (n.alpha() > 0 && n.saturation() > 100);
                if (d.alpha() > 0)
                    QVERIFY(d.saturation() < 16);
            }
        }
        QVERIFY(coloured);
    }
    QVERIFY(BitBtn(BitBtn::Kind::Custom).icon().isNull());
}

// Even with a parent window, neither autoDefault nor default may be set on the button.
void TestBitBtn::bitBtnIsNeverDefault() {
    QWidget window;
    BitBtn button(BitBtn::Kind::Close, &window);
    QVERIFY(!button.autoDefault());
    QVERIFY(!button.isDefault());
}

void TestBitBtn::closeKindClosesWindow_data() {
    QTest::addColumn<BitBtn::Kind>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Close, mouse") << BitBtn::Kind::Close << "mouse" << true;
    QTest::newRow("Close, Space") << BitBtn::Kind::Close << "space" << true;
    // The window's layer clicks from code for Enter and access keys.
    QTest::newRow("Close, click()") << BitBtn::Kind::Close << "click" << true;
    QTest::newRow("OK, mouse") << BitBtn::Kind::OK << "mouse" << false;
    QTest::newRow("OK, Space") << BitBtn::Kind::OK << "space" << false;
    QTest::newRow("Custom, mouse") << BitBtn::Kind::Custom << "mouse" << false;
}

// The button sits in a panel, not straight in the window, so closing must reach the top-level
// window and not just the parent; the second button gives focus another place to go. The slot that
// records visibleInHandler is connected after the button is made, yet must still find the window
// visible, so the close comes after the click's other slots.
void TestBitBtn::closeKindClosesWindow() {
    QFETCH(BitBtn::Kind, kind);
    QFETCH(QString, input);
    QFETCH(bool, closes);
    QWidget window;
    window.resize(400, 200);
    QFrame panel(&window);
    panel.setGeometry(10, 10, 380, 180);
    BitBtn button(kind, &panel);
    button.setText("&Ende");
    button.setGeometry(8, 8, 297, 65);
    QPushButton other("other", &window);
    other.setGeometry(10, 150, 80, 30);
    bool visibleInHandler = false;
    connect(&button, &QAbstractButton::clicked, &window, [&] { visibleInHandler = window.isVisible(); });
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Space acts only on the focused button; QTRY_VERIFY waits because focus arrives through the
    // event loop after the window is shown.
    if (input == "space") {
        button.setFocus();
        QTRY_VERIFY(button.hasFocus());
        QTest::keyClick(&button, Qt::Key_Space);
    } else if (input == "click") {
        button.click();
    } else {
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    // Each input gives exactly one click, and only the Close kind leaves the window hidden.
    QCOMPARE(clicks.count(), 1);
    QVERIFY(visibleInHandler);
    QCOMPARE(window.isVisible(), !closes);
}

TAFEL_CONTROL_TEST_MAIN(TestBitBtn)
#include "tst_bitbtn.moc"
