// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The memo.
#include "controltest.h"

using namespace controltest;
using tk::Memo;

class TestMemo : public QObject {
    Q_OBJECT

private slots:
    void memoKeepsLines();
    void memoWithoutLines();
    void memoLooks();
    void memoWrapsWithoutScrollBars();
    void memoIgnoresTyping();
    void tabLeavesMemo();
    void memoLaysOutItsTextWhenFirstShown();
};

namespace {

// Builds 27 lines of the kinds a memo must keep exactly: an empty line where i % 7 == 3 (i = 3,
// 10, 17, 24), a line with a trailing blank for other even i, and one with umlauts and ß for other
// odd i.
QStringList HelpLikeLines() {
    QStringList lines;
    for (int i = 1; i <= 27; ++i) {
        if (i % 7 == 3)
            lines << QString();
        else if (i % 2 == 0)
            lines << QStringLiteral("Zeile %1 endet mit Blank ").arg(i);
        else
            lines << QStringLiteral("Zeile %1 mit Umlauten äöüß").arg(i);
    }
    // Index 25 is the line for i = 26, which becomes two blanks only.
    lines[25] = QStringLiteral("  ");
    return lines;
}

} // namespace

void TestMemo::memoKeepsLines() {
    Memo memo;
    const QStringList lines = HelpLikeLines();
    memo.SetLines(lines);
    // The round trip must give back every line unchanged, including the trailing blanks, the empty
    // lines and the blank-only line.
    QCOMPARE(memo.Lines(), lines);
    QCOMPARE(memo.Lines().size(), 27);
    // Index 3 is i = 4, an even line, so its trailing blank must survive.
    QCOMPARE(memo.Lines().at(3), QStringLiteral("Zeile 4 endet mit Blank "));

    // With two empty lines at the end, all three entries must come back.
    const QStringList endsEmpty{"erste", "", ""};
    memo.SetLines(endsEmpty);
    QCOMPARE(memo.Lines(), endsEmpty);
}

void TestMemo::memoWithoutLines() {
    Memo memo;
    QCOMPARE(memo.Lines(), QStringList());
    memo.SetLines({"x"});
    // An empty list set after a non-empty one must clear the lines, not leave the old line or one
    // empty line.
    memo.SetLines({});
    QCOMPARE(memo.Lines(), QStringList());
}

void TestMemo::memoLooks() {
    Memo memo;
    memo.resize(241, 441);
    QVERIFY(memo.isReadOnly());
    QCOMPARE(memo.frameWidth(), 2);
    QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Etched: the outer edge dark at top and left, light at bottom and right; the inner one the
    // other way round.
    const QImage image = Grab(memo);
    // The frame's colours come from the palette's Dark and Light roles, and they must differ for
    // the ring checks below to mean anything.
    const QRgb dark = memo.palette().color(QPalette::Dark).rgb();
    const QRgb light = memo.palette().color(QPalette::Light).rgb();
    QVERIFY(dark != light);
    const int w = image.width();
    const int h = image.height();
    // Rows and columns 0, w - 1 and h - 1 form the outer ring, and 1, w - 2 and h - 2 the inner
    // one. Each is sampled mid-side to miss the corners.
    QCOMPARE(image.pixel(w / 2, 0), dark);
    QCOMPARE(image.pixel(0, h / 2), dark);
    QCOMPARE(image.pixel(w / 2, h - 1), light);
    QCOMPARE(image.pixel(w - 1, h / 2), light);
    QCOMPARE(image.pixel(w / 2, 1), light);
    QCOMPARE(image.pixel(1, h / 2), light);
    QCOMPARE(image.pixel(w / 2, h - 2), dark);
    QCOMPARE(image.pixel(w - 2, h / 2), dark);
    QCOMPARE(image.pixel(w / 2, h / 2), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(2, 2), qRgb(255, 255, 255));

    // Only a small padding between the frame and the text: "|" starts its line and its stroke
    // reaches up to the line's top.
    memo.setFont(tk::MakeFont("Verdana", 13));
    memo.SetLines({"|"});
    const QImage text = Grab(memo);
    QRect ink;
    // Scans only inside the 2 px frame, uniting each dark pixel (grey below 128) into one bounding
    // rect of the ink.
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            if (qGray(text.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!ink.isEmpty());
    // Ink within 7 px of the grab's edge leaves at most 5 px between the 2 px frame and the
    // stroke.
    QVERIFY2(ink.left() <= 7 && ink.top() <= 7,
             qPrintable(QStringLiteral("text starts at %1, %2").arg(ink.left()).arg(ink.top())));
}

void TestMemo::memoWrapsWithoutScrollBars() {
    QWidget window;
    Memo memo(&window);
    memo.setFont(tk::MakeFont("Verdana", 13));
    // At 241 px wide, 12 repeats of the sentence cannot fit on one line. The 200 short lines below
    // are more than 441 px can show.
    memo.setGeometry(8, 8, 241, 441);
    QStringList lines{QStringLiteral("ein sehr langer Satz ").repeated(12)};
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    memo.SetLines(lines);
    window.show();
    // The text is laid out only once the memo is shown, so the wrap is checked after exposure.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QTextBlock first = memo.document()->firstBlock();
    // More than one layout line in the first block means the long line wrapped instead of running
    // past the edge.
    QVERIFY(first.layout()->lineCount() > 1);
    QVERIFY(!memo.verticalScrollBar()->isVisible());
    QVERIFY(!memo.horizontalScrollBar()->isVisible());
    QCOMPARE(memo.Lines(), lines);
}

void TestMemo::memoIgnoresTyping() {
    KeyWindow window;
    Memo memo(&window);
    memo.setGeometry(0, 0, 241, 100);
    QStringList lines{"Der Text ", "", "bleibt."};
    // The 50 extra lines let the view scroll, so any key that moved it would show in the scroll
    // bar check below.
    for (int i = 0; i < 50; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    memo.SetLines(lines);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    memo.setFocus();
    QTRY_VERIFY(memo.hasFocus());
    // Letters, a blank, the editing keys, and the cut and paste shortcuts must all leave the lines
    // and the scroll position as they were.
    QTest::keyClicks(&memo, "abc E");
    QTest::keyClick(&memo, Qt::Key_Space);
    for (const auto key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&memo, key);
    QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo.Lines(), lines);
    QCOMPARE(memo.verticalScrollBar()->value(), 0);
    // Typed characters stay in the memo; a key with Alt goes on to the window's access keys.
    QVERIFY(!window.keys.contains(Qt::Key_E));
    QVERIFY(!window.keys.contains(Qt::Key_Space));
    QTest::keyClick(&memo, Qt::Key_E, Qt::AltModifier);
    QVERIFY(window.keys.contains(Qt::Key_E));
}

void TestMemo::tabLeavesMemo() {
    QWidget window;
    Memo memo(&window);
    memo.setGeometry(0, 0, 241, 200);
    QPushButton after("Hilfe", &window);
    after.setGeometry(0, 210, 100, 30);
    after.setFocusPolicy(Qt::StrongFocus);
    // The button follows the memo in the tab order, so Tab must move focus there rather than be
    // taken as text.
    QWidget::setTabOrder(&memo, &after);
    memo.SetLines({"Text"});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    memo.setFocus();
    QTRY_VERIFY(memo.hasFocus());
    QTest::keyClick(&memo, Qt::Key_Tab);
    QTRY_VERIFY(after.hasFocus());
    QCOMPARE(memo.Lines(), QStringList{"Text"});
}

// A memo hidden from the start lays out nothing until it is first shown; then its text stands
// in its own font, as if it had been laid out at once.
void TestMemo::memoLaysOutItsTextWhenFirstShown() {
    QWidget window;
    // The window's font differs from the memo's, so a layout in the inherited font would show in
    // the checks below.
    window.setFont(tk::MakeFont("MS Sans Serif", 11));
    window.resize(260, 460);
    Memo memo(&window);
    memo.setGeometry(8, 8, 241, 441);
    const QFont font = tk::MakeFont("Verdana", 13);
    memo.setFont(font);
    const QStringList lines = HelpLikeLines();
    memo.SetLines(lines);
    memo.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // While the memo is hidden its document stays empty, yet Lines still returns what was set.
    QVERIFY(memo.document()->isEmpty());
    QCOMPARE(memo.Lines(), lines);

    memo.show();
    // Once the memo is shown there is one block per line (27), in the memo's own Verdana font.
    QCOMPARE(memo.document()->blockCount(), lines.size());
    QCOMPARE(memo.document()->defaultFont(), font);
    QCOMPARE(memo.Lines(), lines);
    const QImage shown = Grab(memo);
    QVERIFY(shown.pixel(2, 2) == qRgb(255, 255, 255));

    // Lines set on a shown memo are laid out at once, and look the same.
    memo.SetLines({"neu"});
    QCOMPARE(memo.document()->toPlainText(), QStringLiteral("neu"));
    memo.SetLines(lines);
    // Setting the lines again on the shown memo must give a grab equal, pixel for pixel, to the
    // one taken after the deferred layout.
    QCOMPARE(Grab(memo), shown);
}

TAFEL_CONTROL_TEST_MAIN(TestMemo)
#include "tst_memo.moc"
