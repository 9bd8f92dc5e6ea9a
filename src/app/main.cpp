#include "Pictures.h"
#include "uPrincipal.h"
#include "uSplash.h"
#include "widgets/Prompter.h"

#include <QApplication>
#include <clocale>
#include <csignal>
#include <cstdio>

#ifndef STRATIVA_VERSION
#define STRATIVA_VERSION "0"
#endif

int main(int argc, char* argv[])
{
    std::signal(SIGXFSZ, SIG_IGN); // a file-size limit fails the write (EFBIG), which is reported
    // Help and version need no display, so they are answered before the application starts.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--version" || argument == "-v") {
            std::printf("strativa %s\n", STRATIVA_VERSION);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            std::printf("Usage: strativa [FILE | LOCATION]\n\n"
                        "Reference database of hydrogeological and contaminant-transport parameters.\n"
                        "FILE is the database file to open, LOCATION a database on a PostgreSQL server\n"
                        "(postgresql://user@host:5432/db or service=NAME); without either, the database\n"
                        "used last is opened. A location on the command line is visible to other users\n"
                        "(ps): give no password in it; passwords come from ~/.pgpass, PGPASSFILE or a\n"
                        "service file, or the program asks for one.\n\n"
                        "Options:\n"
                        "  -h, --help     Show this help.\n"
                        "  -v, --version  Show the version.\n");
            return 0;
        }
    }

    QApplication app(argc, argv);
    // Qt set the C library's locale from the environment; numbers written into files by the C
    // library's printf family (the spreadsheet writer) must not follow it. Windows format
    // numbers with QLocale, which this does not touch.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("Strativa"));
    QApplication::setApplicationVersion(QStringLiteral(STRATIVA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.corvane.Strativa"));
    QApplication::setWindowIcon(strativa::pictures::applicationIcon());

    // "strativa FILE" opens that database, as a double click on a database file does, and
    // "strativa LOCATION" a server database. Qt has taken its own options (-platform, ...) out of
    // the arguments by now.
    const QString databaseLocation = QApplication::arguments().value(1);
    // The splash and the start-up messages come and go before the main window is there.
    QApplication::setQuitOnLastWindowClosed(false);

    strativa::WidgetPrompter prompter;
    if (qEnvironmentVariableIsEmpty("STRATIVA_NO_SPLASH")) {
        strativa::TFRM_Splash splash;
        prompter.runModal(&splash);
    }

    strativa::TfrmPrincipal principal(prompter, nullptr, databaseLocation);
    principal.showMaximized();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
