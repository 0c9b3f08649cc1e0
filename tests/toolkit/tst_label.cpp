// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The self-sizing opaque label.
#include "controltest.h"

using namespace controltest;
using tk::Label;

class TestLabel : public QObject {
    Q_OBJECT

private slots:
    void labelSizesToText_data();
    void labelSizesToText();
    void emptyCaptionTakesBlankSize();
    void labelKeepsItsEdge_data();
    void labelKeepsItsEdge();
    void labelInAWindowNotShownYetFitsWhenShown();
    void edgeComesFromGeometry();
    void shownLabelRefitsAfterSetGeometry();
    void labelRefitsOnFontChange();
    void symbolFont_data();
    void symbolFont();
    void labelIsOpaque();
    void labelDrawsTextFromItsTopLeft();
};

// Doubled inner blanks and a trailing blank must count in the width rather than be trimmed.
void TestLabel::labelSizesToText_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::newRow("heading") << "Wähle dein Trainingsprogramm" << 29 << true;
    QTest::newRow("grade") << "1/2" << 120 << true;
    QTest::newRow("rate") << "100,00 %" << 21 << true;
    QTest::newRow("inner blanks") << "a  b" << 21 << false;
    QTest::newRow("trailing blank") << "x " << 21 << false;
}

// The 3×3 geometry is replaced by the caption's advance and the font height while the top-left
// stays at (10, 20). The size hint reports that same size.
void TestLabel::labelSizesToText() {
    QFETCH(QString, caption);
    QFETCH(int, height);
    QFETCH(bool, bold);
    Label label;
    label.setFont(tk::MakeFont("Verdana", height, bold));
    label.setGeometry(10, 20, 3, 3);
    label.SetCaption(caption);
    const QFontMetrics metrics(label.font());
    QCOMPARE(label.size(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
    QCOMPARE(label.pos(), QPoint(10, 20));
    QCOMPARE(label.text(), caption);
    QCOMPARE(label.Caption(), caption);
    QCOMPARE(label.sizeHint(), label.size());
    QVERIFY(!label.wordWrap());
}

// An empty caption measures as one blank, both on a new label and after a caption is cleared.
void TestLabel::emptyCaptionTakesBlankSize() {
    Label label;
    label.setFont(tk::MakeFont("Verdana", 21));
    const QFontMetrics metrics(label.font());
    const QSize blank(metrics.horizontalAdvance(' '), metrics.height());
    QCOMPARE(label.size(), blank);
    label.SetCaption("Quote:");
    QVERIFY(label.width() > blank.width());
    label.SetCaption(QString());
    QCOMPARE(label.size(), blank);
}

void TestLabel::labelKeepsItsEdge_data() {
    QTest::addColumn<Label::Justification>("justification");
    QTest::newRow("left") << Label::Justification::Left;
    QTest::newRow("right") << Label::Justification::Right;
}

// The window is shown first, so every caption resizes the label at once. A right-justified label
// keeps its right edge at 92 + 16 = 108 while its width changes.
void TestLabel::labelKeepsItsEdge() {
    QFETCH(Label::Justification, justification);
    QWidget window;
    window.show(); // labels measure their text once their window exists
    Label label(&window);
    label.setFont(tk::MakeFont("Verdana", 27, true));
    label.SetJustification(justification);
    label.setGeometry(92, 160, 16, 33);
    const QFontMetrics metrics(label.font());
    // These captions grow and shrink in turn, so the kept edge is tested in both directions.
    for (const QString caption : {"7", "10", "1/2", "3"}) {
        label.SetCaption(caption);
        QCOMPARE(label.width(), metrics.horizontalAdvance(caption));
        if (justification == Label::Justification::Left)
            QCOMPARE(label.x(), 92);
        else
            QCOMPARE(Right(label), 108);
        QCOMPARE(label.y(), 160);
    }
}

// The caption is set while the window is hidden, and the fit happens on show. It still keeps the
// right edge 108 taken from the geometry given earlier.
void TestLabel::labelInAWindowNotShownYetFitsWhenShown() {
    QWidget window;
    Label label(&window);
    label.setFont(tk::MakeFont("Verdana", 27, true));
    label.SetJustification(Label::Justification::Right);
    label.setGeometry(92, 160, 16, 33);
    label.SetCaption("10");
    window.show();
    QCOMPARE(label.size(),
             QSize(QFontMetrics(label.font()).horizontalAdvance("10"), QFontMetrics(label.font()).height()));
    QCOMPARE(Right(label), 108);
}

// The kept edge follows the last move or setGeometry. After move(200, 10) it is 200 plus the width
// of "7". After setGeometry(150, 40, 33, 33) it is 150 + 33 = 183.
void TestLabel::edgeComesFromGeometry() {
    QWidget window;
    window.show(); // labels measure their text once their window exists
    Label label(&window);
    label.setFont(tk::MakeFont("Verdana", 27, true));
    label.SetJustification(Label::Justification::Right);
    label.SetCaption("7");
    const int width7 = label.width();
    label.move(200, 10);
    label.SetCaption("10");
    QCOMPARE(Right(label), 200 + width7);
    label.setGeometry(150, 40, 33, 33);
    label.SetCaption("4");
    QCOMPARE(Right(label), 183);
    QCOMPARE(label.y(), 40);
}

// Once the window is exposed, a later setGeometry is refitted to the text. The left label keeps x
// = 61, and the right one keeps its right edge at 61 + 76 = 137.
void TestLabel::shownLabelRefitsAfterSetGeometry() {
    QWidget window;
    window.resize(400, 200);
    Label left(&window);
    Label right(&window);
    right.SetJustification(Label::Justification::Right);
    for (Label* label : {&left, &right}) {
        label->setFont(tk::MakeFont("Verdana", 21));
        label->SetCaption("richtig:");
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize text = left.size();
    left.setGeometry(61, 40, 300, 60);
    right.setGeometry(61, 80, 76, 25);
    QCOMPARE(left.geometry(), QRect(QPoint(61, 40), text));
    QCOMPARE(right.size(), text);
    QCOMPARE(Right(right), 137);
}

// The right edge 100 + 20 = 120 must survive a font change, which resizes the label to the new
// font's metrics.
void TestLabel::labelRefitsOnFontChange() {
    QWidget window;
    window.show(); // labels measure their text once their window exists
    Label label(&window);
    label.SetJustification(Label::Justification::Right);
    label.setFont(tk::MakeFont("Verdana", 21));
    label.setGeometry(100, 10, 20, 25);
    label.SetCaption("123");
    QCOMPARE(Right(label), 120);
    label.setFont(tk::MakeFont("Verdana", 48, true, true));
    const QFontMetrics metrics(label.font());
    QCOMPARE(label.size(), QSize(metrics.horizontalAdvance("123"), metrics.height()));
    QCOMPARE(Right(label), 120);
}

// With the symbol font on, "P" and "O" show as a tick and a cross, and other letters pass through
// unchanged. Caption always keeps what was set.
void TestLabel::symbolFont_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tick") << "P" << QString(QChar(0x2714));
    QTest::newRow("cross") << "O" << QString(QChar(0x2718));
    QTest::newRow("other letter") << "A"
                                  << "A";
}

void TestLabel::symbolFont() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    Label label;
    label.setFont(tk::MakeFont("Wingdings 2", 32, true));
    label.SetSymbolFont(true);
    label.SetCaption(caption);
    QCOMPARE(label.Caption(), caption);
    QCOMPARE(label.text(), shown);
    const QFontMetrics metrics(label.font());
    // The font must contain the shown glyph, or the width compared next would come from another
    // font.
    QVERIFY(metrics.inFont(shown.at(0)));
    QCOMPARE(label.size(), QSize(metrics.horizontalAdvance(shown), metrics.height()));

    // Turning the mapping off shows the caption itself again and resizes to it.
    label.SetSymbolFont(false);
    QCOMPARE(label.text(), caption);
    QCOMPARE(label.width(), metrics.horizontalAdvance(caption));
}

// The window is painted MoneyGreen, so only pixels the label paints differ from it.
void TestLabel::labelIsOpaque() {
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, MoneyGreen);
    window.setPalette(palette);
    window.resize(200, 100);
    Label label(&window);
    window.show(); // labels measure their text once their window exists
    label.setFont(tk::MakeFont("Verdana", 32, true));
    label.move(10, 10);
    label.SetCaption("-");

    // The bottom-left corner lies below the hyphen: there only the background shows.
    const QPoint corner(label.x(), label.y() + label.height() - 1);
    QCOMPARE(Grab(window).pixelColor(corner), MoneyGreen);
    label.SetColor(Qt::blue);
    label.SetFontColor(Qt::white);
    const QImage image = Grab(window);
    QCOMPARE(image.pixelColor(corner), QColor(Qt::blue));
    QVERIFY(CountText(image, label.geometry(), Qt::blue, Qt::white) > 0);
    // The pixel just right of the label is window again, so the label paints nothing outside its
    // own rectangle.
    QCOMPARE(image.pixelColor(label.x() + label.width(), corner.y()), MoneyGreen);
}

// The text is drawn with its baseline at the font's ascent from the top-left, with no padding. The
// reference image must match the grab pixel for pixel.
void TestLabel::labelDrawsTextFromItsTopLeft() {
    Label label;
    label.setFont(tk::MakeFont("Verdana", 21, true));
    label.SetColor(Qt::white);
    label.SetFontColor(Qt::black);
    label.SetCaption("Quote:");
    QImage expected(label.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setFont(label.font());
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, QFontMetrics(label.font()).ascent()), "Quote:");
    }
    QCOMPARE(Grab(label), expected);
}

TAFEL_CONTROL_TEST_MAIN(TestLabel)
#include "tst_label.moc"
