#include "Pictures.h"
#include "Prompter.h"
#include "uPrincipal.h"
#include "uSplash.h"

#include <QApplication>
#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt set the C library's locale from the environment; numbers written into files by the C
    // library's printf family (the spreadsheet writer) must not follow it. Windows format
    // numbers with QLocale, which this does not touch.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("Strativa"));
    QApplication::setWindowIcon(strativa::pictures::applicationIcon());
    // The splash and the start-up messages come and go before the main window is there.
    QApplication::setQuitOnLastWindowClosed(false);

    strativa::WidgetPrompter prompter;
    if (qEnvironmentVariableIsEmpty("STRATIVA_NO_SPLASH")) {
        strativa::TFRM_Splash splash;
        prompter.runModal(&splash);
    }

    strativa::TfrmPrincipal principal(prompter);
    principal.showMaximized();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
