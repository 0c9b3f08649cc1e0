// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line, run as a user would run it: the built program in a process of its
// own, without a display and without QT_QPA_PLATFORM, so whatever answers here needs no GUI.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace {

QString Program() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../windows/tafelflink");
}

// Starts the program with the arguments; in a cross build through the emulator that runs the
// tests (TAFEL_TEST_EMULATOR, a command line), since a child process gets none of its own.
void Start(QProcess& process, const QStringList& arguments) {
    QStringList command = qEnvironmentVariable("TAFEL_TEST_EMULATOR").split(u' ', Qt::SkipEmptyParts);
    command << Program() << arguments;
    process.start(command.takeFirst(), command);
}

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// English words of the kind Qt's and a programmer's messages are made of, and that are no German
// words. Quoted parts (what the user typed), options and the rest of a line after Qt's
// own message are not the program's words and are left out.
bool SaysEnglish(const QString& line, QString* word) {
    static const QStringList English = {
        "a",   "after",   "and", "display",    "error",   "found", "help",    "invalid", "is",
        "it",  "missing", "no",  "not",        "of",      "on",    "options", "or",      "shows",
        "the", "to",      "try", "unexpected", "unknown", "usage", "value",   "with",    "without"};
    QString own = line.section(QStringLiteral("Meldung von Qt:"), 0, 0);
    own.remove(QRegularExpression(QStringLiteral("\u201E[^\u201C]*\u201C")));
    for (const QString& token :
         own.split(QRegularExpression(QStringLiteral("[\\s,;:.()\\[\\]]+")), Qt::SkipEmptyParts)) {
        if (!token.startsWith(u'-') && English.contains(token.toLower())) {
            *word = token;
            return true;
        }
    }
    return false;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(Program()).isExecutable(), qPrintable(Program())); }

    void answersWithoutAWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");   // standard output, or its first line for the help
        QTest::addColumn<QString>("error"); // part of the one line on standard error
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Zelm-Tafelflink 1.0\n"
                                   << "";
        QTest::newRow("-v") << QStringList{"-v"} << 0 << "Zelm-Tafelflink 1.0\n"
                            << "";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Aufruf: tafelflink [Option]"
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Aufruf: tafelflink [Option]"
                            << "";
        QTest::newRow("help beside a Qt option")
            << QStringList{"-platform", "offscreen", "--help"} << 0 << "Aufruf: tafelflink [Option]"
            << "";
        QTest::newRow("unknown long option") << QStringList{"--vollbild"} << 2 << ""
                                             << "unbekannte Option \u201E--vollbild\u201C";
        QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << ""
                                              << "unbekannte Option \u201E-x\u201C";
        QTest::newRow("unknown option with a value") << QStringList{"--farbe=blau"} << 2 << ""
                                                     << "unbekannte Option \u201E--farbe\u201C";
        QTest::newRow("unknown option after help") << QStringList{"--help", "--vollbild"} << 2 << ""
                                                   << "unbekannte Option";
        QTest::newRow("an argument") << QStringList{"aufgaben.txt"} << 2 << ""
                                     << "unerwartetes Argument \u201Eaufgaben.txt\u201C";
        QTest::newRow("Qt option without its value")
            << QStringList{"-platform"} << 2 << "" << "der Option \u201E-platform\u201C fehlt der Wert";
        QTest::newRow("long option without its value")
            << QStringList{"--style"} << 2 << "" << "der Option \u201E--style\u201C fehlt der Wert";
        QTest::newRow("a value to help") << QStringList{"--help=ja"} << 2 << ""
                                         << "die Option \u201E--help\u201C erwartet keinen Wert";
        QTest::newRow("a value to version") << QStringList{"-version=2"} << 2 << ""
                                            << "die Option \u201E-version\u201C erwartet keinen Wert";
        QTest::newRow("no display")
            << QStringList{} << 1 << ""
            << "keine Anzeige gefunden; bitte auf einer grafischen Oberfläche starten";
    }

    void answersWithoutAWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, error);
        QProcess process;
        process.setProcessEnvironment(WithoutDisplay());
        Start(process, arguments);
        QVERIFY(process.waitForFinished(30000));
        const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        if (exitCode == 0) {
            QCOMPARE(stdErr, QString());
            if (out.endsWith(u'\n'))
                QCOMPARE(stdOut, out);
            else
                QCOMPARE(stdOut.section(u'\n', 0, 0), out);
        } else {
            QCOMPARE(stdOut, QString());
            QCOMPARE(stdErr.count(u'\n'), 1);
            QVERIFY(stdErr.endsWith(u'\n'));
            QVERIFY2(stdErr.startsWith(QStringLiteral("tafelflink: ")), qPrintable(stdErr));
            QVERIFY2(stdErr.contains(error), qPrintable(stdErr));
        }
        QString word;
        for (const QString& line : (stdOut + stdErr).split(u'\n'))
            QVERIFY2(!SaysEnglish(line, &word), qPrintable(QStringLiteral("\"%1\" in: %2").arg(word, line)));
    }

    void helpNamesEachOption() {
        QProcess process;
        process.setProcessEnvironment(WithoutDisplay());
        Start(process, {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(30000));
        const QString help = QString::fromUtf8(process.readAllStandardOutput());
        for (const char* text : {"-h, --help", "-v, --version", "QT_QPA_PLATFORM", "-platform"})
            QVERIFY2(help.contains(QLatin1String(text)), text);
    }

    // Qt's own options reach Qt: with -platform the program starts without a display and runs.
    void qtOptionsPassThrough() {
        QProcess process;
        process.setProcessEnvironment(WithoutDisplay());
        Start(process, {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(process.waitForStarted());
        QVERIFY2(!process.waitForFinished(3000), process.readAllStandardError().constData());
        process.kill();
        process.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
