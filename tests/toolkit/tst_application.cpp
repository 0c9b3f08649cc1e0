// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the title from the program file, the error box for an exception that
// escapes a handler, the user's decimal separator. The boxes themselves: tst_messagebox.
#include "application.h"
#include "boxanswerer.h"
#include "guard.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

using testsupport::SeenBox;
using testsupport::ShownBox;

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a program path and the title made from it: the file name up to its first full
    // stop, with the first letter as it stands and the rest in lower case. So "TAFELFLINK" gives
    // "Tafelflink", "tAFEL" gives "tafel", and ".hidden" gives an empty title because nothing
    // comes before the dot.
    void titleFromTheProgramFile_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/tafelflink"
                               << "tafelflink";
        QTest::newRow("capitals") << "/opt/TAFELFLINK"
                                  << "Tafelflink";
        QTest::newRow("extension") << "C:/Programme/Tafelflink.exe"
                                   << "Tafelflink";
        QTest::newRow("first full stop") << "/x/Zelm.Tafel.Flink"
                                         << "Zelm";
        QTest::newRow("first letter kept") << "tAFEL"
                                           << "tafel";
        QTest::newRow("umlaut") << "/x/ÜBUNG"
                                << "Übung";
        QTest::newRow("leading dot") << "/x/.hidden"
                                     << "";
    }

    void titleFromTheProgramFile() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(tk::Application::TitleFromFileName(path), title);
    }

    // Title() without an argument must equal the name of this test's own executable.
    void theApplicationsOwnTitle() { QCOMPARE(tk::Application::Title(), QStringLiteral("tst_application")); }

    // Two slots share one click. The first, wrapped by tk::Guarded, throws, and the second must
    // still run once, so the exception stops inside the wrapper instead of breaking off the
    // signal. The box shows the message with a full stop added; a thrown int, which carries no
    // message, must still give a box with some text.
    void anExceptionInAHandlerReachesTheErrorBoxAndTheProgramGoesOn() {
        QPushButton button;
        int after = 0;
        QObject::connect(&button, &QPushButton::clicked, &button,
                         tk::Guarded([] { throw std::runtime_error("Something failed"); }));
        QObject::connect(&button, &QPushButton::clicked, &button, [&after] { ++after; });
        const SeenBox a = ShownBox([&] { button.click(); });
        QCOMPARE(a.text, QStringLiteral("Something failed."));
        QCOMPARE(after, 1);
        const SeenBox unknown = ShownBox([] { tk::Guarded([] { throw 42; })(); });
        QVERIFY(!unknown.text.isEmpty());
    }

    void decimalSeparatorOfTheRegionalSettings() {
        // The tests run with LC_ALL=C.UTF-8, whose separator is the full stop.
        QCOMPARE(tk::Application::DecimalSeparator(), QStringLiteral("."));
    }
};

// The tests call tk::Application's members, so its object is made here, before qExec runs them, in
// place of the default test main.
int main(int argc, char** argv) {
    tk::Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
