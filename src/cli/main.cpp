// strativa-cli: the data and calculations of Strativa for scripts and the terminal.
#include "CliSupport.h"
#include "Commands.h"
#include "Error.h"

#include <QCoreApplication>
#include <QLocale>
#include <clocale>
#include <csignal>
#include <cstdio>

#ifndef STRATIVA_VERSION
// Without a build-time value, --version prints the program name followed by 0.
#define STRATIVA_VERSION "0"
#endif

using namespace strativa::cli;

namespace strativa::cli {

// Built once, on the first call. Its order is the order of the help listing, and a name is matched
// against it in order.
const QList<Command>& commands()
{
    static const QList<Command> list{
        {QStringLiteral("convert"), QStringLiteral("Convert a value from one unit into another."),
         &runConvert},
        {QStringLiteral("units"), QStringLiteral("List the units, quantity by quantity."), &runUnits},
        {QStringLiteral("average"), QStringLiteral("The mean of one item's value rows, in a chosen unit."),
         &runAverage},
        {QStringLiteral("items"),
         QStringLiteral("The materials or chemicals a table has rows for, with counts."), &runItems},
        {QStringLiteral("stats"),
         QStringLiteral("Count, range, median, means and spreads of one item's value rows."), &runStats},
        {QStringLiteral("list"), QStringLiteral("The value rows of one item (text, CSV or JSON)."), &runList},
        {QStringLiteral("export"), QStringLiteral("Write one of the export tables to .xlsx, .csv or .json."),
         &runExport},
        {QStringLiteral("new"), QStringLiteral("Make a new database file from a template."), &runNew},
        {QStringLiteral("import"), QStringLiteral("Import a folder of literature CSV files into a database."),
         &runImport},
        {QStringLiteral("copy"), QStringLiteral("Copy a whole database between files and servers."),
         &runCopy},
        {QStringLiteral("set"), QStringLiteral("Parameter sets: a model's inputs with where each came from."),
         &runSet},
        {QStringLiteral("refs"),
         QStringLiteral("Import or export literature references as BibTeX, RIS or CSL-JSON."), &runRefs},
    };
    return list;
}

} // namespace strativa::cli

namespace {

// The command list comes from commands(), so a new entry appears here without other changes; names
// are padded to 10 characters to align the summaries.
QString toolHelp()
{
    QString text = QStringLiteral("Usage: %1 COMMAND [options]\n"
                                  "       %1 COMMAND --help\n\n"
                                  "The Strativa reference database from scripts and the terminal.\n\n"
                                  "Commands:\n")
                       .arg(programName());
    for (const Command& command : commands())
        text += QStringLiteral("  %1%2\n").arg(command.name.leftJustified(10), command.summary);
    text += QStringLiteral(
        "\nOptions:\n"
        "  -h, --help     Show this help.\n"
        "  -v, --version  Show the version.\n\n"
        "Numbers are read and written with a dot. Exit status: 0 on success, 2 for bad usage or "
        "input, 1 when the database or a query fails (or standard output refuses the text).\n\n"
        "A database is a file or a PostgreSQL server location: postgresql://user@host:5432/db or "
        "service=NAME. ");
    text += passwordNote() + QLatin1Char('\n');
    return fitLines(text);
}

int run(const QStringList& arguments)
{
    // The arguments exclude the program name; an empty list is a usage error and so ends with the
    // usage exit status.
    if (arguments.isEmpty())
        throw UsageError(QStringLiteral("no command given; '%1 --help' lists them").arg(programName()));
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("-?") ||
        first == QLatin1String("help")) {
        // Only the word form takes a command name: "help units" runs the units command with just
        // --help, while "--help units" or a bare "help" shows this tool's help.
        if (first == QLatin1String("help") && arguments.size() > 1) {
            for (const Command& command : commands()) {
                if (command.name == arguments.at(1))
                    return command.run({QStringLiteral("--help")});
            }
            // A name after help that matches no command is reported as bad usage, not by falling
            // back to the general help.
            throw UsageError(QStringLiteral("unknown command '%1'").arg(arguments.at(1)));
        }
        writeOut(toolHelp());
        return ExitOk;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        writeOut(QStringLiteral("%1 %2\n").arg(programName(), QStringLiteral(STRATIVA_VERSION)));
        return ExitOk;
    }
    for (const Command& command : commands()) {
        if (command.name == first)
            return command.run(arguments.mid(1));
    }
    throw UsageError(
        QStringLiteral("unknown command '%1'; '%2 --help' lists them").arg(first, programName()));
}

// Qt's own reports (a driver's "Unable to free statement", a plug-in's remarks) are not the
// tool's messages: a failure reaches the user as one line of its own, through the exception that
// carries it. Only Qt's fatal reports are shown.
void dropLibraryReports(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Qt ends the program after a fatal report, so this line is the last thing written.
    if (type == QtFatalMsg)
        writeErr(QStringLiteral("%1: %2\n").arg(programName(), text));
}

} // namespace

int main(int argc, char* argv[])
{
    guardStandardStreams();
    // A file-size limit makes writes fail (EFBIG) instead of ending the tool unheard: each failed
    // write is reported like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // Installed before QCoreApplication is built, so reports made while it starts, such as plug-in
    // loading, are already dropped.
    qInstallMessageHandler(&dropLibraryReports);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(programName());
    QCoreApplication::setApplicationVersion(QStringLiteral(STRATIVA_VERSION));
    // Scripts behave the same everywhere: numbers are read and written with a dot, also by the
    // C library's printf family, which the spreadsheet writer uses (Qt set LC_NUMERIC from the
    // environment above).
    QLocale::setDefault(QLocale::c());
    // This follows the construction of app, which sets LC_NUMERIC from the environment; setting it
    // earlier would be undone.
    std::setlocale(LC_NUMERIC, "C");

    int status = ExitOk;
    try {
        status = run(QCoreApplication::arguments().mid(1));
        // Inside the try, so whatever the final output step throws is reported like a failure of
        // the command itself.
        finishOutput();
    } catch (const UsageError& e) {
        // simplified() folds line breaks and runs of blanks into single blanks, so every error
        // reaches the user as one line after the program name.
        writeErr(QStringLiteral("%1: %2\n").arg(programName(), withoutPasswords(e.message()).simplified()));
        status = ExitUsage;
    } catch (const strativa::Error& e) {
        writeErr(QStringLiteral("%1: %2\n")
                     .arg(programName(), withoutPasswords(withDatabaseFile(e.message())).simplified()));
        status = ExitFailure;
    } catch (const std::exception& e) {
        writeErr(QStringLiteral("%1: %2\n")
                     .arg(programName(), withoutPasswords(QString::fromLocal8Bit(e.what())).simplified()));
        status = ExitFailure;
    }
    // Reached on every path, the error paths included, before the status is returned.
    std::fflush(stdout);
    return status;
}
