// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"
#include "application.h"
#include "program.h"
#include "translations.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const Version = "Zelm-Tafelflink " TAFEL_VERSION "\n";

const char* const Usage = "Aufruf: tafelflink [Option]\n"
                          "\n"
                          "Zelm-Tafelflink, der Kopfrechentrainer für Schulkinder: kleines und großes\n"
                          "Einmaleins und Quadratzahlen, jeweils eine Minute gegen die Uhr.\n"
                          "Ohne Option öffnet sich das Hauptmenü.\n"
                          "\n"
                          "Optionen:\n"
                          "  -h, --help     zeigt diese Hilfe\n"
                          "  -v, --version  zeigt die Version\n"
                          "\n"
                          "Die Optionen von Qt (etwa -platform, -display, -style) gelten auch.\n"
                          "QT_QPA_PLATFORM wählt die Anzeige: xcb (X11, auch XWayland; die Vorgabe),\n"
                          "wayland oder offscreen (ohne Bildschirm).\n";

// Qt reads these itself from the arguments when the application object is made; they are
// accepted here so that a session manager's "-session" or a "-platform" still starts the program.
const char* const QtOptionsWithValue[] = {
    "platform",     "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon",  "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",      "geometry",           "name",          "title",  "visual",
    "qmljsdebugger"};
const char* const QtFlags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb", "testability"};

// The option as it was typed, with its dashes: the parser names it without them.
QString AsTyped(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments) {
        const QString bare = argument.startsWith(u"--") ? argument.mid(2) : argument.mid(1);
        if (argument.startsWith(u'-') && bare.section(u'=', 0, 0) == name)
            return argument.section(u'=', 0, 0);
    }
    return name;
}

// The parser's own errors are English (no translation is loaded before the application object
// exists): the ones it gives are said in the program's words, and any other stands apart as Qt's.
QString InGerman(const QString& qtError) {
    static const struct {
        const char* qt;
        const char* own;
    } Errors[] = {
        {"Missing value after '", "der Option \u201E%1\u201C fehlt der Wert"},
        {"Unexpected value after '", "die Option \u201E%1\u201C erwartet keinen Wert"},
    };
    for (const auto& error : Errors) {
        const QString start = QString::fromLatin1(error.qt);
        if (qtError.startsWith(start) && qtError.endsWith(u"'."))
            return QString::fromUtf8(error.own).arg(qtError.mid(start.size()).chopped(2).section(u'=', 0, 0));
    }
    return QStringLiteral("fehlerhafter Aufruf; Meldung von Qt: %1").arg(qtError);
}

enum class Start { Gui, Done, Failed };

struct CommandLine {
    Start start = Start::Gui;
    bool platformGiven = false; // -platform chooses the display as QT_QPA_PLATFORM does
};

// The command line is read before any Qt application object exists, so --help and --version
// work without a display.
CommandLine ReadCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : QtOptionsWithValue)
        parser.addOption({QString::fromLatin1(name), {}, QStringLiteral("value")});
    for (const char* name : QtFlags)
        parser.addOption({QString::fromLatin1(name), {}});

    QString problem;
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        problem =
            unknown.isEmpty()
                ? InGerman(parser.errorText())
                : QStringLiteral("unbekannte Option \u201E%1\u201C").arg(AsTyped(arguments, unknown.first()));
    } else if (!parser.positionalArguments().isEmpty()) {
        problem =
            QStringLiteral("unerwartetes Argument \u201E%1\u201C").arg(parser.positionalArguments().first());
    }
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "tafelflink: %s (Hilfe: tafelflink --help)\n", qPrintable(problem));
        return {Start::Failed};
    }
    if (parser.isSet(help)) {
        std::fputs(Usage, stdout);
        return {Start::Done};
    }
    if (parser.isSet(version)) {
        std::fputs(Version, stdout);
        return {Start::Done};
    }
    return {Start::Gui, parser.isSet(QStringLiteral("platform"))};
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    switch (commandLine.start) {
    case Start::Done:
        return 0;
    case Start::Failed:
        return 2;
    case Start::Gui:
        break;
    }
    // Qt aborts without a display; say so plainly instead.
    if (!commandLine.platformGiven && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("tafelflink: keine Anzeige gefunden; bitte auf einer grafischen Oberfläche starten oder "
                   "ohne Bildschirm unter Xvfb ausprobieren: xvfb-run -a tafelflink\n",
                   stderr);
        return 1;
    }
    // Desktops group the five windows under the menu entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(TAFEL_APP_ID));
    tk::Application::PreferX11();
    tk::Application app(argc, argv);
    tk::InstallQtTranslation();
    CreateForms();
    Form1->ShowForm();
    const int status = app.exec();
    DestroyForms();
    return status;
}
