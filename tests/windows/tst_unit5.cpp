// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

#include "bitbtn.h"

#include <QFrame>

using namespace windowtest;

// The slots run in order on one shared evaluation window. Several expect what the test before them
// left, such as Label11 keeping its text after a graded drill.
class TestUnit5 : public WindowTest {
    Q_OBJECT

    // A drill in the small times table window with the given answers, ended by its back button.
    static void Drill(int right, int wrong) {
        // Starts the small times table drill. Right answers are typed as the expected value, and
        // wrong ones as "0".
        QVERIFY(ClickInto(Form1->Button3));
        for (int i = 0; i < right; ++i)
            Type(Form2, Expected(Form2));
        for (int i = 0; i < wrong; ++i)
            Type(Form2, QStringLiteral("0"));
        // The back button ends the drill: the evaluation is shown and the drill window is hidden.
        QVERIFY(ClickInto(Form2->BitBtn1));
        QVERIFY(Form5->isVisible());
        QVERIFY(!Form2->isVisible());
    }

    // Task count, right, wrong and rate, in that order.
    static QStringList Panel() {
        return {Form5->Label3->Caption(), Form5->Label5->Caption(), Form5->Label7->Caption(),
                Form5->Label9->Caption()};
    }

private slots:
    void initTestCase() { QVERIFY(StartAtTheMenu()); }

    void createdWithZeros() {
        // Before any drill every value shows "0" and both grade labels are empty.
        QCOMPARE(Panel(), QStringList({"0", "0", "0", "0"}));
        QCOMPARE(Form5->Label10->Caption(), QString());
        QCOMPARE(Form5->Label11->Caption(), QString());
    }

    void layout() {
        QCOMPARE(Form5->windowTitle(), QStringLiteral("Zelm-Tafelflink 1.0 - AUSWERTUNG"));
        QCOMPARE(Form5->pos(), QPoint(184, 127));
        QCOMPARE(Form5->frameGeometry().size(), QSize(636, 327));
        QCOMPARE(Form5->Label1->Caption(), QStringLiteral("Dein Ergebnis:"));
        QCOMPARE(Form5->Panel1->geometry(), QRect(8, 64, 289, 161));
        QCOMPARE(Form5->Label2->parentWidget(), Form5->Panel1);
        QCOMPARE(Form5->Label2->Caption(), QStringLiteral("# Aufgaben:"));
        // Label6 is looked up by its object name instead of a member.
        QCOMPARE(Form5->findChild<tk::Label*>("Label6")->Caption(), QStringLiteral("falsch:"));
        QCOMPARE(Form5->Label8->Caption(), QStringLiteral("Quote:"));
        QCOMPARE(Form5->BitBtn1->geometry(), QRect(8, 240, 609, 49));
        QCOMPARE(Form5->BitBtn1->GetKind(), tk::BitBtn::Kind::Close);
        // The four value labels share the left edge 155.
        for (tk::Label* value : {Form5->Label3, Form5->Label5, Form5->Label7, Form5->Label9})
            QCOMPARE(value->x(), 155);
        QCOMPARE(Form5->Label10->pos(), QPoint(314, 64));
        QCOMPARE(Form5->Label10->font().pixelSize(), 120);
    }

    void aFirstDrillWithoutAnswers() {
        Drill(0, 0);
        QCOMPARE(Panel(), QStringList({"0", "0", "0", "0"}));
        // No answers: the grade is "-", and Label11 stays empty because no graded drill has come
        // before.
        QCOMPARE(Form5->Label10->Caption(), QStringLiteral("-"));
        QCOMPARE(Form5->Label11->Caption(), QString());
        QCOMPARE(QApplication::focusWidget(), Form5->BitBtn1);
    }

    void twoRightOneWrong() {
        Drill(2, 1);
        // Three tasks, two right and one wrong.
        QCOMPARE(Panel(), QStringList({"3", "2", "1", "66.70 %"}));
        QCOMPARE(Form5->Label10->Caption(), QStringLiteral("6"));
        QCOMPARE(Form5->Label11->Caption(), QStringLiteral("(Deine Note)"));
    }

    void aDrillWithoutAnswersAfterAGradedOne() {
        Drill(0, 0);
        QCOMPARE(Form5->Label10->Caption(), QStringLiteral("-"));
        QCOMPARE(Form5->Label11->Caption(), QStringLiteral("(Deine Note)"));
    }

    void longTextsWidenToTheRight() {
        const int gradeLeft = Form5->Label10->x();
        // 36 right answers give "1/2" and "100.00 %". The labels grow to the right, keeping their
        // left edges.
        Drill(36, 0);
        QCOMPARE(Form5->Label10->Caption(), QStringLiteral("1/2"));
        QCOMPARE(Form5->Label9->Caption(), QStringLiteral("100.00 %"));
        QCOMPARE(Form5->Label10->x(), gradeLeft);
        QCOMPARE(Form5->Label9->x(), 155);
        QVERIFY(Form5->Label9->width() > Form5->Label5->width());
    }

    void closingKeysAndClicks_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        // Return, keypad Enter and Space press the focused button, while Escape and Z leave the
        // evaluation open.
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Z") << int(Qt::Key_Z) << false;
    }

    void closingKeysAndClicks() {
        QFETCH(int, key);
        QFETCH(bool, closes);
        // Closes the window left from the row before, so each row starts with Drill showing it
        // anew.
        Form5->close();
        Drill(1, 0);
        QCOMPARE(QApplication::focusWidget(), Form5->BitBtn1);
        QTest::keyClick(Form5->BitBtn1, static_cast<Qt::Key>(key));
        QCOMPARE(Form5->isVisible(), !closes);
        QCOMPARE(Panel()[0], QStringLiteral("1")); // nothing is reset on closing
    }

    // Both the button and closing the window hide the evaluation, and the menu stays shown.
    void clickAndCloseBox() {
        Drill(1, 1);
        QTest::mouseClick(Form5->BitBtn1, Qt::LeftButton);
        QVERIFY(!Form5->isVisible());
        Drill(1, 1);
        Form5->close();
        QVERIFY(!Form5->isVisible());
        QVERIFY(Form1->isVisible());
    }

    void comesBackWhereItWas() {
        Drill(0, 0);
        // The position is kept over the hide and the next show.
        Form5->move(300, 200);
        QTest::mouseClick(Form5->BitBtn1, Qt::LeftButton);
        Drill(0, 0);
        QCOMPARE(Form5->pos(), QPoint(300, 200));
    }

    void clickedWhileANewDrillRuns() {
        Drill(1, 0);
        QVERIFY(ClickInto(Form1->Button3)); // Form5 stays open behind
        QVERIFY(Form5->isVisible());
        Type(Form2, Expected(Form2));
        Type(Form2, Expected(Form2));
        Type(Form2, QStringLiteral("1"));
        // Clicking into the evaluation while the drill runs shows the running counts: 3 answers, 2
        // right and 1 wrong.
        QVERIFY(ClickInto(Form5->Label1));
        QCOMPARE(tk::Application::Instance()->ActiveForm(), static_cast<tk::Form*>(Form5));
        QCOMPARE(Panel(), QStringList({"3", "2", "1", "66.70 %"}));
        QVERIFY(Form2->Timer1->isActive()); // the drill goes on

        // The drill then ends while the evaluation is the active window: it shows the final results.
        Type(Form2, QStringLiteral("1"));
        // Tick checks the timer before each of the 61 events. The drill ends with the fourth
        // answer counted, and the open evaluation shows the final counts.
        QVERIFY(Tick(Form2, 61));
        QCOMPARE(Panel(), QStringList({"4", "2", "2", "50.00 %"}));
        QCOMPARE(boxes.seen.back().text, QStringLiteral("Time over!"));
    }
};

TAFEL_WINDOW_TEST_MAIN(TestUnit5)
#include "tst_unit5.moc"
