// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The font substitutes and the label text measured like the layout.
#include "controltest.h"

using namespace controltest;

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void makeFontHasCharacterHeight_data();
    void makeFontHasCharacterHeight();
    void substitutesResolveByName();
    void labelTextMeasuresLikeTheLayout();
};

void TestFonts::makeFontHasCharacterHeight_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("Verdana 21") << "Verdana" << 21 << false << false;
    QTest::newRow("Verdana 48 bold italic") << "Verdana" << 48 << true << true;
    QTest::newRow("MS Sans Serif 11") << "MS Sans Serif" << 11 << false << false;
    QTest::newRow("Wingdings 2 32 bold") << "Wingdings 2" << 32 << true << false;
}

void TestFonts::makeFontHasCharacterHeight() {
    QFETCH(QString, family);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const QFont font = tk::MakeFont(family, height, bold, italic);
    const QFontInfo info(font);
    QCOMPARE(info.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(info.pixelSize(), height);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
}

void TestFonts::substitutesResolveByName() {
    for (const QString family : {"Verdana", "MS Sans Serif", "Wingdings 2"}) {
        QVERIFY(QFont::substitutes(family).contains("DejaVu Sans", Qt::CaseInsensitive));
        QCOMPARE(QFontInfo(QFont(family)).family(), QStringLiteral("DejaVu Sans"));
    }
}

void TestFonts::labelTextMeasuresLikeTheLayout() {
    // The layouts were measured in Verdana: "# Aufgaben:" at 21 px is 133 x 25 there. DejaVu Sans
    // is 25 high too, or 24 where FreeType 2.14 (Debian testing) gives it an ascent of 19.48 px
    // instead of 19.5, which Qt rounds down.
    const QFontMetrics metrics(tk::MakeFont("Verdana", 21));
    QVERIFY2(metrics.height() >= 24 && metrics.height() <= 25, qPrintable(QString::number(metrics.height())));
    const int width = metrics.horizontalAdvance("# Aufgaben:");
    QVERIFY2(width >= 128 && width <= 138, qPrintable(QString::number(width)));
}

TAFEL_CONTROL_TEST_MAIN(TestFonts)
#include "tst_fonts.moc"
