// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: the windows hidden at start build their controls when first shown, or when
// one of them is first used, and nothing of that can be seen from outside.
#include "windowtest.h"

#include "gauge.h"
#include "memo.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QIcon>
#include <QRegularExpression>

#include <functional>

using namespace windowtest;

namespace {

// The task's numbers are drawn at random: the same tree may name other ones.
QString Masked(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("[0-9]+")), QStringLiteral("#"));
}

// The accessible tree below a window, one line a node: depth, role, name, description, state.
QStringList Tree(QWidget* window) {
    QStringList lines;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        const QAccessible::State state = node->state();
        lines << QStringLiteral("%1 %2 %3 | %4 | %5%6")
                     .arg(depth)
                     .arg(int(node->role()))
                     .arg(Masked(node->text(QAccessible::Name)), Masked(node->text(QAccessible::Description)))
                     .arg(state.invisible ? "invisible" : "shown", state.focusable ? " focusable" : "");
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return lines;
}

// The window's focus chain, by the names of the controls in it.
QStringList FocusChain(QWidget* window) {
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        names << w->objectName();
    return names;
}

// The program as at start again: five windows, none of them shown yet.
void StartAfresh() {
    DestroyForms();
    CreateForms();
    Form1->ShowForm();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

} // namespace

class TestProgram : public WindowTest {
    Q_OBJECT

private slots:
    void init() { StartAfresh(); }

    // The main window shows its first screen; the other four wait for their first showing.
    void onlyTheMenuIsBuiltAtStart() {
        QVERIFY(Form1->Built());
        for (tk::Form* form : std::initializer_list<tk::Form*>{Form2, Form3, Form4, Form5}) {
            QVERIFY(!form->Built());
            QVERIFY(!form->isVisible());
        }
        QCOMPARE(tk::Application::Instance()->MainForm(), Form1);
        // What the window itself is stands from its creation.
        QCOMPARE(Form5->windowTitle(), QStringLiteral("Zelm-Tafelflink 1.0 - AUSWERTUNG"));
        QCOMPARE(Form3->pos(), QPoint(187, 129));
    }

    // What the first screen does not need follows it, among it the windows' icon for the window
    // manager, in both of its sizes.
    void theWindowsIconFollowsTheFirstScreen() {
        QApplication::setWindowIcon(QIcon());
        StartAfresh();
        QTRY_VERIFY(!QApplication::windowIcon().isNull());
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(64, 64)));
        QVERIFY(sizes.contains(QSize(128, 128)));
    }

    // The menu prepares a drill window never shown before: the clock empty until the first tick,
    // the gauge shown, no result symbol; the drill starts on its activation.
    void aDrillWindowPreparedBeforeItsFirstShowing_data() {
        QTest::addColumn<tafel::DrillModeId>("mode");
        QTest::newRow("small") << tafel::DrillModeId::SmallTable;
        QTest::newRow("big") << tafel::DrillModeId::BigTable;
        QTest::newRow("squares") << tafel::DrillModeId::Squares;
    }
    void aDrillWindowPreparedBeforeItsFirstShowing() {
        QFETCH(tafel::DrillModeId, mode);
        const DrillWindow d = DrillWindowOf(mode);
        QVERIFY(!d.form->Built());
        QVERIFY(ClickInto(d.button));
        QVERIFY(d.form->isVisible());
        QCOMPARE(tk::Application::Instance()->ActiveForm(), d.form);
        QCOMPARE(d.form->Label8->Caption(), QString());
        QVERIFY(d.form->Gauge1->isVisible());
        QVERIFY(!d.form->Label6->isVisible());
        QVERIFY(d.form->Edit1->hasFocus());
        QVERIFY(d.form->Timer1->isActive());
        // The other two windows were only told to stop: they are built no sooner than shown.
        for (TDrillForm* other : DrillForms())
            if (other != d.form)
                QVERIFY(!other->Built());
        QVERIFY(Tick(d.form));
        QCOMPARE(d.form->Label8->Caption(), ClockText(60));
        Type(d.form, Expected(d.form));
        QVERIFY(d.form->Label6->isVisible());
        QCOMPARE(d.form->Label6->accessibleName(), QStringLiteral("richtig"));
        d.form->StopCountdown();
    }

    // Pressing a drill button builds its window, which the release then shows.
    void aDrillWindowBuiltWhileItsButtonIsHeld() {
        QTest::mousePress(Form1->Button2, Qt::LeftButton);
        QVERIFY(Form3->Built());
        QVERIFY(!Form3->isVisible());
        QVERIFY(!Form2->Built());
        QVERIFY(!Form4->Built());
        QTest::mouseRelease(Form1->Button2, Qt::LeftButton);
        QVERIFY(Form3->isVisible());
        QCOMPARE(Form3->Label8->Caption(), QString());
        Form3->StopCountdown();
    }

    // Reading a control of a window not shown yet builds it first: the creation handler's
    // captions are there before the first showing.
    void aControlReadBeforeTheFirstShowing() {
        QVERIFY(!Form5->Built());
        QCOMPARE(Form5->Label3->Caption(), QStringLiteral("0"));
        QVERIFY(Form5->Built());
        QCOMPARE(Form5->findChild<tk::Label*>("Label6")->Caption(), QStringLiteral("falsch:"));
        QVERIFY(!Form5->isVisible());
        QVERIFY(!Form2->Built());
        QCOMPARE(Form2->Timer1->interval(), 1000);
        QVERIFY(!Form2->Timer1->isActive());
    }

    // A window's accessible tree when it is first shown is the tree of a window whose controls
    // were built at its creation.
    void theAccessibleTreeOfAWindowFirstShown() {
        const DrillWindow d = DrillWindowOf(tafel::DrillModeId::BigTable);
        QVERIFY(ClickInto(d.button));
        const QStringList deferred = Tree(d.form);
        d.form->StopCountdown();
        d.form->hide();
        QVERIFY(ClickInto(Form1->Label1));

        StartAfresh();
        const DrillWindow e = DrillWindowOf(tafel::DrillModeId::BigTable);
        e.form->EnsureBuilt(); // as if built at its creation
        QVERIFY(ClickInto(e.button));
        QCOMPARE(Tree(e.form), deferred);
        QVERIFY(deferred.size() > 10);
        e.form->StopCountdown();
    }

    // The help text box is no part of the first screen: without a screen reader it is made when
    // "Hilfe" shows it, at once. A screen reader that starts reads it, hidden, in its place among
    // the menu's controls and in the tab order, as in a menu that made it at its creation.
    void theHelpTextWhenItIsNeeded() {
        QVERIFY(!Form1->findChild<tk::Memo*>(QStringLiteral("Memo1")));
        QVERIFY(!Tree(Form1).join(u'\n').contains(QStringLiteral(" Anleitung | ")));
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        QVERIFY(Form1->Memo1->isVisible());
        QCOMPARE(Form1->Memo1->Lines().size(), 27);
        QCOMPARE(Form1->Memo1->Lines().first(), QStringLiteral("Der Zelm-Tafelflink"));

        StartAfresh();
        QAccessible::setActive(true); // what the accessibility bridge says when a screen reader starts
        QAccessible::setActive(false);
        const QStringList started = Tree(Form1);
        const QStringList startedChain = FocusChain(Form1);
        QVERIFY(startedChain.contains(QStringLiteral("Memo1")));
        QVERIFY(started.join(u'\n').contains(QStringLiteral(" Anleitung | ")));
        DestroyForms();
        CreateForms();
        QVERIFY(!Form1->Memo1->isVisible()); // made at its creation
        Form1->ShowForm();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QCOMPARE(Tree(Form1), started);
        QCOMPARE(FocusChain(Form1), startedChain);
    }

    // The evaluation shown for the first time at the end of a drill shows its results at once.
    void theEvaluationFirstShownAtTheEndOfADrill() {
        QVERIFY(ClickInto(Form1->Button1));
        Type(Form4, Expected(Form4));
        Type(Form4, QStringLiteral("0"));
        QVERIFY(!Form5->Built());
        QVERIFY(ClickInto(Form4->BitBtn1));
        QVERIFY(Form5->isVisible());
        QCOMPARE(Form5->Label3->Caption(), QStringLiteral("2"));
        QCOMPARE(Form5->Label5->Caption(), QStringLiteral("1"));
        QCOMPARE(Form5->Label7->Caption(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), Form5->BitBtn1);
        QVERIFY(CloseEvaluation());
    }

    void cleanup() { QVERIFY(ReturnToTheMenu(&boxes)); }
};

TAFEL_WINDOW_TEST_MAIN(TestProgram)
#include "tst_program.moc"
