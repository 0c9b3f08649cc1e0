// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in German, as the child meets them: the answer field's context menu, opened by
// a right click and by the keyboard. Without the translation file Qt's texts stay English.
#include "translations.h"
#include "windowtest.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>

using namespace windowtest;

namespace {

enum class Opening { RightClick, Keyboard };

// Opens the answer field's context menu and reads its entries, shortcuts apart; closes it again.
QStringList ContextMenu(TDrillForm* form, Opening how, QString* undoShortcut = nullptr) {
    QWindow* window = form->windowHandle();
    const QPoint inField = form->Edit1->mapTo(form, form->Edit1->rect().center());
    if (how == Opening::RightClick) {
        QTest::mouseClick(window, Qt::RightButton, {}, inField);
    } else {
        // What the X11 platform makes of the menu key; the offscreen platform makes none.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, inField, window->mapToGlobal(inField));
        QCoreApplication::sendEvent(window, &event);
    }
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor(
            [&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        return {QStringLiteral("no context menu")};
    QStringList texts;
    const auto actions = menu->actions();
    for (const QAction* action : actions) {
        if (action->isSeparator())
            continue;
        texts << action->text().section(u'\t', 0, 0);
        if (undoShortcut && texts.size() == 1)
            *undoShortcut = action->text().section(u'\t', 1);
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }))
        texts << QStringLiteral("the context menu stayed open");
    return texts;
}

const QStringList German{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden",  "&Kopieren",
                         "Einf&ügen",   "Löschen",           "Alles auswählen"};
const QStringList English{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};

} // namespace

class TestTranslations : public WindowTest {
    Q_OBJECT

    QTranslator* translator = nullptr;

private slots:
    void initTestCase() {
        const QString file =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
        QVERIFY2(QFileInfo::exists(file),
                 qPrintable(file + " is missing: apt-get install qt6-translations-l10n"));
        translator = tk::InstallQtTranslation();
        QVERIFY(translator);
        QVERIFY(StartAtTheMenu());
    }

    void init() {
        QVERIFY(ClickInto(Form1->Button3));
        QTRY_VERIFY(Form2->Edit1->hasFocus());
    }

    void cleanup() {
        Form2->StopCountdown();
        Form2->hide();
        QVERIFY(ClickInto(Form1->Label1));
    }

    void theAnswerFieldsMenuIsGerman_data() {
        QTest::addColumn<Opening>("how");
        QTest::newRow("right click") << Opening::RightClick;
        QTest::newRow("keyboard") << Opening::Keyboard;
    }

    void theAnswerFieldsMenuIsGerman() {
        QFETCH(Opening, how);
        QTest::keyClicks(Form2->Edit1, QStringLiteral("42"));
        QString undo;
        QCOMPARE(ContextMenu(Form2, how, &undo), German);
        QCOMPARE(undo, QStringLiteral("Strg+Z"));
        // The menu took nothing away from the drill.
        QCOMPARE(Form2->Edit1->text(), QStringLiteral("42"));
        QTRY_VERIFY(Form2->Edit1->hasFocus());
    }

    void withoutTheFileQtsTextsStayEnglish() {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        const QTemporaryDir empty;
        translator = tk::InstallQtTranslation(empty.path());
        QCOMPARE(translator, nullptr);
        QString undo;
        // Opened by the keyboard: on Qt 6.11's offscreen platform a second synthetic right click
        // finds no menu once the first one's release went to that menu (on X each opens it).
        QCOMPARE(ContextMenu(Form2, Opening::Keyboard, &undo), English);
        QCOMPARE(undo, QStringLiteral("Ctrl+Z"));
        // The drill goes on as ever.
        Type(Form2, Expected(Form2));
        QCOMPARE(Results().RightCount, 1);
        translator = tk::InstallQtTranslation();
        QVERIFY(translator);
    }
};

TAFEL_WINDOW_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
