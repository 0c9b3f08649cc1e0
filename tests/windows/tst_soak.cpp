// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

#include "colors.h"
#include "bitbtn.h"
#include "gauge.h"
#include "grading.h"

#include <QPalette>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

using namespace windowtest;

// A thousand drills through the real windows, answered with every kind of answer, the countdown
// ticked by the timer's own events. The test keeps its own count of what it typed and checks the
// windows against it after every step.
class TestSoak : public WindowTest {
    Q_OBJECT

    QRandomGenerator random;
    // What the run did, for its closing line.
    int answers = 0;
    // Counts the timer events delivered over all drills, and the drills that were ended with the
    // back button before their time ran out.
    int ticks = 0;
    int early = 0;

    // The test's own count of the running drill.
    struct Model {
        // The model's right and wrong counts are compared with Results().RightCount and WrongCount
        // after every answer.
        int right = 0;
        int wrong = 0;
        int ticks = 0;
        // Set by an empty answer and cleared by a right or wrong one. An invalid answer leaves it
        // as it is.
        bool red = false;
    };

    // Ctrl+A selects the whole field and Backspace removes it, so the next answer is typed into an
    // empty field.
    void ClearField(TDrillForm* form) {
        QTest::keyClick(form->Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->Edit1, Qt::Key_Backspace);
        QCOMPARE(form->Edit1->text(), QString());
    }

    // One answer of a kind drawn at random, and the check of what the window made of it.
    void Answer(TDrillForm* form, Model& model) {
        // Read before anything is typed, so the value belongs to the task that this answer is
        // given to.
        const qint64 expected = form->Engine().ExpectedAnswer();
        enum Outcome { Right, Wrong, Empty, Invalid } outcome = Right;
        QString text;
        // Of the 14 draws, six give the right value (0 to 3, 12 and the default), four give a
        // wrong number (4 to 7), one gives an empty answer (8), and three give an invalid text (9
        // to 11).
        switch (random.bounded(14)) {
        case 0:
            text = QString::number(expected);
            break;
        case 1:
            text = QStringLiteral("   +") + QString::number(expected);
            break;
        case 2:
            // The expected value in upper-case hex after a dollar sign. For example, 42 gives
            // "$2A".
            text = QStringLiteral("$") + QString::number(expected, 16).toUpper();
            break;
        case 3:
            // For example, 42 gives "0x002a". The leading zeros after the prefix must still be
            // read as the right answer.
            text = QStringLiteral("0x00") + QString::number(expected, 16);
            break;
        case 4:
            // Adds 1 to 50 to the expected value, so the text never equals it. For example, 42
            // gives 43 to 92.
            text = QString::number(expected + 1 + random.bounded(50));
            outcome = Wrong;
            break;
        case 5:
            text = QString::number(-expected);
            outcome = Wrong;
            break;
        case 6:
            // These are the two ends of the 32-bit range. They are still numbers, so they count as
            // wrong and are not rejected.
            text = random.bounded(2) ? QStringLiteral("2147483647") : QStringLiteral("-2147483648");
            outcome = Wrong;
            break;
        case 7:
            text = QStringLiteral("$FFFFFFFF"); // -1
            outcome = Wrong;
            break;
        case 8:
            outcome = Empty;
            break;
        case 9:
            // A trailing blank makes the text invalid, while the leading blanks of case 1 are
            // accepted.
            text = QString::number(expected) + QLatin1Char(' ');
            outcome = Invalid;
            break;
        case 10:
            // One past the 32-bit maximum, so it is rejected as invalid instead of being counted
            // as wrong.
            text = QStringLiteral("2147483648");
            outcome = Invalid;
            break;
        case 11: {
            static const char* const Invalids[] = {"-", "$", "0x", "7a", "1 2", "+-4", "$-1", "x", "ä"};
            // std::size gives 9 here, so bounded picks an index from 0 to 8.
            text = QString::fromUtf8(Invalids[random.bounded(int(std::size(Invalids)))]);
            outcome = Invalid;
            break;
        }
        case 12:
            // Same as case 0, so plain decimal answers come up in two of the fourteen draws.
            text = QString::number(expected);
            break;
        default: // typed, then corrected with Backspace
            text = QString::number(expected);
            // The digit and its Backspace come before the text typed below, so the field must be
            // empty again for the answer to count as right.
            TypeText(form->Edit1, QStringLiteral("9"));
            QTest::keyClick(form->Edit1, Qt::Key_Backspace);
            break;
        }

        // Counted before typing, so the closing total includes empty and invalid answers.
        ++answers;
        // Kept so the checks below can tell whether this answer opened a message box.
        const auto boxesBefore = boxes.seen.size();
        const int factor1 = form->Engine().Factor1();
        const int base = form->Engine().Base();
        TypeText(form->Edit1, text);
        // A quarter of the answers end with keypad Enter and the rest with Return. Both must
        // submit the answer.
        if (random.bounded(4) == 0)
            QTest::keyClick(form->Edit1, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(form->Edit1, Qt::Key_Return);

        switch (outcome) {
        case Right:
        case Wrong:
            (outcome == Right ? model.right : model.wrong) += 1;
            model.red = false;
            QCOMPARE(form->Label6->Caption(), outcome == Right ? QStringLiteral("P") : QStringLiteral("O"));
            QVERIFY(form->Label6->isVisible());
            QCOMPARE(form->Edit1->text(), QString());
            break;
        case Empty:
            // An empty Return counts nothing, opens no box, and only marks the field red.
            model.red = true;
            break;
        case Invalid:
            // Exactly one new box, carrying the conversion message for the very text that was
            // typed.
            QCOMPARE(boxes.seen.size(), boxesBefore + 1);
            QCOMPARE(boxes.seen.back().text, ConversionMessage(text));
            QVERIFY(boxes.seen.back().hasIcon);
            QCOMPARE(form->Edit1->text(), text); // left as typed, for the child to correct
            // The task is unchanged after the rejected text.
            QCOMPARE(form->Engine().Factor1(), factor1);
            QCOMPARE(form->Engine().Base(), base);
            // The offscreen platform has no window manager to hand the focus back after the box;
            // its return is no activation, so the drill goes on.
            form->activateWindow();
            // The key clicks of ClearField only reach the field once the form is active again.
            QVERIFY(QTest::qWaitForWindowActive(form));
            ClearField(form);
            break;
        }
        if (outcome != Invalid)
            QCOMPARE(boxes.seen.size(), boxesBefore);
        QCOMPARE(Results().RightCount, model.right);
        QCOMPARE(Results().WrongCount, model.wrong);
        // The field is red exactly when the model says so, and otherwise has the form's window
        // colour.
        QCOMPARE(form->Edit1->palette().color(QPalette::Base),
                 model.red ? tk::colors::clRed : form->palette().color(QPalette::Window));
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
    }

    void CheckTick(TDrillForm* form, const Model& model) {
        // Seconds left are worked out from the model's own tick count. For example, with 60
        // seconds and 15 ticks, 45 are left and the gauge is lround(75.0) = 75.
        const int left = tafel::DrillEngine::DrillSeconds - model.ticks;
        QCOMPARE(form->Label8->Caption(), ClockText(left));
        QCOMPARE(form->Gauge1->Progress(), int(std::lround(left * 100.0 / tafel::DrillEngine::DrillSeconds)));
    }

    static void CheckEvaluation(tafel::DrillModeId mode, const Model& model) {
        QVERIFY(Form5->isVisible());
        const tafel::DrillEvaluation e = tafel::EvaluateDrill(mode, model.right, model.wrong, ".");
        QCOMPARE(Form5->Label3->Caption(), QString::number(model.right + model.wrong));
        QCOMPARE(Form5->Label5->Caption(), QString::number(model.right));
        QCOMPARE(Form5->Label7->Caption(), QString::number(model.wrong));
        QCOMPARE(Form5->Label9->Caption(), QString::fromStdString(e.RateText));
        // With no answers at all, the grade label shows "-" instead of the grade text.
        QCOMPARE(Form5->Label10->Caption(),
                 model.right + model.wrong ? QString::fromStdString(e.GradeText) : QStringLiteral("-"));
    }

    // One drill from the menu to the evaluation; drills whose number is a multiple of 50 get no
    // answer at all, so the evaluation without tasks comes up too.
    void RunDrill(int number) {
        // One of the three drill windows is picked at random, each with its menu button and mode.
        const DrillWindow d = DrillWindows()[random.bounded(3)];
        TDrillForm* form = d.form;
        QVERIFY(ClickInto(d.button));
        QCOMPARE(tk::Application::Instance()->ActiveForm(), static_cast<tk::Form*>(form));
        QCOMPARE(Results().DrillMode, d.mode);
        Model model;
        // The field can still be red from an earlier drill in the same window, so the model starts
        // from what the field shows.
        model.red = form->Edit1->palette().color(QPalette::Base) == tk::colors::clRed;
        QCOMPARE(Results().RightCount, 0);
        QCOMPARE(Results().WrongCount, 0);

        // Drills 50, 100, ... 1000 get no answers: 20 of the 1000.
        const bool answers = number % 50 != 0;
        // A third end early with "Zurück"; the others run until the time is over.
        const int lastTick = random.bounded(3) == 0 ? random.bounded(tafel::DrillEngine::DrillSeconds) : -1;
        // Drills 37, 74, ... 999: 27 drills restart at tick 20, as long as they have not ended
        // before it.
        const bool restartByClick = number % 37 == 0;
        for (int tick = 0;; ++tick) {
            // Answers keep coming while a 1-in-7 draw succeeds, so a tick gets zero or more of
            // them, one sixth on average.
            while (answers && random.bounded(7) == 0) {
                Answer(form, model);
                // A failed check inside Answer returns only from Answer, so the failure has to be
                // checked here to stop the drill.
                if (QTest::currentTestFailed())
                    return;
            }
            if (restartByClick && tick == 20) {
                // Into the menu and back: the activation starts the drill afresh.
                QVERIFY(ClickInto(Form1->Label1));
                QVERIFY(ClickInto(form->Label1));
                // The counts and ticks start again from zero, while the field's colour carries
                // over.
                model = Model{.red = model.red};
                QCOMPARE(Results().RightCount, 0);
                QCOMPARE(form->Engine().SecondsLeft(), tafel::DrillEngine::DrillSeconds);
            }
            // Checked before the tick is delivered, so a drill with lastTick 0 ends without any
            // tick.
            if (tick == lastTick) {
                ++early;
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
                break;
            }
            const auto boxesBefore = boxes.seen.size();
            QVERIFY(Tick(form));
            ++model.ticks;
            ++ticks;
            // The last tick ends the drill with a "Time over!" box without an icon. There is no
            // countdown left for CheckTick.
            if (model.ticks == tafel::DrillEngine::DrillSeconds) {
                QCOMPARE(boxes.seen.size(), boxesBefore + 1);
                QCOMPARE(boxes.seen.back().text, QStringLiteral("Time over!"));
                QVERIFY(!boxes.seen.back().hasIcon);
                break;
            }
            CheckTick(form, model);
            if (QTest::currentTestFailed())
                return;
        }
        // After either ending, the drill window is hidden and its timer is stopped.
        QVERIFY(!form->isVisible());
        QVERIFY(!form->Timer1->isActive());
        CheckEvaluation(d.mode, model);
        if (QTest::currentTestFailed())
            return;
        // Half the time the evaluation is closed. Otherwise it stays open while the next drill
        // starts.
        if (random.bounded(2))
            QTest::mouseClick(Form5->BitBtn1, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        // Slowed so that only Tick drives the countdown.
        SlowDownTimers();
        // TAFEL_SOAK_SEED=N repeats a run.
        bool given = false;
        const quint32 chosen = qEnvironmentVariable("TAFEL_SOAK_SEED").toUInt(&given);
        // A parsable TAFEL_SOAK_SEED is used as it is. Otherwise the seed is random and is logged
        // for a rerun.
        const quint32 seed = given ? chosen : QRandomGenerator::global()->generate();
        qInfo("random seed %u", seed);
        random.seed(seed);
        Form1->ShowForm();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void thousandDrills() {
        // Stops at the first failing drill and logs its number.
        for (int number = 1; number <= 1000; ++number) {
            RunDrill(number);
            if (QTest::currentTestFailed()) {
                qWarning("drill %d failed", number);
                return;
            }
        }
        QVERIFY(Form1->isVisible());
        // After all the drills, the menu is still shown and the application is not exiting.
        QVERIFY(!tk::Application::Exiting());
        qInfo("1000 drills (%d ended early), %d answers, %d ticks, %lld message boxes", early, answers, ticks,
              qlonglong(boxes.seen.size()));
    }
};

TAFEL_WINDOW_TEST_MAIN(TestSoak)

#include "tst_soak.moc"
