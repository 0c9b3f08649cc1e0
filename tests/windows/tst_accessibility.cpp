// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowtest.h"

#include "bitbtn.h"
#include "gauge.h"
#include "memo.h"
#include "picture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QFrame>

using namespace windowtest;

namespace {

// What a screen reader is told: every accessibility event, with the texts of its object at the
// moment the event was sent. Qt hands events on only while an accessibility bridge is active:
// the offscreen platform has none, so there the tests check the texts alone and skip the events;
// scripts/test.d/50-package.sh runs this test again under Xvfb with the AT-SPI bus, where
// Qt's bridge is active.
struct Heard {
    // Event kind, which Said and IndexOf match on together with the object.
    QAccessible::Event type;
    // A QPointer turns null when its object is destroyed, so a later widget at the same address
    // never matches an old entry.
    QPointer<QObject> object;
    // Read when the event arrives, because the interface texts change again later (the task name
    // changes after each answer).
    QString name;
    QString description;
    // Set only for ValueChanged events. For every other kind it stays an invalid QVariant.
    QVariant value;
};

// Function-local static, so the log exists from the first handler call on. init() empties it
// before each test function.
std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
}

// Installed as Qt's update handler in initTestCase, so it receives each accessibility event that
// Qt would otherwise pass to the bridge.
void Record(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    Heard heard{event->type(), event->object(), {}, {}, {}};
    // With no interface, or an invalid one, the name and description stay empty, but the event is
    // still logged.
    if (iface && iface->isValid()) {
        heard.name = iface->text(QAccessible::Name);
        heard.description = iface->text(QAccessible::Description);
    }
    // A ValueChanged event is sent as a QAccessibleValueChangeEvent, and the cast relies on that
    // to read the new value.
    if (event->type() == QAccessible::ValueChanged)
        heard.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    Log().push_back(heard);
}

// The texts sent with the events of one kind for one object, in order: the name for a name
// change, the description for a description change, the value for a value change.
QStringList Said(const QObject* object, QAccessible::Event type) {
    // Any kind other than name or description change falls to the value branch. There, non-value
    // events yield empty strings, because their value is an invalid QVariant.
    QStringList said;
    for (const Heard& h : Log()) {
        if (h.object != object || h.type != type)
            continue;
        if (type == QAccessible::NameChanged)
            said << h.name;
        else if (type == QAccessible::DescriptionChanged)
            said << h.description;
        else
            said << h.value.toString();
    }
    // Empty when no matching event was logged. Example: two NameChanged events for Edit1 with "3
    // mal 4" and then "5 mal 6" give {"3 mal 4", "5 mal 6"}.
    return said;
}

// Where in the log an event of the kind for the object comes, counting from the given place.
qsizetype IndexOf(const QObject* object, QAccessible::Event type, qsizetype from = 0) {
    // Linear scan from `from`. A `from` at or beyond the log's end finds nothing. Example: log
    // [Focus E, DescriptionChanged E, NameChanged E] gives IndexOf(E, NameChanged) == 2.
    for (qsizetype i = from; i < qsizetype(Log().size()); ++i)
        if (Log()[i].object == object && Log()[i].type == type)
            return i;
    // -1 means not found. Callers test for >= 0, or compare two indices to check order.
    return -1;
}

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Assumes the object has an accessible interface, as every widget queried here is expected to
// have.
QString NameOf(QObject* object) {
    return Accessible(object)->text(QAccessible::Name);
}

QString DescriptionOf(QObject* object) {
    return Accessible(object)->text(QAccessible::Description);
}

// Used only after a test's text checks, so those still run offscreen. QSKIP ends the test function
// there. The do/while(false) makes the macro a single statement.
#define SKIP_UNLESS_LISTENING()                                                                              \
    do {                                                                                                     \
        if (!QAccessible::isActive())                                                                        \
            QSKIP("texts checked; events need an active accessibility bridge (AT-SPI)");                     \
    } while (false)

} // namespace

// Checks what a screen reader gets from the windows: roles, names and descriptions read from
// accessible interfaces, and, when a bridge is active, the order of the logged events. init()
// clears the log and cleanup() returns to the menu, so each test function starts at the menu and
// sees only its own events.
class TestAccessibility : public WindowTest {
    Q_OBJECT

    static void StartDrill(QPushButton* menuButton, TDrillForm* form) {
        // Opens the drill from its menu button. QTRY_VERIFY retries until the answer field has
        // focus, because focus can arrive only after further event processing, and typed answers
        // must land in that field.
        QVERIFY(ClickInto(menuButton));
        QVERIFY(form->isVisible());
        QTRY_VERIFY(form->Edit1->hasFocus());
    }

private slots:
    void initTestCase() {
        SlowDownTimers();
        // The handler goes in before accessibility is activated and before the menu is shown, so
        // no event is lost once Qt starts passing them on.
        QAccessible::installUpdateHandler(Record);
        // Qt's AT-SPI bridge comes on once it has reached the accessibility bus. Offscreen, this
        // test is the screen reader, and says that one has started as the bridge would.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
        else
            QAccessible::setActive(true);
        // Shown only once accessibility is active, so the menu's interfaces are queried under an
        // active setup.
        Form1->ShowForm();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    // Removes Record, so events sent after the last test no longer touch the log.
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

    void init() { Log().clear(); }

    // A QVERIFY in cleanup fails the test function that just ran if the menu cannot be reached
    // again.
    void cleanup() { QVERIFY(ReturnToTheMenu()); }

    void menuNamesAndDescriptions_data() {
        QTest::addColumn<QString>("control");
        // The role is stored as an int and compared as an int in menuNamesAndDescriptions.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("small table")
            << "Button3" << int(QAccessible::Button) << "kleiner Einmaleins-Coach"
            << "Übe das kleine Einmaleins: eine Minute lang Aufgaben von 2 mal 2 bis 9 "
               "mal 10.";
        QTest::newRow("big table")
            << "Button2" << int(QAccessible::Button) << "großer Einmaleins-Coach"
            << "Übe das große Einmaleins: eine Minute lang Aufgaben von 2 mal 12 bis 9 "
               "mal 50.";
        QTest::newRow("squares")
            << "Button1" << int(QAccessible::Button) << "Quadratzahlen"
            << "Übe Quadratzahlen: eine Minute lang Aufgaben von 2 zum Quadrat bis 19 zum "
               "Quadrat.";
        QTest::newRow("help") << "Button4" << int(QAccessible::Button) << "Hilfe"
                              << "Zeigt die Anleitung.";
        // The access key's ampersand is no part of the name.
        QTest::newRow("end") << "BitBtn1" << int(QAccessible::Button) << "Ende"
                             << "Beendet das Programm.";
        // An empty description is expected here: the memo and the heading carry only a name.
        QTest::newRow("help text") << "Memo1" << int(QAccessible::EditableText) << "Anleitung"
                                   << "";
        QTest::newRow("heading") << "Label1" << int(QAccessible::StaticText) << "Wähle dein Trainingsprogramm"
                                 << "";
    }

    void menuNamesAndDescriptions() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        // Found by object name, so each row's control string must match an objectName inside
        // Form1.
        auto* widget = Form1->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(int(Accessible(widget)->role()), role);
        QCOMPARE(NameOf(widget), name);
        QCOMPARE(DescriptionOf(widget), description);
    }

    // Whatever a window shows has a name: every control of the layouts but a label, and every label
    // with a caption.
    void everyControlHasAName() {
        // Covers the menu, the three drill windows and the evaluation window.
        for (QWidget* form : std::initializer_list<QWidget*>{Form1, Form2, Form3, Form4, Form5}) {
            const auto widgets = form->findChildren<QWidget*>();
            for (QWidget* widget : widgets) {
                auto* label = qobject_cast<tk::Label*>(widget);
                // Skips labels with an empty caption, widgets without an object name, and Qt's own
                // helper children, whose object names start with "qt_".
                if ((label && label->Caption().isEmpty()) || widget->objectName().isEmpty() ||
                    widget->objectName().startsWith(u"qt_"))
                    continue;
                // The failure message names the form, the widget's class and its object name, so
                // one run lists the exact control.
                QVERIFY2(!NameOf(widget).isEmpty(),
                         qPrintable(form->objectName() + u' ' + widget->metaObject()->className() + u' ' +
                                    widget->objectName() + QStringLiteral(" has no name")));
            }
        }
    }

    void drillWindowParts_data() {
        // Index into DrillForms(): 0 small table, 1 big table, 2 squares, the same order as the
        // menu array in theTaskIsReadAsWords.
        QTest::addColumn<int>("drill");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("dot") << 0 << "Label3"
                             << "mal"
                             << "";
        QTest::newRow("equals") << 1 << "Label5"
                                << "gleich"
                                << "";
        QTest::newRow("exponent") << 2 << "Label4"
                                  << "zum Quadrat"
                                  << "";
        // Before any drill the clock label has no name, only the description "Restzeit".
        QTest::newRow("clock") << 0 << "Label8"
                               << ""
                               << "Restzeit";
        QTest::newRow("gauge") << 1 << "Gauge1"
                               << "Countdown"
                               << "Restzeit in Prozent";
        QTest::newRow("back") << 2 << "BitBtn1"
                              << "Zurück"
                              << "Beendet die Übung und zeigt die Auswertung.";
        QTest::newRow("answer field") << 0 << "Edit1"
                                      << "Ergebnis"
                                      << "Tippe das Ergebnis ein und drücke die Eingabetaste.";
        QTest::newRow("photo: small")
            << 0 << "Image1"
            << "Foto: eine Schultafel mit Einmaleins-Aufgaben, daneben Bücher und ein "
               "Apfel"
            << "";
        QTest::newRow("photo: big") << 1 << "Image1"
                                    << "Foto: bunte Holzwürfel mit der Aufgabe 4 mal 25 gleich 100"
                                    << "";
        QTest::newRow("photo: squares") << 2 << "Image1"
                                        << "Foto: Luftballons mit den Quadratzahlen von 1 bis 49"
                                        << "";
    }

    // As created, before any drill has run.
    void drillWindowParts() {
        QFETCH(int, drill);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        // These checks read the windows as created. No drill is started here.
        auto* widget = DrillForms()[drill]->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(NameOf(widget), name);
        QCOMPARE(DescriptionOf(widget), description);
    }

    void gaugeIsAProgressBar() {
        tk::Gauge* gauge = Form2->Gauge1;
        QAccessibleInterface* iface = Accessible(gauge);
        // The gauge must report as a progress bar whose value interface spans 0 to 100, and whose
        // current value and Value text match the gauge's own Progress() and PercentText().
        QCOMPARE(iface->role(), QAccessible::ProgressBar);
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);
        QCOMPARE(value->currentValue().toInt(), gauge->Progress());
        QCOMPARE(iface->text(QAccessible::Value), gauge->PercentText());
    }

    void theTaskIsReadAsWords_data() {
        QTest::addColumn<int>("drill");
        QTest::newRow("small table") << 0;
        QTest::newRow("big table") << 1;
        QTest::newRow("squares") << 2;
    }

    void theTaskIsReadAsWords() {
        QFETCH(int, drill);
        // Ordered to match DrillForms(): Button3 opens drill 0, Button2 drill 1 and Button1 drill
        // 2, as in menuNamesAndDescriptions.
        QPushButton* menu[] = {Form1->Button3, Form1->Button2, Form1->Button1};
        TDrillForm* form = DrillForms()[drill];
        StartDrill(menu[drill], form);
        for (int task = 0; task < 5; ++task) {
            // A drill window without Label3 (the squares drill) reads one number. Example:
            // captions "7" and "8" give "7 mal 8", while "13" alone gives "13 zum Quadrat".
            const QString expected = form->Label3
                                         ? form->Label2->Caption() + " mal " + form->Label4->Caption()
                                         : form->Label2->Caption() + " zum Quadrat";
            QCOMPARE(NameOf(form->Edit1), expected);
            // The newest NameChanged event for the field must already carry the current task.
            if (QAccessible::isActive())
                QCOMPARE(Said(form->Edit1, QAccessible::NameChanged).last(), expected);
            // A right answer moves the drill on, so each of the five rounds reads a fresh task.
            Type(form, Expected(form));
        }
        SKIP_UNLESS_LISTENING();
        QVERIFY(IndexOf(form->Edit1, QAccessible::Focus) >= 0);
    }

    void eachAnswerIsAnnounced_data() {
        // One character per answer, given in order.
        QTest::addColumn<QString>("answers"); // r: right, w: wrong, e: empty
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("right") << "r" << QStringList{"richtig"};
        QTest::newRow("wrong") << "w" << QStringList{"falsch"};
        QTest::newRow("empty") << "e" << QStringList{"Das Feld ist leer."};
        QTest::newRow("right twice") << "rr" << QStringList{"richtig", "richtig"};
        QTest::newRow("wrong, empty, right")
            << "wer" << QStringList{"falsch", "Das Feld ist leer.", "richtig"};
    }

    void eachAnswerIsAnnounced() {
        QFETCH(QString, answers);
        QFETCH(QStringList, heard);
        StartDrill(Form1->Button3, Form2);
        // Before any answer, the description is the instruction.
        QCOMPARE(DescriptionOf(Form2->Edit1),
                 QStringLiteral("Tippe das Ergebnis ein und drücke die Eingabetaste."));
        // Cleared after the drill starts, so the final Said sees only answer announcements and not
        // the instruction.
        Log().clear();
        for (const QChar answer : answers) {
            // Marks where this answer's events begin, so IndexOf searches only from here.
            const qsizetype before = qsizetype(Log().size());
            if (answer == u'e') {
                // Kept so the check below can confirm that an empty answer leaves the visible
                // symbol unchanged.
                const bool symbolShown = Form2->Label6->isVisible();
                const QString symbol = Form2->Label6->Caption();
                const QString task = NameOf(Form2->Edit1);
                QTest::keyClick(Form2->Edit1, Qt::Key_Return);
                QCOMPARE(DescriptionOf(Form2->Edit1), QStringLiteral("Das Feld ist leer."));
                // Said as the results are, by the result symbol's notification, which stays on the
                // screen as it was.
                QCOMPARE(NameOf(Form2->Label6), QStringLiteral("Das Feld ist leer."));
                QCOMPARE(Accessible(Form2->Label6)->role(), QAccessible::Notification);
                // The notification repeats the task, which stays the same after an empty answer.
                QCOMPARE(DescriptionOf(Form2->Label6), "Die Aufgabe bleibt: " + task);
                QCOMPARE(NameOf(Form2->Edit1), task);
                QCOMPARE(Form2->Label6->isVisible(), symbolShown);
                QCOMPARE(Form2->Label6->Caption(), symbol);
                if (QAccessible::isActive())
                    QVERIFY(IndexOf(Form2->Label6, QAccessible::ObjectShow, before) >= 0);
                // An empty answer gives no right or wrong result, so the checks for those are
                // skipped.
                continue;
            }
            // "0" is always wrong, because no task in these tables has 0 as its result (the
            // smallest is 2 mal 2).
            Type(Form2, answer == u'r' ? Expected(Form2) : QStringLiteral("0"));
            const QString result = answer == u'r' ? "richtig" : "falsch";
            // The tick or cross is named, and the result comes before the next task.
            QCOMPARE(NameOf(Form2->Label6), result);
            QCOMPARE(Accessible(Form2->Label6)->role(), QAccessible::Notification);
            // The field's name already holds the next task when the result is described, so the
            // notification names that next task.
            QCOMPARE(DescriptionOf(Form2->Label6), "Nächste Aufgabe: " + NameOf(Form2->Edit1));
            QCOMPARE(DescriptionOf(Form2->Edit1), result);
            if (!QAccessible::isActive())
                continue;
            const qsizetype announced = IndexOf(Form2->Edit1, QAccessible::DescriptionChanged, before);
            // Both searches start at `before`, so they find this answer's events, and the
            // description must come before the new task name.
            const qsizetype nextTask = IndexOf(Form2->Edit1, QAccessible::NameChanged, before);
            QVERIFY(announced >= 0);
            QVERIFY(nextTask > announced);
            // The result symbol is shown anew to screen readers after each answer, after the task.
            QVERIFY(IndexOf(Form2->Label6, QAccessible::ObjectShow, nextTask) > nextTask);
        }
        SKIP_UNLESS_LISTENING();
        // Empty answers also send a DescriptionChanged event ("Das Feld ist leer."), so the "wer"
        // row hears three texts.
        QCOMPARE(Said(Form2->Edit1, QAccessible::DescriptionChanged), heard);
    }

    void theClockAndTheGaugeAreAnnounced() {
        StartDrill(Form1->Button2, Form3);
        // After one tick the clock reads 1:00. After 18 more ticks (19 in all) it reads 0:42.
        QVERIFY(Tick(Form3));
        QCOMPARE(NameOf(Form3->Label8), QStringLiteral("1:00"));
        QCOMPARE(Accessible(Form3->Gauge1)->valueInterface()->currentValue().toInt(), 98);
        QVERIFY(Tick(Form3, 18));
        QCOMPARE(NameOf(Form3->Label8), QStringLiteral("0:42"));
        QCOMPARE(Accessible(Form3->Gauge1)->text(QAccessible::Value), QStringLiteral("69%"));
        SKIP_UNLESS_LISTENING();
        QCOMPARE(Said(Form3->Label8, QAccessible::NameChanged).first(), QStringLiteral("1:00"));
        QCOMPARE(Said(Form3->Label8, QAccessible::NameChanged).last(), QStringLiteral("0:42"));
        const QStringList values = Said(Form3->Gauge1, QAccessible::ValueChanged);
        // One ValueChanged event per tick: 1 + 18 = 19. The values compare as text through
        // QVariant::toString.
        QCOMPARE(values.size(), 19);
        QCOMPARE(values.first(), QStringLiteral("98"));
        QCOMPARE(values.last(), QStringLiteral("69"));
    }

    void theEvaluationIsRead_data() {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("grade");
        QTest::newRow("no tasks") << 0 << 0 << "keine Note";
        QTest::newRow("whole grade") << 32 << 1 << "Note 2";
        QTest::newRow("half step") << 30 << 0 << "Note 2 bis 3";
        QTest::newRow("worst") << 0 << 3 << "Note 6";
    }

    void theEvaluationIsRead() {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, grade);
        // The results are set directly, without running a drill, before the evaluation window
        // reads them in ShowForm.
        Results() = {tafel::DrillModeId::SmallTable, right, wrong};
        Form5->ShowForm();
        QVERIFY(SettleFocus());
        QCOMPARE(NameOf(Form5->Label10), grade);
        // Example: 32 right and 1 wrong give "Dein Ergebnis: 33 Aufgaben, 32 richtig, 1 falsch,
        // Quote …, Note 2." The rate is taken from Label9's caption rather than computed here.
        const QString summary =
            QStringLiteral("Dein Ergebnis: %1 Aufgaben, %2 richtig, %3 falsch, Quote %4, %5.")
                .arg(QString::number(right + wrong), QString::number(right), QString::number(wrong),
                     Form5->Label9->Caption(), grade);
        QCOMPARE(DescriptionOf(Form5->BitBtn1), summary);
        QCOMPARE(NameOf(Form5->Label2), QStringLiteral("Anzahl Aufgaben:"));
        QCOMPARE(NameOf(Form5->Panel1), QStringLiteral("Ergebnis"));
        SKIP_UNLESS_LISTENING();
        // Checked with contains, because the label may send several NameChanged events while the
        // window fills in.
        QVERIFY(Said(Form5->Label10, QAccessible::NameChanged).contains(grade));
        QVERIFY(IndexOf(Form5->BitBtn1, QAccessible::Focus) >= 0);
    }
};

TAFEL_WINDOW_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
