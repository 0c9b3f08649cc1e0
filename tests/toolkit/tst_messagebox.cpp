// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message boxes: their text (the full stop rule, a long message cut in its middle),
// their look (plain text, the stop icon, at most half the screen wide, wide enough for the title),
// their keys, and the window they belong to.
#include "application.h"
#include "boxanswerer.h"
#include "form.h"
#include "messagebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>

using testsupport::SeenBox;
using testsupport::ShownBox;

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a message with what ErrorBoxText shows. No full stop is added to an empty
    // text or to one ending in '.', '!' or '-', but '/' gets one, as do digits and non-ASCII
    // letters.
    void fullStopRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "'x' is not a valid integer value"
                                << "'x' is not a valid integer value.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation (33)") << "Stop!"
                                          << "Stop!";
        QTest::newRow("hyphen (45)") << "a-"
                                     << "a-";
        QTest::newRow("slash (47)") << "a/"
                                    << "a/.";
        QTest::newRow("digit") << "7"
                               << "7.";
        QTest::newRow("umlaut") << "Größe"
                                << "Größe.";
    }

    void fullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(tk::ErrorBoxText(message), shown);
    }

    void aVeryLongMessageIsCutInItsMiddle() {
        // A 100000-digit value makes the message far longer than the 2000-character limit checked
        // below.
        const QString typed(100000, QLatin1Char('9'));
        const QString message = "'" + typed + "' is not a valid integer value";
        const QString shown = tk::ErrorBoxText(message);
        // The cut keeps both ends, marks the gap with " … " and still appends the full stop.
        QVERIFY(shown.size() < 2000);
        QVERIFY(shown.startsWith(QStringLiteral("'999")));
        QVERIFY(shown.endsWith(QStringLiteral("999' is not a valid integer value.")));
        QVERIFY(shown.contains(QStringLiteral(" … ")));
    }

    void errorBoxShowsPlainTextWithAStopIcon() {
        const SeenBox a = ShownBox(
            [] { tk::ShowErrorBox(QStringLiteral("'<b>7</b><img src=x>' is not a valid integer value")); });
        // The title is expected to be the test program's own name.
        QCOMPARE(a.title, QStringLiteral("tst_messagebox"));
        QCOMPARE(a.text, QStringLiteral("'<b>7</b><img src=x>' is not a valid integer value."));
        QVERIFY(a.hasIcon);
    }

    // Each row hands ShownBox a key to close the box with.
    void plainBoxClosesOnEnterEscapeAndClick_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void plainBoxClosesOnEnterEscapeAndClick() {
        QFETCH(int, key);
        const SeenBox a = ShownBox([] { tk::ShowMessage(QStringLiteral("Time over!")); }, key);
        QCOMPARE(a.text, QStringLiteral("Time over!"));
        // A plain message, unlike an error, carries no icon.
        QVERIFY(!a.hasIcon);
    }

    void boxesStayWithinHalfTheScreen() {
        const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
        const QString word(5000, QLatin1Char('x')); // one word, no blank to wrap at
        const SeenBox a = ShownBox([&] { tk::ShowErrorBox(word); });
        // A 5000-character word cannot wrap, yet the box must keep its width within 100 px of half
        // the usable screen width.
        QVERIFY2(a.size.width() <= half + 100, qPrintable(QString::number(a.size.width())));
        QVERIFY(a.size.height() <= QGuiApplication::primaryScreen()->availableGeometry().height());
        // The box still holds all the text that ErrorBoxText gives, so the width limit must not
        // drop any of it.
        QCOMPARE(a.text.size(), tk::ErrorBoxText(word).size());
    }

    void theOkButtonIsDefaultAndPlain() {
        tk::MessageBox box(tk::MessageBox::Icon::None, QStringLiteral("Time over!"));
        QCOMPARE(box.OkButton()->text(), QStringLiteral("OK"));
        // The default button is the one Enter presses, and it carries no icon of its own.
        QVERIFY(box.OkButton()->isDefault());
        QVERIFY(box.OkButton()->icon().isNull());
    }

    // A box belongs to the active window, or else to the main window, where that stands on the
    // screen: its transient parent, so that window managers treat it as that window's dialog.
    void aBoxIsADialogOfAWindowOnTheScreen_data() {
        // Each row sets which forms are minimised and gives the expected owner's object name,
        // which is empty when neither form is on the screen.
        QTest::addColumn<bool>("drillMinimised");
        QTest::addColumn<bool>("mainMinimised");
        QTest::addColumn<QString>("owner");
        QTest::newRow("the active window") << false << false << "drill";
        QTest::newRow("the main window, the active one minimised") << true << false << "main";
        QTest::newRow("none, both minimised") << true << true << "";
    }

    void aBoxIsADialogOfAWindowOnTheScreen() {
        QFETCH(bool, drillMinimised);
        QFETCH(bool, mainMinimised);
        QFETCH(QString, owner);
        tk::Form main;
        main.setObjectName("main");
        tk::Form drill;
        drill.setObjectName("drill");
        // Shown after main, drill becomes the active window. The wait makes sure it has focus
        // before any form is minimised.
        main.ShowForm();
        drill.ShowForm();
        QTRY_COMPARE(QGuiApplication::focusWindow(), drill.windowHandle());
        if (drillMinimised)
            drill.showMinimized();
        if (mainMinimised)
            main.showMinimized();
        // The marker stays "not shown" if the box never opens, and that fails every row.
        QString seenOwner = QStringLiteral("not shown");
        Qt::WindowFlags flags;
        testsupport::BoxAnswerer boxes;
        boxes.whileOpen = [&](tk::MessageBox* box) {
            // A box without a native window counts as having no owner.
            const QWindow* parent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            seenOwner = parent == main.windowHandle()    ? "main"
                        : parent == drill.windowHandle() ? "drill"
                                                         : "";
            flags = box->windowFlags();
        };
        tk::ShowMessage(QStringLiteral("Time over!"));
        QCOMPARE(seenOwner, owner);
        // Whatever its owner, the box is a dialog with a close button and no minimise or maximise
        // button.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }

    void aBoxIsWideEnoughForItsTitleInABoldTitleFont() {
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The title is measured in a bold font of at least 11 points.
        bold.setPointSizeF(std::max(bold.pointSizeF(), 11.0));
        const int title = QFontMetrics(bold).horizontalAdvance(tk::Application::Title());
        const SeenBox a = ShownBox([] { tk::ShowMessage(QStringLiteral("Time over!")); });
        // Beside the title, room for a window manager's frame buttons.
        QVERIFY2(a.size.width() >= title + 3 * 32, qPrintable(QString::number(a.size.width())));
    }
};

int main(int argc, char** argv) {
    // Runs under tk::Application, whose Title() the width test measures.
    tk::Application app(argc, argv);
    TestMessageBox test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_messagebox.moc"
