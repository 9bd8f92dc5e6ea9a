#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace strativa {
class Database;
}

namespace strativa::cli {

// Exit statuses every command keeps: scripts test them.
enum ExitStatus { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

// Bad usage or bad input (exit status 2). Failures of the database or a query are strativa::Error
// (exit status 1). Both carry a one-line message naming the problem.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// Standard output and error, UTF-8, as written (no line ending added). writeOut throws
// strativa::Error when standard output refuses the text (a full disk, a closed stream).
void writeOut(const QString& text);
void writeErr(const QString& text);
// A message of several input errors, one a line (an import's): every line but the last on standard
// error, the last thrown as UsageError to end the run.
[[noreturn]] void failWithInputErrors(const QString& message);
// Standard output as a device for the table writers: every write goes through writeOut, so a
// refused one throws strativa::Error naming the cause.
class StandardOutput final : public QIODevice {
public:
    StandardOutput() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    QIODevice& device() { return *this; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;
};

// Flushes standard output, whoever wrote to it; strativa::Error when any of its text was refused.
void finishOutput();
// Keeps closed standard streams closed to writes, so no file the tool opens takes their place.
void guardStandardStreams();

QString programName();

// text with every line longer than width broken at blanks; a continued line is indented to where
// the text of its first line starts after a run of blanks (an option's description), or by two.
QString fitLines(const QString& text, int width = 79);

// What the help of commands that take a server location says about passwords on the command line.
QString passwordNote();

// The options and positional arguments of one command, with --help.
class CommandLine {
public:
    CommandLine(const QString& command, const QString& usage, const QString& description);
    void addOption(const QCommandLineOption& option) { parser_.addOption(option); }
    // A value option: --name VALUE. A value that begins with "--" is taken only as --name=VALUE:
    // "--to --help" is a forgotten value, not a file named "--help" (UsageError).
    void addValueOption(const QString& name, const QString& valueName, const QString& description);
    void addFlag(const QString& name, const QString& description);
    // --db LOCATION: a database file or a server location.
    void addDatabaseOption();
    // --json, and --format FORMAT with the formats given (the first is the default), so every
    // command that prints JSON takes both spellings.
    void addFormatOptions(const QStringList& formats, const QString& formatDescription,
                          const QString& jsonDescription);
    // The format chosen with --format or --json (UsageError for both at odds or an unknown one).
    QString format() const;
    // Shown in the help only; the command reads positional() itself.
    void addPositional(const QString& name, const QString& description)
    {
        parser_.addPositionalArgument(name, description);
    }

    // Parses arguments (without the program and command names). Returns false when help was asked
    // for, after printing it. Unknown options, missing values and stray arguments throw UsageError.
    bool parse(const QStringList& arguments, int maxPositional = 0);

    bool isSet(const QString& name) const { return parser_.isSet(name); }
    // The value of --name, empty when not given.
    QString value(const QString& name) const { return parser_.value(name); }
    // The value of --name; UsageError when it is missing or empty.
    QString required(const QString& name) const;
    QStringList positional() const { return parser_.positionalArguments(); }
    QString helpText() const;

private:
    QString command_;
    QString usage_;
    QCommandLineParser parser_;
    QStringList valueOptions_;
    QStringList formats_;
};

// Opens the database at path for a command. A path naming no file is bad input (UsageError) and
// no file is created; a file the engine cannot open throws strativa::Error with its message.
// A server location (URI or service=NAME) opens the database on the server.
void openDatabase(Database& db, const QString& path);
// UsageError naming the problem when a server location cannot be read (or would show a part of
// its password as a host name).
void checkServerLocation(const QString& location);
// message without any password of the server locations on the command line: the last guard
// before a message is printed.
QString withoutPasswords(const QString& message);
// The database file the command opened last (empty before): a failure of the engine that does
// not name it is reported with it.
QString openedDatabasePath();
// message, naming the opened database file when it is a failure of that file the engine reported
// without its name ("database disk image is malformed").
QString withDatabaseFile(const QString& message);

// The entry of choices equal to text without regard to letter case; UsageError naming what and
// the choices otherwise.
QString pickChoice(const QString& text, const QStringList& choices, const QString& what);

} // namespace strativa::cli
