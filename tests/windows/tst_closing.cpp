// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Each way of ending the program; ctest runs every function in a process of its own.
#include "windowtest.h"

#include "bitbtn.h"
#include "memo.h"

using namespace windowtest;

class TestClosing : public WindowTest {
    Q_OBJECT

    static void VerifyEnded() {
        QVERIFY(tk::Application::Exiting());
        for (tk::Form* form : std::initializer_list<tk::Form*>{Form1, Form2, Form3, Form4, Form5})
            QVERIFY(!form->isVisible());
    }

    // Runs the program's message loop until the program ends; fails if it does not end in time.
    static int RunLoop() {
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        failsafe.start(10000);
        return QApplication::exec();
    }

private slots:
    void init() { QVERIFY(StartAtTheMenu()); }

    void closeByEnde() {
        QTimer::singleShot(0, [] { QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton); });
        QCOMPARE(RunLoop(), 0);
        VerifyEnded();
    }

    void closeByEnterAtStart() {
        QCOMPARE(QApplication::focusWidget(), Form1->BitBtn1);
        QTimer::singleShot(0, [] { QTest::keyClick(Form1->BitBtn1, Qt::Key_Return); });
        QCOMPARE(RunLoop(), 0);
        VerifyEnded();
    }

    void closeByAccessKey() {
        // Not from the memo without Alt: it takes typed characters.
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        Form1->Memo1->setFocus();
        QTest::keyClick(Form1->Memo1, Qt::Key_E);
        QVERIFY(!tk::Application::Exiting());
        // From a button without Alt, and with Alt from anywhere.
        Form1->Button2->setFocus();
        QTest::keyClick(Form1->Button2, Qt::Key_E);
        VerifyEnded();
    }

    void closeByAltAccessKeyFromTheMemo() {
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        Form1->Memo1->setFocus();
        QTest::keyClick(Form1->Memo1, Qt::Key_E, Qt::AltModifier);
        VerifyEnded();
    }

    void closeByFrameWhileCounting() {
        QTest::mouseClick(Form1->Button3, Qt::LeftButton);
        Type(Form2, Expected(Form2));
        Form2->Timer1->setInterval(10); // the countdown runs out within the loop unless ended first
        QTimer::singleShot(100, [] { Form1->close(); });
        QCOMPARE(RunLoop(), 0);
        VerifyEnded();
        QVERIFY(boxes.seen.empty()); // no "Time over!" and no evaluation
        Tick(Form2, 61);
        QVERIFY(boxes.seen.empty());
        QVERIFY(!Form5->isVisible());
    }

    void closeInsideTimeOverBox() {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        boxes.whileOpen = [](tk::MessageBox*) { Form1->close(); };
        Tick(Form4, 61);
        QCOMPARE(boxes.seen.size(), std::size_t{1});
        VerifyEnded();
        QVERIFY(Form4->Edit1->isVisibleTo(Form4)); // the end of the drill did not go on
    }
};

TAFEL_WINDOW_TEST_MAIN(TestClosing)
#include "tst_closing.moc"
