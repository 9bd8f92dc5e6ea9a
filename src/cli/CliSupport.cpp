#include "CliSupport.h"

#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/WriteTransaction.h"

#include "Error.h"
#include "export/PartFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace strativa::cli {

namespace {

// Why standard output refused text, for the message.
QString outputCause(int error)
{
    if (error == EBADF)
        return QStringLiteral("it is closed");
    return PartFile::causeOf(error, QString());
}

} // namespace

void writeOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::ferror(stdout))
        throw Error(QStringLiteral("Cannot write to standard output: %1.").arg(outputCause(errno)));
}

qint64 StandardOutput::writeData(const char* data, qint64 size)
{
    errno = 0;
    if (std::fwrite(data, 1, size_t(size), stdout) != size_t(size) || std::ferror(stdout))
        throw Error(QStringLiteral("Cannot write to standard output: %1.").arg(outputCause(errno)));
    return size;
}

void finishOutput()
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return;
    throw Error(QStringLiteral("Cannot write to standard output: %1.")
                    .arg(error != 0 ? outputCause(error) : QStringLiteral("the output was refused")));
}

void guardStandardStreams()
{
    // A stream the caller closed would be taken by the next file opened (a database), and text
    // meant for the terminal would land in it: such a descriptor is held by /dev/null opened for
    // reading, so writes to it still fail (and are reported) as on a closed stream.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

void writeErr(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void failWithInputErrors(const QString& message)
{
    const QStringList lines = message.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        writeErr(QStringLiteral("%1: %2\n").arg(programName(), lines.at(i)));
    throw UsageError(lines.last());
}

QString programName()
{
    return QStringLiteral("strativa-cli");
}

namespace {

// Where the text after the first run of two or more blanks following a word starts (an option's
// description); 0 when the line has none.
qsizetype descriptionColumn(const QString& line)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && line.at(i).isSpace())
        ++i;
    // Past the first character of the first word.
    for (++i; i < n;) {
        if (!line.at(i).isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && line.at(end).isSpace())
            ++end;
        if (end - i >= 2 && end < n)
            return end;
        i = end;
    }
    return 0;
}

} // namespace

QString fitLines(const QString& text, int width)
{
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.size() <= width) {
            out << line;
            continue;
        }
        // Continued lines start where the text after a run of two blanks starts (an option's
        // description), after "Usage: " words, or two in.
        const qsizetype column = descriptionColumn(line);
        qsizetype lead = 0;
        while (lead < line.size() && line.at(lead) == QLatin1Char(' '))
            ++lead;
        // A line that continues an option's description keeps that description's column.
        const bool continued = lead > 0 && !line.mid(lead).contains(QLatin1String("  "));
        qsizetype indent = continued ? lead : column > 0 ? column : 2;
        if (line.startsWith(QLatin1String("Usage: ")))
            indent = line.indexOf(QLatin1Char(' '), line.indexOf(QLatin1Char(' '), 7) + 1) + 1;
        if (indent > width / 2 && !continued)
            indent = 2;
        // Split at single blanks: a run of blanks (the gap before a description) stays as empty words.
        QString current = line.left(lead);
        bool first = true;
        for (const QString& word : line.mid(lead).split(QLatin1Char(' '))) {
            if (!first && !word.isEmpty() && current.size() + 1 + word.size() > width) {
                while (current.endsWith(QLatin1Char(' ')))
                    current.chop(1);
                out << current;
                current = QString(indent, QLatin1Char(' ')) + word;
            } else {
                current += (first ? QString() : QStringLiteral(" ")) + word;
            }
            first = false;
        }
        out << current;
    }
    return out.join(QLatin1Char('\n'));
}

QString passwordNote()
{
    return QStringLiteral("Other users of the computer can see a command line (ps): never write a password "
                          "into a location there. Keep it in ~/.pgpass (or the file PGPASSFILE names), or "
                          "name a service of pg_service.conf that holds the connection.");
}

namespace {

// text broken into lines of at most width characters, at blanks.
QString wrapped(const QString& text, int width)
{
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                out << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

CommandLine::CommandLine(const QString& command, const QString& usage, const QString& description)
    : command_(command), usage_(usage)
{
    parser_.setApplicationDescription(wrapped(description, 79));
    // Our own help option: the parser's adds --help-all with options of Qt's that do not apply.
    parser_.addOption(
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")));
}

void CommandLine::addValueOption(const QString& name, const QString& valueName, const QString& description)
{
    parser_.addOption(QCommandLineOption(name, description, valueName));
    valueOptions_ << name;
}

void CommandLine::addDatabaseOption()
{
    addValueOption(QStringLiteral("db"), QStringLiteral("LOCATION"),
                   QStringLiteral("The database: a file, or a PostgreSQL server as postgresql://user@host/db "
                                  "or service=NAME (no password in it: see --help of strativa-cli)."));
}

void CommandLine::addFormatOptions(const QStringList& formats, const QString& formatDescription,
                                   const QString& jsonDescription)
{
    formats_ = formats;
    addValueOption(QStringLiteral("format"), QStringLiteral("FORMAT"), formatDescription);
    addFlag(QStringLiteral("json"), jsonDescription);
}

QString CommandLine::format() const
{
    const bool json = parser_.isSet(QStringLiteral("json"));
    if (!parser_.isSet(QStringLiteral("format")))
        return json ? QStringLiteral("json") : formats_.value(0);
    const QString chosen =
        pickChoice(parser_.value(QStringLiteral("format")).trimmed(), formats_, QStringLiteral("format"));
    if (json && chosen != QLatin1String("json"))
        throw UsageError(
            QStringLiteral("%1: --json and --format %2 ask for different formats.").arg(command_, chosen));
    return chosen;
}

void CommandLine::addFlag(const QString& name, const QString& description)
{
    parser_.addOption(QCommandLineOption(name, description));
}

bool CommandLine::parse(const QStringList& arguments, int maxPositional)
{
    // An option's value is never the next option ("--to --help"): such a value is written
    // --to=--name. A lone "--" ends the options, and what follows is taken as written.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1String("--")) || argument.contains(QLatin1Char('=')))
            continue;
        if (valueOptions_.contains(argument.mid(2)) && arguments.at(i + 1).startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("%1: %2 needs a value, not the option '%3'; a value that begins "
                                            "with -- is written %2=VALUE")
                                 .arg(command_, argument, arguments.at(i + 1)));
    }
    // The parser takes the first entry as the program's name.
    if (!parser_.parse(QStringList{programName()} + arguments)) {
        QString error = parser_.errorText();
        // The parser names an unknown option without the dashes typed: put them back.
        static const QRegularExpression unknown(QStringLiteral("'([^']+)'"));
        if (error.startsWith(QLatin1String("Unknown option"))) {
            QRegularExpressionMatchIterator it = unknown.globalMatch(error);
            QString fixed = error;
            while (it.hasNext()) {
                const QString name = it.next().captured(1);
                for (const QString& argument : arguments) {
                    const QString typed = argument.section(QLatin1Char('='), 0, 0);
                    if (typed.startsWith(QLatin1Char('-')) &&
                        typed.mid(typed.startsWith(QLatin1String("--")) ? 2 : 1) == name) {
                        fixed.replace(QLatin1Char('\'') + name + QLatin1Char('\''),
                                      QLatin1Char('\'') + typed + QLatin1Char('\''));
                        break;
                    }
                }
            }
            error = fixed;
        }
        throw UsageError(QStringLiteral("%1: %2").arg(command_, error));
    }
    if (parser_.isSet(QStringLiteral("help"))) {
        writeOut(helpText());
        return false;
    }
    const QStringList extra = parser_.positionalArguments();
    if (extra.size() > maxPositional)
        throw UsageError(
            QStringLiteral("%1: unexpected argument '%2'").arg(command_, extra.at(maxPositional)));
    return true;
}

QString CommandLine::required(const QString& name) const
{
    const QString text = parser_.value(name);
    if (text.isEmpty())
        throw UsageError(QStringLiteral("%1: --%2 is missing").arg(command_, name));
    return text;
}

QString CommandLine::helpText() const
{
    // The parser's own usage line names only the executable; ours names the command too.
    QString text = parser_.helpText();
    const qsizetype endOfFirstLine = text.indexOf(QLatin1Char('\n'));
    text.replace(0, endOfFirstLine, QStringLiteral("Usage: %1 %2 %3").arg(programName(), command_, usage_));
    return fitLines(text);
}

namespace {
QString& openedPath()
{
    static QString path;
    return path;
}
} // namespace

void openDatabase(Database& db, const QString& path)
{
    if (isServerLocation(path)) {
        checkServerLocation(path);
        db.setPath(path);
        db.open();
        return;
    }
    const QFileInfo info(path);
    if (!info.exists())
        throw UsageError(QStringLiteral("The database file %1 does not exist.").arg(path));
    if (!info.isFile())
        throw UsageError(QStringLiteral("%1 is not a file.").arg(path));
    db.setPath(info.absoluteFilePath());
    openedPath() = info.absoluteFilePath();
    db.open();
    const QString notice = db.takeOpenNotice();
    if (!notice.isEmpty())
        writeErr(QStringLiteral("%1: %2\n").arg(programName(), notice));
}

void checkServerLocation(const QString& location)
{
    try {
        parseServerLocation(location);
    } catch (const Error& e) {
        throw UsageError(e.message());
    }
}

QString withoutPasswords(const QString& message)
{
    QString text = message;
    for (const QString& argument : QCoreApplication::arguments()) {
        // --to=postgresql://... as well as the location alone.
        const qsizetype equals =
            argument.startsWith(QLatin1String("--")) ? argument.indexOf(QLatin1Char('=')) : qsizetype(-1);
        const QString value = equals >= 0 ? argument.mid(equals + 1) : argument;
        if (isServerLocation(value))
            text = withoutPasswordOf(text, value);
    }
    return text;
}

QString openedDatabasePath()
{
    return openedPath();
}

QString withDatabaseFile(const QString& message)
{
    // A message that already names its database (the source of a copy) or the file it could not
    // make keeps that name.
    if (message.startsWith(QLatin1String("The database ")) ||
        message.startsWith(QLatin1String("Cannot create ")) ||
        message.startsWith(QLatin1String("Cannot write ")))
        return message;
    return namingDatabaseFile(openedPath(), message);
}

QString pickChoice(const QString& text, const QStringList& choices, const QString& what)
{
    for (const QString& choice : choices) {
        if (choice.compare(text, Qt::CaseInsensitive) == 0)
            return choice;
    }
    throw UsageError(
        QStringLiteral("Unknown %1 '%2' (one of: %3)").arg(what, text, choices.join(QStringLiteral(", "))));
}

} // namespace strativa::cli
