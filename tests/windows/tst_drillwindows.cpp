// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

#include "bitbtn.h"
#include "colors.h"
#include "gauge.h"
#include "picture.h"

#include <QSignalSpy>

using namespace windowtest;

// Drives the three drill windows from the menu and checks their layout, key handling, countdown,
// restarts and the evaluation that follows. Qt runs these slots in the order they are declared,
// and cleanup brings the program back to the menu after each one. So every test starts with Form1
// active, and the shared Results hold only what that test produced.
class TestDrillWindows : public WindowTest {
    Q_OBJECT

    static void ClickMenu(QPushButton* button) { QVERIFY(ClickInto(button)); }

private slots:
    // Every later slot assumes the menu is showing. If this fails, no test function runs.
    void initTestCase() { QVERIFY(StartAtTheMenu()); }

    // Runs after each test function and after each data row. A test that leaves a drill, a message
    // box or the evaluation open is still brought back. The menu is then checked to be the active
    // form.
    void cleanup() {
        QVERIFY(ReturnToTheMenu(&boxes));
        QCOMPARE(tk::Application::Instance()->ActiveForm(), static_cast<tk::Form*>(Form1));
    }

    // Runs first after initTestCase, before any menu button has started a drill, which is why an
    // inactive Timer1 can be demanded here.
    void theTimersTickEverySecondPrecisely() {
        for (const DrillWindow& d : DrillWindows()) {
            QCOMPARE(d.form->Timer1->timerType(), Qt::PreciseTimer);
            QVERIFY(!d.form->Timer1->isActive()); // off from creation until the first drill
        }
    }

    // Frame holds the position and the outer size, title bar and border included. The squares row
    // shows that the window colour and the gauge background can differ: clBtnFace for the window,
    // clCream for the gauge.
    void layoutAndLooks_data() {
        QTest::addColumn<tafel::DrillModeId>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("gaugeBack");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QRect>("photo");
        QTest::newRow("small") << tafel::DrillModeId::SmallTable << "Zelm-Tafelflink 1.0 - kleines Einmaleins"
                               << QRect(185, 128, 583, 550) << tk::colors::clSkyBlue << tk::colors::clSkyBlue
                               << "Das kleine Einmaleins - Löse so schnell du kannst:"
                               << QRect(24, 240, 537, 193);
        QTest::newRow("big") << tafel::DrillModeId::BigTable << "Zelm-Tafelflink 1.0 - großes Einmaleins"
                             << QRect(187, 129, 584, 552) << tk::colors::clCream << tk::colors::clCream
                             << "Das große Einmaleins - Löse so schnell du kannst:"
                             << QRect(24, 224, 393, 209);
        QTest::newRow("squares") << tafel::DrillModeId::Squares << "Zelm-Tafelflink 1.0 - Quadratzahlen"
                                 << QRect(188, 129, 583, 552) << tk::colors::clBtnFace()
                                 << tk::colors::clCream << "Quadratzahlencheck - Löse so schnell du kannst:"
                                 << QRect(24, 224, 393, 209);
    }

    void layoutAndLooks() {
        QFETCH(tafel::DrillModeId, mode);
        QFETCH(QString, caption);
        QFETCH(QRect, frame);
        QFETCH(QColor, color);
        QFETCH(QColor, gaugeBack);
        QFETCH(QString, heading);
        QFETCH(QRect, photo);
        TDrillForm* form = DrillWindowOf(mode).form;
        QCOMPARE(form->windowTitle(), caption);
        // Position and frame size are compared separately: pos() is the frame's top-left corner,
        // while size() alone would leave out the border.
        QCOMPARE(form->pos(), frame.topLeft());
        QCOMPARE(form->frameGeometry().size(), frame.size());
        QCOMPARE(form->palette().color(QPalette::Window), color);
        // The edit's background follows the window colour of each mode.
        QCOMPARE(form->Edit1->palette().color(QPalette::Base), color);
        QCOMPARE(form->Gauge1->BackColor(), gaugeBack);
        QCOMPARE(form->Gauge1->ForeColor(), tk::colors::clMaroon);
        QCOMPARE(form->Label1->Caption(), heading);
        QCOMPARE(form->Image1->geometry(), photo);
        QVERIFY(!form->Image1->Image().isNull()); // the photograph decoded
        QCOMPARE(form->Edit1->geometry(), QRect(304, 160, 121, 40));
        // Zero height keeps this OK button out of sight. enterOnAButtonClicksThatButton still
        // reaches it with Tab.
        QCOMPARE(form->BitBtn2->geometry(), QRect(0, 208, 12, 0));
        QCOMPARE(form->BitBtn1->geometry(), QRect(24, 448, 297, 65));
        QCOMPARE(form->BitBtn1->text(), QStringLiteral("Zurück"));
        QCOMPARE(form->Label7->Caption(), QStringLiteral("Countdown"));
        QCOMPARE(form->Label5->Caption(), QStringLiteral("="));
        // Only the squares window lacks Label3. It shows the fixed 2 in Label4 instead.
        QCOMPARE(form->Label3 != nullptr, mode != tafel::DrillModeId::Squares);
        if (mode == tafel::DrillModeId::Squares)
            QCOMPARE(form->Label4->Caption(), QStringLiteral("2"));
    }

    // The road of one drill, for each mode: menu, answers, countdown, "Time over!", evaluation.
    void roadOfOneDrill_data() {
        QTest::addColumn<tafel::DrillModeId>("mode");
        QTest::newRow("small") << tafel::DrillModeId::SmallTable;
        QTest::newRow("big") << tafel::DrillModeId::BigTable;
        QTest::newRow("squares") << tafel::DrillModeId::Squares;
    }

    void roadOfOneDrill() {
        QFETCH(tafel::DrillModeId, mode);
        const DrillWindow d = DrillWindowOf(mode);
        TDrillForm* form = d.form;
        // Starting a drill by its menu button resets the shared Results to this mode with no
        // answers.
        ClickMenu(d.button);

        QVERIFY(form->isVisible());
        QCOMPARE(tk::Application::Instance()->ActiveForm(), static_cast<tk::Form*>(form));
        QCOMPARE(Results().DrillMode, mode);
        QCOMPARE(Results().RightCount, 0);
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Label8->Caption(), QString()); // empty until the first tick
        QCOMPARE(form->Gauge1->Progress(), 100);
        QVERIFY(!form->Label6->isVisible()); // no symbol until the first answer
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        // The first operand shown is the engine's Base for squares and Factor1 for the two tables.
        QCOMPARE(form->Label2->Caption(),
                 QString::number(mode == tafel::DrillModeId::Squares ? form->Engine().Base()
                                                                     : form->Engine().Factor1()));

        // The right-justified first operand keeps its right edge for any width.
        const int right = form->Label2->geometry().right();
        // right() is left + width - 1, so adding 1 gives the edge itself: x = 183 for squares, 108
        // otherwise.
        QCOMPARE(right + 1, mode == tafel::DrillModeId::Squares ? 183 : 108);

        // A right answer counts, shows the tick on blue and empties the edit for the next task.
        Type(form, Expected(form));
        QCOMPARE(Results().RightCount, 1);
        QVERIFY(form->Label6->isVisible());
        QCOMPARE(form->Label6->Caption(), QStringLiteral("P"));
        QCOMPARE(form->Label6->text(), QString(QChar(0x2714)));
        QCOMPARE(form->Label6->palette().color(QPalette::Window), tk::colors::clBlue);
        QCOMPARE(form->Edit1->text(), QString());

        // -1 is taken as an answer and counted wrong, with the cross on maroon. The new task's
        // operand may be wider or narrower, yet the right edge stays.
        Type(form, QStringLiteral("-1"));
        QCOMPARE(Results().WrongCount, 1);
        QCOMPARE(form->Label6->Caption(), QStringLiteral("O"));
        QCOMPARE(form->Label6->palette().color(QPalette::Window), tk::colors::clMaroon);
        QCOMPARE(form->Label2->geometry().right(), right);

        // The first tick shows 1:00, so 61 seconds are counted down. The gauge values 98 and 2
        // match 60 and 1 of 61 seconds, rounded to whole per cent.
        QVERIFY(Tick(form));
        QCOMPARE(form->Label8->Caption(), QStringLiteral("1:00"));
        QCOMPARE(form->Gauge1->Progress(), 98);
        QVERIFY(Tick(form, 59));
        QCOMPARE(form->Label8->Caption(), QStringLiteral("0:01"));
        QCOMPARE(form->Gauge1->Progress(), 2);

        Type(form, Expected(form));
        // whileOpen runs while the "Time over!" box is open, so the window's state can be looked
        // at before the evaluation replaces it.
        boxes.whileOpen = [&](tk::MessageBox* box) {
            // While the box is open the window still shows the last task, 0:00 and 0%.
            QCOMPARE(box->windowTitle(), tk::Application::Title());
            QVERIFY(form->Edit1->isVisible());
            QCOMPARE(form->Label8->Caption(), QStringLiteral("0:00"));
            QCOMPARE(form->Gauge1->Progress(), 0);
        };
        // The 61st tick ends the drill. The box has the application title and no icon.
        QVERIFY(Tick(form, 1));
        QCOMPARE(boxes.seen.back().text, QStringLiteral("Time over!"));
        QVERIFY(!boxes.seen.back().hasIcon);

        // After the box, the drill window is hidden and its timer stopped. Its answer controls are
        // hidden inside the form, while the photograph stays.
        QVERIFY(!form->isVisible());
        QVERIFY(!form->Timer1->isActive());
        QVERIFY(!form->Edit1->isVisibleTo(form));
        QVERIFY(!form->Gauge1->isVisibleTo(form));
        QVERIFY(!form->Label8->isVisibleTo(form));
        QVERIFY(form->Image1->isVisibleTo(form));
        QVERIFY(Form5->isVisible());
        // The three answers of this drill (right, wrong, right) appear as 3 in all, 2 right and 1
        // wrong.
        QCOMPARE(Form5->Label3->Caption(), QStringLiteral("3"));
        QCOMPARE(Form5->Label5->Caption(), QStringLiteral("2"));
        QCOMPARE(Form5->Label7->Caption(), QStringLiteral("1"));
        QCOMPARE(Form5->Label9->Caption(), QStringLiteral("66.70 %"));
        QCOMPARE(Form5->Label10->Caption(), QStringLiteral("6"));

        // The next drill from the menu shows its controls again, and the gauge its last value.
        ClickMenu(d.button);
        QVERIFY(form->Edit1->isVisible());
        QVERIFY(form->Gauge1->isVisible());
        QCOMPARE(form->Gauge1->Progress(), 0);
        QCOMPARE(form->Label8->Caption(), QString());
    }

    // Modifiers are kept as int so the data column needs no extra metatype. The keypad Enter
    // arrives with KeypadModifier and still submits; any Shift, Ctrl or Alt prevents submitting.
    void enterSubmitsOnlyWithoutModifiers_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("submits");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Return") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("Ctrl+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << false;
    }

    void enterSubmitsOnlyWithoutModifiers() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, submits);
        // Button3 opens the small table, Form2.
        ClickMenu(Form1->Button3);
        QTest::keyClicks(Form2->Edit1, Expected(Form2));
        QTest::keyClick(Form2->Edit1, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Results().RightCount, submits ? 1 : 0);
        // An Enter that does not submit leaves the typed answer in the edit.
        QCOMPARE(Form2->Edit1->text().isEmpty(), submits);
    }

    void enterOnAButtonClicksThatButton() {
        ClickMenu(Form1->Button3);
        QTest::keyClicks(Form2->Edit1, Expected(Form2));
        // Tab moves from the edit to the zero-height OK button. Both Return and Space on it submit
        // the edit's answer.
        QTest::keyClick(Form2->Edit1, Qt::Key_Tab); // to the hidden OK button
        QCOMPARE(QApplication::focusWidget(), Form2->BitBtn2);
        QTest::keyClick(Form2->BitBtn2, Qt::Key_Return);
        QCOMPARE(Results().RightCount, 1);
        QTest::keyClicks(Form2->Edit1, Expected(Form2));
        Form2->BitBtn2->setFocus();
        QTest::keyClick(Form2->BitBtn2, Qt::Key_Space);
        QCOMPARE(Results().RightCount, 2);

        // Enter on the back button ends the drill instead of submitting.
        QTest::keyClicks(Form2->Edit1, Expected(Form2));
        Form2->BitBtn1->setFocus();
        // Return on the back button ends the drill, and the answer typed in the edit is not
        // counted. The evaluation then shows 2 answers in all.
        QTest::keyClick(Form2->BitBtn1, Qt::Key_Return);
        QCOMPARE(Results().RightCount, 2);
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form5->isVisible());
        QCOMPARE(Form5->Label3->Caption(), QStringLiteral("2"));
    }

    // Sends 200 presses without releases, as a held key repeats. Even rounds type the expected
    // answer and odd rounds type 0, so 100 right and 100 wrong prove that each press is handled as
    // its own submit.
    void heldEnterIsHandledKeyByKey() {
        ClickMenu(Form1->Button2);
        for (int i = 0; i < 200; ++i) {
            QTest::keyClicks(Form3->Edit1, i % 2 ? QStringLiteral("0") : Expected(Form3));
            QTest::sendKeyEvent(QTest::KeyAction::Press, Form3->Edit1, Qt::Key_Return, QString("\r"),
                                Qt::NoModifier);
        }
        QCOMPARE(Results().RightCount, 100);
        QCOMPARE(Results().WrongCount, 100);
    }

    void emptyAnswerTurnsRedUntilAnAnswerIsAccepted() {
        ClickMenu(Form1->Button1);
        const int base = Form4->Engine().Base();
        // An empty Enter turns the edit red. It counts nothing and keeps the same task, so Base is
        // unchanged.
        QTest::keyClick(Form4->Edit1, Qt::Key_Return);
        QTest::keyClick(Form4->Edit1, Qt::Key_Return);
        QCOMPARE(Form4->Edit1->palette().color(QPalette::Base), tk::colors::clRed);
        QCOMPARE(Form4->Engine().Base(), base);
        QCOMPARE(Results().WrongCount + Results().RightCount, 0);

        // Still red in the next drill in this window, until an answer is accepted there.
        Tick(Form4, 60);
        QTest::keyClick(Form4->Edit1, Qt::Key_Return);
        Tick(Form4, 1);
        QVERIFY(CloseEvaluation());
        ClickMenu(Form1->Button1);
        QCOMPARE(Form4->Edit1->palette().color(QPalette::Base), tk::colors::clRed);
        QTest::keyClicks(Form4->Edit1, QStringLiteral("7a"));
        // "7a" opens the conversion message box instead of being counted, and the red stays.
        QTest::keyClick(Form4->Edit1, Qt::Key_Return); // the conversion error changes no colour
        QCOMPARE(Form4->Edit1->palette().color(QPalette::Base), tk::colors::clRed);
        Form4->Edit1->clear();
        Type(Form4, QStringLiteral("5"));
        // Any accepted answer, right or wrong, gives the edit back its normal clBtnFace colour.
        QCOMPARE(Form4->Edit1->palette().color(QPalette::Base), tk::colors::clBtnFace());
    }

    // Each row must appear in the box as typed: markup, entities and umlauts are not rendered. The
    // text is compared with ConversionMessage(typed).
    void conversionErrorShowsTheTypedTextPlainly_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "7a";
        QTest::newRow("spaces only") << "   ";
        QTest::newRow("trailing blank") << "7 ";
        QTest::newRow("markup") << "<b>7</b>";
        QTest::newRow("image markup") << "<img src=x>";
        QTest::newRow("entity") << "&amp;";
        QTest::newRow("umlauts") << "Größe";
    }

    void conversionErrorShowsTheTypedTextPlainly() {
        QFETCH(QString, typed);
        ClickMenu(Form1->Button3);
        const int factor = Form2->Engine().Factor1();
        const auto before = boxes.seen.size();
        bool tickedWhileOpen = false;
        // One tick is given while the box is open, to show that the countdown is not paused by the
        // box.
        boxes.whileOpen = [&](tk::MessageBox*) { tickedWhileOpen = Tick(Form2); };
        TypeText(Form2->Edit1, typed);
        QTest::keyClick(Form2->Edit1, Qt::Key_Return);
        QCOMPARE(boxes.seen.size(), before + 1);
        const SeenBox& box = boxes.seen.back();
        QCOMPARE(box.text, ConversionMessage(typed));
        QVERIFY(box.hasIcon);
        QCOMPARE(box.title, tk::Application::Title());
        // Nothing counted, the task and the text stay, and the countdown ran on meanwhile.
        QCOMPARE(Results().RightCount + Results().WrongCount, 0);
        QCOMPARE(Form2->Engine().Factor1(), factor);
        QCOMPARE(Form2->Edit1->text(), typed);
        QVERIFY(tickedWhileOpen);
        // 1:00 is the clock after exactly that one tick.
        QCOMPARE(Form2->Label8->Caption(), QStringLiteral("1:00"));
        // The focus coming back from the box is no activation: the drill goes on.
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        // 60 rather than 61 shows that focus returning from the box did not restart the drill,
        // unlike the click into the window at clickingIntoARunningDrillRestartsIt.
        QCOMPARE(Form2->Engine().SecondsLeft(), 60);
        // The program goes on with the next event.
        Form2->Edit1->clear();
        Type(Form2, Expected(Form2));
        QCOMPARE(Results().RightCount, 1);
    }

    void clickingIntoARunningDrillRestartsIt() {
        ClickMenu(Form1->Button3);
        Type(Form2, Expected(Form2));
        Tick(Form2, 5);
        // Clicking into the menu leaves Form2's timer running and its result standing.
        QVERIFY(ClickInto(Form1->Label1)); // to the menu, without stopping anything
        QCOMPARE(tk::Application::Instance()->ActiveForm(), static_cast<tk::Form*>(Form1));
        QVERIFY(Form2->Timer1->isActive());
        QCOMPARE(Results().RightCount, 1);

        // Clicking into the running drill's window restarts it: the count drops to 0 and the
        // seconds go back to 61. The clock still shows 0:56 (61 - 5 ticks) until the next tick.
        QVERIFY(ClickInto(Form2->Label1));
        QCOMPARE(tk::Application::Instance()->ActiveForm(), static_cast<tk::Form*>(Form2));
        QCOMPARE(Results().RightCount, 0);
        QCOMPARE(Form2->Engine().SecondsLeft(), 61);
        QVERIFY(Form2->Label6->isVisible()); // a restart by click keeps the last symbol
        QCOMPARE(Form2->Label8->Caption(), QStringLiteral("0:56"));
        QCOMPARE(QApplication::focusWidget(), Form2->Edit1);

        // Focus coming back from another program is no activation.
        Type(Form2, Expected(Form2));
        // Unlike a click, coming back from another program leaves the answer counted and the time
        // unchanged.
        SwitchToAnotherProgramAndBack(Form2);
        QCOMPARE(Results().RightCount, 1);
        QCOMPARE(Form2->Engine().SecondsLeft(), 61);
    }

    // Starting another drill from the menu halts Form2 but leaves it visible. It stays at 58 (61 -
    // 3) seconds with its clock unchanged, while Form3 runs and the Results take its mode.
    void theMenuStopsTheOtherCountdowns() {
        ClickMenu(Form1->Button3);
        Tick(Form2, 3);
        const QString clock = Form2->Label8->Caption();
        ClickMenu(Form1->Button2);
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form2->Timer1->isActive());
        QCOMPARE(Form2->Engine().SecondsLeft(), 58);
        QCOMPARE(Form2->Label8->Caption(), clock);
        QVERIFY(Form3->Timer1->isActive());
        QCOMPARE(Results().DrillMode, tafel::DrillModeId::BigTable);

        // The button of the open drill starts it afresh.
        Type(Form3, Expected(Form3));
        Tick(Form3, 2);
        // Pressing the button of the drill that is already open restarts it, and the clock is
        // emptied.
        ClickMenu(Form1->Button2);
        QCOMPARE(Results().RightCount, 0);
        QCOMPARE(Form3->Engine().SecondsLeft(), 61);
        QCOMPARE(Form3->Label8->Caption(), QString());
    }

    // Button3 halts Form3. Clicking into Form3 then restarts it while Form2 keeps running, so two
    // countdowns run at once. Both answers go into the same Results, whose mode is that of the
    // drill started last.
    void twoDrillsAtOnceCountIntoTheSameResults() {
        ClickMenu(Form1->Button2);
        ClickMenu(Form1->Button3); // halts the first
        Tick(Form2, 10);
        QVERIFY(ClickInto(Form3->Label1)); // activating it restarts it; nothing stops Form2
        QCOMPARE(tk::Application::Instance()->ActiveForm(), static_cast<tk::Form*>(Form3));
        QVERIFY(Form2->Timer1->isActive());
        QVERIFY(Form3->Timer1->isActive());
        QCOMPARE(Results().DrillMode, tafel::DrillModeId::BigTable);
        Type(Form3, Expected(Form3));
        QTest::keyClicks(Form2->Edit1, Expected(Form2));
        QTest::keyClick(Form2->Edit1, Qt::Key_Return);
        QCOMPARE(Results().RightCount, 2);

        // Each one's time-over shows "Time over!" and the evaluation.
        const auto before = boxes.seen.size();
        // Form2 had 10 ticks, so 51 more reach 61 and end it with one box and the evaluation.
        Tick(Form2, 51);
        QCOMPARE(boxes.seen.size(), before + 1);
        QVERIFY(Form5->isVisible());
        QCOMPARE(Form5->Label5->Caption(), QStringLiteral("2"));
        Type(Form3, QStringLiteral("1"));
        // Form3's end also shows a box, and it updates the evaluation that is already open to the
        // 1 wrong answer.
        Tick(Form3, 61);
        QCOMPARE(boxes.seen.size(), before + 2);
        QCOMPARE(Form5->Label7->Caption(), QStringLiteral("1")); // refreshed while it was open
    }

    void aDrillClosedByItsFrameStillEnds() {
        ClickMenu(Form1->Button1);
        Type(Form4, Expected(Form4));
        // Closing by the frame only hides the window. The timer runs on, and after 61 ticks the
        // drill ends as usual, with the window staying hidden.
        Form4->close(); // the frame's close box
        QVERIFY(!Form4->isVisible());
        QVERIFY(Form4->Timer1->isActive());
        const auto before = boxes.seen.size();
        Tick(Form4, 61);
        QCOMPARE(boxes.seen.size(), before + 1);
        QCOMPARE(boxes.seen.back().text, QStringLiteral("Time over!"));
        QVERIFY(Form5->isVisible());
        QVERIFY(!Form4->isVisible());
        QCOMPARE(Form5->Label5->Caption(), QStringLiteral("1"));
    }

    void aDrillClosedByItsFrameIsStoppedByTheMenu() {
        ClickMenu(Form1->Button1);
        Form4->close();
        ClickMenu(Form1->Button3);
        // The menu stops a drill's timer even when the drill was hidden by its frame.
        QVERIFY(!Form4->Timer1->isActive());
    }

    void anEnterAfterTheTimeIsOverDoesNothing() {
        ClickMenu(Form1->Button3);
        Type(Form2, Expected(Form2));
        Tick(Form2, 60);
        QTest::keyClicks(Form2->Edit1, Expected(Form2));
        // The Enter is still queued when the last tick comes; the box's loop delivers it.
        boxes.whileOpen = [](tk::MessageBox*) { QTest::keyClick(Form2->Edit1, Qt::Key_Return); };
        Tick(Form2, 1);
        QCOMPARE(Results().RightCount, 1);
        QCOMPARE(Form5->Label3->Caption(), QStringLiteral("1"));
    }

    void theRealTimerTicks() {
        ClickMenu(Form1->Button3);
        // A 50 ms interval makes the real timer tick within the 2000 ms the wait allows.
        Form2->Timer1->setInterval(50);
        // On a busy machine several ticks may fall between two looks: wait for the first, then
        // check that the clock shows what the engine counted.
        QTRY_VERIFY_WITH_TIMEOUT(!Form2->Label8->Caption().isEmpty(), 2000);
        // Stopping first freezes both the engine and the clock, so the comparison cannot race a
        // further tick.
        Form2->StopCountdown();
        const int left = Form2->Engine().SecondsLeft();
        QVERIFY(left < 61);
        QCOMPARE(Form2->Label8->Caption(), ClockText(left));
        // A failing check above returns before this line, so it runs only when the test passes.
        SlowDownTimers();
    }
};

TAFEL_WINDOW_TEST_MAIN(TestDrillWindows)
#include "tst_drillwindows.moc"
