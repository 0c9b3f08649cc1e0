// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

#include "bitbtn.h"
#include "gauge.h"

#include <QLocale>

#include <clocale>

using namespace windowtest;

// The program under a German locale: the rate takes the system's decimal separator and nothing
// else changes, although the C library's locale is German too (QApplication sets it from the
// environment).
class TestLocale : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QByteArray(std::setlocale(LC_NUMERIC, nullptr)).startsWith("de_DE"),
                 "de_DE.UTF-8 is not generated on this machine (scripts/test.sh generates it)");
        QCOMPARE(std::localeconv()->decimal_point, ",");
        QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
        SlowDownTimers();
        Form1->ShowForm();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void aDrillReadsAsUnderAnyOtherLocaleButTheRate() {
        QVERIFY(ClickInto(Form1->Button3));
        QCOMPARE(Form2->Label2->Caption(), QString::number(Form2->Engine().Factor1()));
        Type(Form2, Expected(Form2));
        Type(Form2, "+" + Expected(Form2));
        Type(Form2, QStringLiteral("1000"));
        // A German-looking number is no whole number; the message is not translated.
        TypeText(Form2->Edit1, QStringLiteral("1,5"));
        QTest::keyClick(Form2->Edit1, Qt::Key_Return);
        QCOMPARE(boxes.seen.back().text, QStringLiteral("'1,5' is not a valid integer value."));
        Form2->Edit1->clear();
        QVERIFY(Tick(Form2));
        QCOMPARE(Form2->Label8->Caption(), QStringLiteral("1:00"));
        QCOMPARE(Form2->Gauge1->Progress(), 98);
        QVERIFY(Tick(Form2, 60));
        QCOMPARE(boxes.seen.back().text, QStringLiteral("Time over!"));

        QVERIFY(Form5->isVisible());
        QCOMPARE(Form5->Label3->Caption(), QStringLiteral("3"));
        QCOMPARE(Form5->Label5->Caption(), QStringLiteral("2"));
        QCOMPARE(Form5->Label7->Caption(), QStringLiteral("1"));
        QCOMPARE(Form5->Label9->Caption(), QStringLiteral("66,70 %"));
        QCOMPARE(Form5->Label10->Caption(), QStringLiteral("6"));
    }

    // Large counts keep plain digits: no thousands separator.
    void largeCountsAreNotGrouped() {
        QVERIFY(ClickInto(Form1->Button1));
        for (int i = 0; i < 1234; ++i)
            Type(Form4, i % 2 ? Expected(Form4) : QStringLiteral("0"));
        QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
        QVERIFY(Form5->isVisible());
        QCOMPARE(Form5->Label3->Caption(), QStringLiteral("1234"));
        QCOMPARE(Form5->Label5->Caption(), QStringLiteral("617"));
        QCOMPARE(Form5->Label9->Caption(), QStringLiteral("50,00 %"));
        QCOMPARE(Form5->Label10->Caption(), QStringLiteral("1"));
    }
};

// Before the application exists, which takes the locale from the environment.
static void GermanLocale() {
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
}

TAFEL_WINDOW_TEST_MAIN_WITH(TestLocale, GermanLocale)

#include "tst_locale.moc"
