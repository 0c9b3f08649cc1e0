// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

#include "bitbtn.h"
#include "colors.h"
#include "gauge.h"
#include "memo.h"

#include <QImage>

using namespace windowtest;

// The slots run in the order written and share the forms. The tab order test needs the memo still
// hidden, and the help test leaves it shown for the memo tests after it.
class TestUnit1 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartAtTheMenu()); }

    // The window icon is drawn in the build from the icon's one source and compiled in.
    void theWindowIconIsCompiledIn() {
        // Loaded from the Qt resource system. A missing resource gives a null image of size 0x0,
        // so the size check also proves the image is there.
        QCOMPARE(QImage(QStringLiteral(":/icon/tafelflink-128.png")).size(), QSize(128, 128));
        QCOMPARE(QImage(QStringLiteral(":/icon/tafelflink-64.png")).size(), QSize(64, 64));
    }

    void startsWithTheFocusOnEnde() {
        // At start the focus is on the Ende button, the menu is the main form, and no other window
        // is shown.
        QCOMPARE(QApplication::focusWidget(), Form1->BitBtn1);
        QVERIFY(tk::Application::Instance()->MainForm() == Form1);
        for (tk::Form* form : std::initializer_list<tk::Form*>{Form2, Form3, Form4, Form5})
            QVERIFY(!form->isVisible());
    }

    void layout() {
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Zelm-Tafelflink  1.0"));
        QCOMPARE(Form1->pos(), QPoint(182, 127));
        QCOMPARE(Form1->frameGeometry().size(), QSize(582, 553));
        QCOMPARE(Form1->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
        QCOMPARE(Form1->Label1->Caption(), QStringLiteral("Wähle dein Trainingsprogramm"));
        QCOMPARE(Form1->Label1->pos(), QPoint(24, 8));
        // Each menu button's text and geometry; all of them use a 27-pixel bold font.
        const struct {
            QAbstractButton* button;
            const char* text;
            QRect geometry;
        } buttons[] = {{Form1->Button3, "kleiner 1x1-Coach", {24, 64, 297, 73}},
                       {Form1->Button2, "großer 1x1-Coach", {24, 144, 297, 73}},
                       {Form1->Button1, "Quadratzahlen", {24, 224, 297, 73}},
                       {Form1->Button4, "Hilfe", {24, 304, 297, 73}},
                       {Form1->BitBtn1, "&Ende", {24, 440, 297, 65}}};
        for (const auto& b : buttons) {
            QCOMPARE(b.button->text(), QString::fromUtf8(b.text));
            QCOMPARE(b.button->geometry(), b.geometry);
            QCOMPARE(b.button->font().pixelSize(), 27);
            QVERIFY(b.button->font().bold());
        }
        QCOMPARE(Form1->BitBtn1->GetKind(), tk::BitBtn::Kind::Close);
        QCOMPARE(Form1->Memo1->geometry(), QRect(328, 64, 241, 441));
    }

    void tabOrderSkipsTheHiddenMemo() {
        // Starting on Ende, Tab wraps to Button1 and runs down to Ende again. The hidden memo is
        // not in the order.
        Form1->BitBtn1->setFocus();
        const QWidget* expected[] = {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4,
                                     Form1->BitBtn1};
        for (const QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void escapeAndTypedLettersDoNothing() {
        // Neither Escape nor a letter on a menu button closes the menu or opens the drill window
        // of Button2.
        Form1->Button2->setFocus();
        QTest::keyClick(Form1->Button2, Qt::Key_Escape);
        QTest::keyClick(Form1->Button2, Qt::Key_X);
        QVERIFY(Form1->isVisible());
        QVERIFY(!tk::Application::Exiting());
        QVERIFY(!Form3->isVisible());
    }

    void helpShowsTheMemoForGood() {
        QVERIFY(!Form1->Memo1->isVisible());
        // Two clicks and a Space on Hilfe leave the memo shown each time; it never toggles back
        // off.
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        QVERIFY(Form1->Memo1->isVisible());
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        QVERIFY(Form1->Memo1->isVisible());
        QTest::keyClick(Form1->Button4, Qt::Key_Space);
        QVERIFY(Form1->Memo1->isVisible());

        // Now the memo is in the tab order, between "kleiner 1x1-Coach" and "Hilfe".
        Form1->Button3->setFocus();
        QTest::keyClick(Form1->Button3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->Memo1);
        QTest::keyClick(Form1->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->Button4);
    }

    void theMemosTwentySevenLines() {
        const QStringList lines = Form1->Memo1->Lines();
        // The memo has 27 lines; the loops below number them from 1, hence line - 1.
        QCOMPARE(lines.size(), 27);
        QCOMPARE(lines[0], QStringLiteral("Der Zelm-Tafelflink"));
        QCOMPARE(lines[1], QString(29, QLatin1Char('-')));
        QCOMPARE(lines[2], QString());
        QCOMPARE(lines[21], QStringLiteral("Viel Spaß"));
        QCOMPARE(lines[24], QStringLiteral("Velloran"));
        QCOMPARE(lines[25], QString(15, QLatin1Char('-')));
        QCOMPARE(lines[26], QStringLiteral(TAFEL_CONTACT));
        // The lines that end with a blank keep it.
        for (int line : {4, 5, 7, 8, 9, 10, 11, 12, 14, 15, 18, 19})
            QVERIFY2(lines[line - 1].endsWith(QLatin1Char(' ')), qPrintable(lines[line - 1]));
        for (int line : {1, 6, 13, 16, 20, 22, 23, 25})
            QVERIFY2(!lines[line - 1].endsWith(QLatin1Char(' ')), qPrintable(lines[line - 1]));
        QVERIFY(Form1->Memo1->isReadOnly());
    }

    void typingIntoTheMemoChangesNothing() {
        Form1->Memo1->setFocus();
        // The memo is read-only, so the typed letters and Return add nothing. Escape on it does
        // not close the menu.
        QTest::keyClicks(Form1->Memo1, QStringLiteral("Ende e E"));
        QTest::keyClick(Form1->Memo1, Qt::Key_Return);
        QTest::keyClick(Form1->Memo1, Qt::Key_Escape);
        QCOMPARE(Form1->Memo1->Lines().size(), 27);
        QVERIFY(Form1->isVisible());
        QVERIFY(!tk::Application::Exiting());
    }

    void aDrillButtonPreparesItsWindow() {
        // Stale state is planted first, so the click must be what clears the caption, shows the
        // gauge and hides Label6.
        Form4->Label8->SetCaption(QStringLiteral("0:42"));
        Form4->Gauge1->hide();
        Form4->Label6->show();
        QVERIFY(ClickInto(Form1->Button1));
        QVERIFY(Form4->isVisible());
        QCOMPARE(Form4->Label8->Caption(), QString());
        QVERIFY(Form4->Gauge1->isVisible());
        QVERIFY(!Form4->Label6->isVisible());
        // Button1 selects the squares drill and leaves the menu visible.
        QCOMPARE(Results().DrillMode, tafel::DrillModeId::Squares);
        QVERIFY(Form1->isVisible()); // the menu stays open behind it
    }
};

TAFEL_WINDOW_TEST_MAIN(TestUnit1)
#include "tst_unit1.moc"
