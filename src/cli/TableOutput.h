#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace strativa::cli {

enum class TableFormat { Text, Csv, Json };

// "text", "csv" or "json" (letter case ignored); UsageError otherwise.
TableFormat tableFormatOf(const QString& name);

// A value as the tool writes it: numbers in the general form with a dot, texts as they are,
// null as the empty text.
QString formatCell(const QVariant& value);

// A JSON value: numbers as numbers (non-finite ones as null), texts as strings, null as null.
QString jsonValue(const QVariant& value);
QString jsonString(const QString& text);

// Writes a table of rowCount rows to out:
// - Text: a heading line and the rows, in columns padded to their widest entry, line breaks
//   inside a value shown as blanks;
// - Csv: comma-separated, a heading line, fields quoted when they hold a comma, a quote, a line
//   break or blanks at either end (RFC 4180);
// - Json: an array of objects whose keys are the headings, in heading order.
// Throws strativa::Error when the device refuses the text.
void writeTable(QIODevice& out, TableFormat format, const QStringList& headings, int rowCount,
                const std::function<QVariant(int row, int column)>& cell);
// The same for rows handed over one at a time: next fills row with the next row's values (one
// per heading) and returns false after the last. Csv and Json write each row as it comes and keep
// none; Text keeps them all, as its widths need every row.
void writeRows(QIODevice& out, TableFormat format, const QStringList& headings,
               const std::function<bool(QList<QVariant>& row)>& next);

} // namespace strativa::cli
