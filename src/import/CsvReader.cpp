#include "CsvReader.h"

#include "Error.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

namespace strativa {

namespace {

[[noreturn]] void fail(const QString& source, int line, const QString& problem)
{
    throw Error(QStringLiteral("%1, line %2: %3").arg(source, QLocale().toString(line), problem));
}

bool isBlank(const CsvRecord& record, bool quoted)
{
    return !quoted && record.fields.size() == 1 && record.fields.first().isEmpty();
}

} // namespace

QList<CsvRecord> parseCsv(const QString& text, const QString& source)
{
    QList<CsvRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        CsvRecord record;
        record.line = line;
        bool anyQuoted = false;
        bool endOfRecord = false;
        while (!endOfRecord) {
            QString field;
            if (i < n && text[i] == QLatin1Char('"')) {
                anyQuoted = true;
                const int startLine = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        fail(source, startLine, QStringLiteral("a quoted field has no closing quote"));
                    const QChar c = text[i];
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                        // A line break inside quotes belongs to the field; CRLF counts as one.
                        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                            ++i;
                        field += QLatin1Char('\n');
                        ++line;
                        ++i;
                        continue;
                    }
                    field += c;
                    ++i;
                }
                if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                    text[i] != QLatin1Char('\n'))
                    fail(source, line,
                         QStringLiteral("field %1 has text after its closing quote")
                             .arg(QLocale().toString(record.fields.size() + 1)));
            } else {
                while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                       text[i] != QLatin1Char('\n')) {
                    if (text[i] == QLatin1Char('"'))
                        fail(source, line,
                             QStringLiteral("field %1 holds a quote but does not start with one; put the "
                                            "field in double quotes and double the quote inside")
                                 .arg(QLocale().toString(record.fields.size() + 1)));
                    field += text[i];
                    ++i;
                }
            }
            record.fields << field;
            if (i >= n) {
                endOfRecord = true;
            } else if (text[i] == QLatin1Char(',')) {
                ++i;
            } else {
                if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                ++i;
                ++line;
                endOfRecord = true;
            }
        }
        if (!isBlank(record, anyQuoted))
            records << record;
    }
    return records;
}

QList<CsvRecord> parseCsv(const QByteArray& utf8, const QString& source)
{
    QByteArray bytes = utf8;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Find the first line that does not decode, to point the user at it.
        const QList<QByteArray> lines = bytes.split('\n');
        for (int k = 0; k < lines.size(); ++k) {
            QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = lineDecoder.decode(lines[k]);
            if (lineDecoder.hasError())
                fail(source, k + 1, QStringLiteral("the text is not UTF-8; save the file as UTF-8"));
        }
        fail(source, 1, QStringLiteral("the text is not UTF-8; save the file as UTF-8"));
    }
    return parseCsv(text, source);
}

QList<CsvRecord> readCsvFile(const QString& path)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return parseCsv(file.readAll(), name);
}

} // namespace strativa
