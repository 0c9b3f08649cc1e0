// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

#include "answerconversion.h"
#include "bitbtn.h"
#include "colors.h"
#include "memo.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QScreen>

#include <algorithm>
#include <iterator>

using namespace windowtest;

// What a child may type, paste or press that no trainer expects: nothing of it may crash, hang or
// miscount the program.
class TestHostile : public WindowTest {
    Q_OBJECT

    static void StartSmallTable() { QVERIFY(ClickInto(Form1->Button3)); }

    static void Paste(QLineEdit* edit, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // The keys of the main menu that end the program on purpose: Enter, Space and Select on "Ende", its
    // access key E with Alt from anywhere and without Alt from a button.
    static bool EndsTheProgram(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        if (target->window() != Form1)
            return false;
        if (key == Qt::Key_E) { // a typed E, of either case
            const Qt::KeyboardModifiers chord = modifiers & ~Qt::ShiftModifier;
            return chord == Qt::AltModifier ||
                   (chord == Qt::NoModifier && qobject_cast<QAbstractButton*>(target));
        }
        return target == Form1->BitBtn1 &&
               (key == Qt::Key_Space || key == Qt::Key_Select ||
                ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier));
    }

    // Any key, modifier keys included (QTest::keyClick refuses those): the printable ones carry
    // their character, as a keyboard sends it.
    static void PressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QString text;
        if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
            text = QChar(char16_t(key));
            if (!(modifiers & Qt::ShiftModifier))
                text = text.toLower();
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            text = QStringLiteral("\r");
        }
        QTest::sendKeyEvent(QTest::Press, target, key, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, target, key, text, modifiers);
    }

    // The offscreen platform has no window manager to hand the focus back after a box.
    static void RefocusAfterBox(QWidget* window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    void initTestCase() { QVERIFY(StartAtTheMenu()); }

    void cleanup() { QVERIFY(ReturnToTheMenu(&boxes)); }

    void hugePasteGivesABoxThatFitsTheScreen_data() {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("digits and letters") << QString("1234567x89").repeated(10000);
        QTest::newRow("one unbroken word") << QString(100000, QLatin1Char('w'));
        QTest::newRow("words") << QString("zwei mal ").repeated(11112);
        QTest::newRow("lines") << QString("7\n").repeated(50000);
        QTest::newRow("wide characters") << QString::fromUtf8("😀ß").repeated(33334);
    }

    void hugePasteGivesABoxThatFitsTheScreen() {
        QFETCH(QString, pasted);
        StartSmallTable();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const auto before = boxes.seen.size();
        QRect boxFrame;
        boxes.whileOpen = [&](tk::MessageBox* box) { boxFrame = box->frameGeometry(); };

        QElapsedTimer clock;
        clock.start();
        Paste(Form2->Edit1, pasted);
        const QString inField = Form2->Edit1->text();
        QVERIFY(pasted.startsWith(inField)); // as much as the field takes, unchanged
        QTest::keyClick(Form2->Edit1, Qt::Key_Return);
        // A figure, not a verdict: how long the paste and the box took, the box's wait included.
        qInfo("%lld characters in the field; pasted, shown and answered in %lld ms",
              qlonglong(inField.size()), qlonglong(clock.elapsed()));

        QCOMPARE(boxes.seen.size(), before + 1);
        const SeenBox& box = boxes.seen.back();
        QVERIFY(box.hasIcon);
        // Still the conversion error: its beginning and end, with the middle cut out.
        QVERIFY(box.text.startsWith("'" + inField.left(8)));
        QVERIFY(box.text.endsWith(inField.right(8) + "' is not a valid integer value."));
        QVERIFY(box.text.contains(QStringLiteral(" … ")));
        QVERIFY2(boxFrame.height() <= screen.height(), qPrintable(QString::number(boxFrame.height())));
        QVERIFY2(boxFrame.width() <= screen.width(), qPrintable(QString::number(boxFrame.width())));
        QVERIFY(screen.contains(boxFrame));
        QCOMPARE(Results().RightCount + Results().WrongCount, 0);
        QCOMPARE(Form2->Edit1->text(), inField);

        RefocusAfterBox(Form2);
        Form2->Edit1->clear();
        Type(Form2, Expected(Form2));
        QCOMPARE(Results().RightCount, 1);
    }

    // A held Enter key: a thousand presses queued before any is handled, with the answer keys
    // between them. Each is handled in its turn: every second one submits "0" (a wrong answer),
    // the others an empty field.
    void thousandQueuedEnterPressesAreHandledInOrder() {
        StartSmallTable();
        for (int i = 0; i < 1000; ++i) {
            if (i % 2 == 0) {
                QCoreApplication::postEvent(Form2->Edit1,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, "0"));
                QCoreApplication::postEvent(
                    Form2->Edit1, new QKeyEvent(QEvent::KeyRelease, Qt::Key_0, Qt::NoModifier, "0"));
            }
            QCoreApplication::postEvent(
                Form2->Edit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", i > 0));
        }
        QCOMPARE(Results().WrongCount, 0); // nothing handled yet
        QTRY_COMPARE(Results().WrongCount, 500);
        QCoreApplication::processEvents();
        QCOMPARE(Results().WrongCount, 500);
        QCOMPARE(Results().RightCount, 0);
        QCOMPARE(Form2->Edit1->text(), QString());
        QCOMPARE(Form2->Edit1->palette().color(QPalette::Base), tk::colors::clRed); // the last was empty
    }

    void oddTextsShowLiterally_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown"); // the typed text as the box shows it
        QTest::newRow("markup") << "<b>7</b><br><script>x</script>"
                                << "<b>7</b><br><script>x</script>";
        QTest::newRow("rich text sniffing") << "<html><body><h1>7</h1>"
                                            << "<html><body><h1>7</h1>";
        QTest::newRow("entities") << "&lt;&#55;&nbsp;"
                                  << "&lt;&#55;&nbsp;";
        QTest::newRow("tab and escape") << "4\t2\x1b[31m"
                                        << "4\t2\x1b[31m";
        QTest::newRow("line breaks") << "4\n2\r\n"
                                     << "4\n2\r\n";
        QTest::newRow("bell and backspace") << "\a7\b"
                                            << "\a7\b";
        QTest::newRow("right-to-left override")
            << QString::fromUtf8("\u202E42") << QString::fromUtf8("\u202E42");
        QTest::newRow("zero-width space") << QString::fromUtf8("4\u200B2") << QString::fromUtf8("4\u200B2");
        QTest::newRow("invalid UTF-8") << QString::fromUtf8("4\xC3\x28\xFF"
                                                            "2")
                                       << QString::fromUtf8("4\xC3\x28\xFF"
                                                            "2");
        // A C string cannot hold it: the message shows the symbol for it.
        QTest::newRow("NUL") << QString("4") + QChar(0) + "2" << QString::fromUtf8("4\u24002");
        QTest::newRow("lone surrogate") << QString("4") + QChar(0xD800) + "2" << QString("4?2");
        QTest::newRow("percent and format") << "%s%n%d%1"
                                            << "%s%n%d%1";
    }

    void oddTextsShowLiterally() {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        StartSmallTable();
        const auto before = boxes.seen.size();
        bool plain = false;
        boxes.whileOpen = [&](tk::MessageBox* box) {
            plain = box->findChild<QLabel*>("Text")->textFormat() == Qt::PlainText;
        };
        Paste(Form2->Edit1, pasted);
        QCOMPARE(Form2->Edit1->text(), pasted);
        QTest::keyClick(Form2->Edit1, Qt::Key_Return);
        QCOMPARE(boxes.seen.size(), before + 1);
        QCOMPARE(boxes.seen.back().text, ConversionMessage(shown));
        QVERIFY(plain);
        QCOMPARE(Results().RightCount + Results().WrongCount, 0);
        QCOMPARE(Form2->Edit1->text(), pasted);
    }

    // The boxes are windows too: every key but the ones that answer them leaves them open, and
    // the drill counts nothing meanwhile.
    void everyKeyInTheBoxes() {
        const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
        const Qt::Key answering[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space,
                                     Qt::Key_Select};
        int pressed = 0;
        boxes.whileOpen = [&](tk::MessageBox* box) {
            for (int k = 0; k < keys.keyCount(); ++k) {
                const auto key = static_cast<Qt::Key>(keys.value(k));
                if (std::find(std::begin(answering), std::end(answering), key) != std::end(answering))
                    continue;
                for (Qt::KeyboardModifiers modifiers :
                     {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
                    PressKey(box->OkButton(), key, modifiers);
                    ++pressed;
                    QVERIFY2(box->isVisible(), keys.key(k));
                }
            }
        };
        StartSmallTable();
        const auto before = boxes.seen.size();
        TypeText(Form2->Edit1, QStringLiteral("x"));
        QTest::keyClick(Form2->Edit1, Qt::Key_Return);
        QVERIFY(Tick(Form2, tafel::DrillEngine::DrillSeconds)); // to "Time over!"
        QCOMPARE(boxes.seen.size(), before + 2);
        QCOMPARE(boxes.seen.back().text, QStringLiteral("Time over!"));
        QVERIFY(!tk::Application::Exiting());
        QCOMPARE(Results().RightCount + Results().WrongCount, 0);
        QVERIFY(Form5->isVisible());
        qInfo("%d key presses in the boxes", pressed);
    }

    // Every key Qt knows, alone and with Shift, Ctrl and Alt, pressed on every control of every
    // window that takes the focus. The program keeps running and the counts follow what was
    // submitted. Only the keys that end the program on purpose are left out.
    void everyKeyInEveryWindow() {
        const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
        const Qt::KeyboardModifiers modifierSets[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                                      Qt::AltModifier};
        const std::vector<tk::Form*> windows{Form1, Form2, Form3, Form4, Form5};
        QGuiApplication::clipboard()->setText(QStringLiteral("12")); // for Ctrl+V and Shift+Insert
        int pressed = 0;
        int opened = 0;
        const auto boxesAtStart = boxes.seen.size();
        for (tk::Form* window : windows) {
            auto* drill = qobject_cast<TDrillForm*>(window);
            auto open = [&] {
                ++opened;
                if (window == Form1)
                    QVERIFY(ClickInto(Form1->Label1));
                else if (drill)
                    QVERIFY(ClickInto(drill == Form2   ? Form1->Button3
                                      : drill == Form3 ? Form1->Button2
                                                       : Form1->Button1));
                else
                    Form5->ShowForm();
                QTRY_VERIFY(window->isActiveWindow());
            };
            open();
            if (QTest::currentTestFailed())
                return;
            QList<QWidget*> targets;
            for (QWidget* w : window->findChildren<QWidget*>())
                if (w->focusPolicy() & Qt::TabFocus)
                    targets.push_back(w);
            QVERIFY(!targets.isEmpty());

            for (QWidget* target : targets) {
                for (int k = 0; k < keys.keyCount(); ++k) {
                    const auto key = static_cast<Qt::Key>(keys.value(k));
                    for (Qt::KeyboardModifiers modifiers : modifierSets) {
                        if (EndsTheProgram(target, key, modifiers))
                            continue;
                        if (!window->isVisible() || !window->isActiveWindow()) {
                            open(); // the key before ended the drill or closed the evaluation
                            if (QTest::currentTestFailed())
                                return;
                        }
                        if (!target->isVisible())
                            continue;
                        target->setFocus();
                        const int right = Results().RightCount;
                        const int wrong = Results().WrongCount;
                        const auto shownBoxes = boxes.seen.size();
                        const QString typed = drill ? drill->Edit1->text() : QString();
                        const int expected = drill ? drill->Engine().ExpectedAnswer() : 0;
                        const bool running = drill && drill->Engine().CountdownRunning();
                        const QByteArray where = QStringLiteral("%1 with modifiers %2 on %3 of %4")
                                                     .arg(keys.key(k))
                                                     .arg(unsigned(modifiers), 0, 16)
                                                     .arg(target->objectName(), window->windowTitle())
                                                     .toUtf8();
                        // Names the key whenever a check below fails.
                        struct Report {
                            const QByteArray& where;
                            ~Report() {
                                if (QTest::currentTestFailed())
                                    qWarning("after %s", where.constData());
                            }
                        } report{where};
                        PressKey(target, key, modifiers);
                        ++pressed;

                        QVERIFY(!tk::Application::Exiting());
                        QVERIFY(Form1->isVisible());
                        // A submit is Enter without Shift, Ctrl or Alt on the answer field or on the
                        // hidden OK button, or a press of that button; the counts move only by what
                        // it submitted.
                        const bool submit = drill && running &&
                                            (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                                            modifiers == Qt::NoModifier &&
                                            (target == drill->Edit1 || target == drill->BitBtn2);
                        // A button takes Space and Select with any modifier.
                        const bool clicked = drill && running && target == drill->BitBtn2 &&
                                             (key == Qt::Key_Space || key == Qt::Key_Select);
                        int addRight = 0;
                        int addWrong = 0;
                        bool error = false;
                        if ((submit || clicked) && !typed.isEmpty()) {
                            try {
                                (tafel::ConvertAnswer(typed.toStdString()) == expected ? addRight
                                                                                       : addWrong) = 1;
                            } catch (const tafel::ConversionError&) {
                                error = true;
                            }
                        }
                        // In the menu a key may start a drill, which resets the counts; the
                        // evaluation changes none.
                        if (window == Form5) {
                            QCOMPARE(Results().RightCount, right);
                            QCOMPARE(Results().WrongCount, wrong);
                        } else if (drill && running && drill->isVisible()) {
                            QCOMPARE(Results().RightCount, right + addRight);
                            QCOMPARE(Results().WrongCount, wrong + addWrong);
                        }
                        if (drill && drill->isVisible())
                            QCOMPARE(boxes.seen.size(), shownBoxes + (error ? 1 : 0));
                        if (boxes.seen.size() != shownBoxes && window->isVisible())
                            RefocusAfterBox(window);
                        for (TDrillForm* form : DrillForms())
                            QCOMPARE(form->Timer1->isActive(), form->Engine().CountdownRunning());
                        if (QTest::currentTestFailed())
                            return;
                    }
                }
            }
            if (window != Form1)
                window->hide();
            for (TDrillForm* form : DrillForms())
                form->StopCountdown();
        }
        qInfo("%d key presses, %lld boxes, %d times a window opened afresh", pressed,
              qlonglong(boxes.seen.size() - boxesAtStart), opened);
    }
};

TAFEL_WINDOW_TEST_MAIN(TestHostile)

#include "tst_hostile.moc"
