#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace strativa {

// One record of a CSV file and the line it starts on (1-based), for messages.
struct CsvRecord {
    QStringList fields;
    int line = 0;
};

// Parses RFC 4180 text: comma-separated fields, fields in double quotes may hold commas, line
// breaks and doubled quotes; records end with CRLF, LF or CR. A line break inside a quoted field
// is kept as "\n". Empty lines are skipped. A malformed record throws Error
// "<source>, line N: ..." (source names the file in messages).
QList<CsvRecord> parseCsv(const QString& text, const QString& source);

// Decodes UTF-8 (a leading byte-order mark is dropped) and parses it. Text that is not valid
// UTF-8 throws Error naming the first bad line.
QList<CsvRecord> parseCsv(const QByteArray& utf8, const QString& source);

// Reads and parses a file; a file that cannot be read throws Error.
QList<CsvRecord> readCsvFile(const QString& path);

} // namespace strativa
