#include "CliSupport.h"

#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/WriteTransaction.h"

#include <QFileInfo>
#include <cstdio>

namespace strativa::cli {

void writeOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void writeErr(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

QString programName()
{
    return QStringLiteral("strativa-cli");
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
}

void CommandLine::addFlag(const QString& name, const QString& description)
{
    parser_.addOption(QCommandLineOption(name, description));
}

bool CommandLine::parse(const QStringList& arguments, int maxPositional)
{
    // The parser takes the first entry as the program's name.
    if (!parser_.parse(QStringList{programName()} + arguments))
        throw UsageError(QStringLiteral("%1: %2").arg(command_, parser_.errorText()));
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
    return text;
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

QString openedDatabasePath()
{
    return openedPath();
}

QString withDatabaseFile(const QString& message)
{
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
