#include "IniFile.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace strativa::ini {

namespace {

struct Lines {
    QStringList lines;
    QString eol = QStringLiteral("\n");
};

// Lines without their terminators; the file's own line ending is kept for the rewrite.
std::optional<Lines> load(const QString& file)
{
    Lines result;
    QFile in(file);
    if (!in.exists())
        return result;
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = QString::fromUtf8(in.readAll());
    if (text.contains(QStringLiteral("\r\n")))
        result.eol = QStringLiteral("\r\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.isEmpty())
        result.lines = text.split(QLatin1Char('\n'));
    return result;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line, or nullopt for comments and other lines.
std::optional<QString> keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// First line of the section's body and one past its last line; nullopt when the section is missing.
std::optional<std::pair<qsizetype, qsizetype>> findSection(const QStringList& lines, const QString& section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionOf(lines.at(i));
        if (!name || !sameName(*name, section))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !sectionOf(lines.at(end)))
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

std::optional<qsizetype> findKey(const QStringList& lines, qsizetype begin, qsizetype end, const QString& key)
{
    for (qsizetype i = begin; i < end; ++i) {
        const auto name = keyOf(lines.at(i));
        if (name && sameName(*name, key))
            return i;
    }
    return std::nullopt;
}

// A line break inside a value would start a new key; keep every value on its one line.
QString oneLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

QString readKey(const QString& file, const QString& section, const QString& key, const QString& fallback)
{
    const auto content = load(file);
    if (!content)
        return fallback;
    const auto range = findSection(content->lines, section);
    if (!range)
        return fallback;
    const auto at = findKey(content->lines, range->first, range->second, key);
    if (!at)
        return fallback;
    const QString& line = content->lines.at(*at);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void writeKey(const QString& file, const QString& section, const QString& key, const QString& value)
{
    const QString full = QFileInfo(file).absoluteFilePath();
    const Error refused(QStringLiteral("Unable to write to ") + full);

    auto content = load(full);
    if (!content)
        throw refused;
    QStringList& lines = content->lines;
    const QString entry = key + QLatin1Char('=') + oneLine(value);

    if (const auto range = findSection(lines, section)) {
        if (const auto at = findKey(lines, range->first, range->second, key)) {
            lines[*at] = entry;
        } else {
            // After the section's last non-blank line, so blank separators stay where they were.
            qsizetype insertAt = range->second;
            while (insertAt > range->first && lines.at(insertAt - 1).trimmed().isEmpty())
                --insertAt;
            lines.insert(insertAt, entry);
        }
    } else {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    }

    QDir().mkpath(QFileInfo(full).absolutePath());
    QSaveFile out(full);
    if (!out.open(QIODevice::WriteOnly))
        throw refused;
    const QByteArray bytes = (lines.join(content->eol) + content->eol).toUtf8();
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw refused;
}

} // namespace strativa::ini
