/*
 * Writes rows of QVariant values to a QIODevice as an aligned text table, CSV or a JSON array of
 * objects. writeTable turns an indexed cell callback into a pull callback and passes it to
 * writeRows, which does all the writing. formatCell renders cells for text and CSV, and jsonValue
 * and jsonString render JSON members. CSV and JSON rows are written as they arrive, while text
 * keeps every row until the column widths are known. Every write goes through put, which throws
 * Error when the device takes fewer bytes than it was given.
 */
#include "TableOutput.h"

#include "CliSupport.h"
#include "Error.h"
#include "calc/UnitConversion.h"
#include "data/Dataset.h"
#include "export/CsvField.h"

#include <QList>
#include <cmath>

namespace strativa::cli {

namespace {

// Tested before the general number test, so integers keep every digit through toString instead of
// going through a double, which cannot hold each integer above 2^53 exactly.
bool isInteger(const QVariant& value)
{
    return Dataset::kindOfType(value.metaType()) == Dataset::FieldKind::Integer;
}

// Keeps a text-table cell on one line: a break or tab inside a value would break the padding of
// every column after it.
QString oneLine(QString text)
{
    // CRLF is replaced first, so a Windows line break becomes one blank rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

void put(QIODevice& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // A short write counts as failure, and the message carries the device's own error text.
    if (out.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Cannot write the output: %1").arg(out.errorString()));
}

} // namespace

TableFormat tableFormatOf(const QString& name)
{
    const QString chosen =
        pickChoice(name, {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")},
                   QStringLiteral("format"));
    // Only csv and json are tested; any other chosen value gives Text.
    if (chosen == QLatin1String("csv"))
        return TableFormat::Csv;
    if (chosen == QLatin1String("json"))
        return TableFormat::Json;
    return TableFormat::Text;
}

QString formatCell(const QVariant& value)
{
    // Null gives the empty text, and so do NaN and the infinities below, so they look like missing
    // values in text and CSV.
    if (value.isNull())
        return {};
    if (isInteger(value))
        return value.toString();
    if (Dataset::holdsNumber(value)) {
        const double number = value.toDouble();
        // The C locale is passed explicitly, so the decimal point is always a dot whatever the
        // default locale is.
        return std::isfinite(number) ? formatGeneral(number, QLocale::c()) : QString();
    }
    return value.toString();
}

QString jsonString(const QString& text)
{
    QString out;
    // The two extra characters are the quotes; escapes may still grow the string past this.
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString jsonValue(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (isInteger(value))
        return value.toString();
    if (Dataset::holdsNumber(value)) {
        const double number = value.toDouble();
        // The general form ("1.5E20", "-0.25") is valid JSON number syntax.
        return std::isfinite(number) ? formatGeneral(number, QLocale::c()) : QStringLiteral("null");
    }
    // Bool gives the bare literals; any value not caught by a test above is quoted as a JSON
    // string of its toString text.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return jsonString(value.toString());
}

void writeTable(QIODevice& out, TableFormat format, const QStringList& headings, int rowCount,
                const std::function<QVariant(int row, int column)>& cell)
{
    // Every row asks for exactly one cell per heading, row by row and column by column; a rowCount
    // of 0 or below gives the heading line only, or "[]" for JSON.
    const int columns = int(headings.size());
    int row = 0;
    writeRows(out, format, headings, [&](QList<QVariant>& values) {
        if (row >= rowCount)
            return false;
        // The list is reused by writeRows for each row, so the previous row's values must go.
        values.clear();
        for (int column = 0; column < columns; ++column)
            values.append(cell(row, column));
        // row is captured by reference and lives across calls, so each call fills the next row.
        ++row;
        return true;
    });
}

void writeRows(QIODevice& out, TableFormat format, const QStringList& headings,
               const std::function<bool(QList<QVariant>& row)>& next)
{
    // values.value(column) gives a null QVariant past the end, so a short row shows empty cells
    // (null in JSON) and values beyond the heading count are ignored.
    const int columns = int(headings.size());
    QList<QVariant> values;
    switch (format) {
    case TableFormat::Csv: {
        QStringList fields;
        for (const QString& heading : headings)
            fields << csvField(heading);
        // The heading line is written even when no row follows; lines end with a bare line feed.
        put(out, fields.join(QLatin1Char(',')) + QLatin1Char('\n'));
        while (next(values)) {
            fields.clear();
            for (int column = 0; column < columns; ++column)
                fields << csvField(formatCell(values.value(column)));
            put(out, fields.join(QLatin1Char(',')) + QLatin1Char('\n'));
        }
        break;
    }
    case TableFormat::Json: {
        put(out, QStringLiteral("["));
        bool first = true;
        while (next(values)) {
            QStringList members;
            for (int column = 0; column < columns; ++column)
                members << jsonString(headings.at(column)) + QStringLiteral(": ") +
                               jsonValue(values.value(column));
            // The comma leads every object after the first, so two rows give "[\n  {...},\n
            // {...}\n]\n".
            put(out, (first ? QStringLiteral("\n  {") : QStringLiteral(",\n  {")) +
                         members.join(QStringLiteral(", ")) + QLatin1Char('}'));
            first = false;
        }
        // With no rows, first is still true and the output is "[]\n".
        put(out, first ? QStringLiteral("]\n") : QStringLiteral("\n]\n"));
        break;
    }
    case TableFormat::Text: {
        // The columns are padded to their widest entry, so every line is known before the first
        // is written.
        // A heading may go over lines (a narrow column's): its lines stand above each other.
        QList<QStringList> lines;
        QList<qsizetype> widths;
        // Heading lines come from the heading with the most lines: "Value\n(mg/L)" beside "Item"
        // gives 2, and the second line reads "(mg/L)" and "".
        qsizetype headingLines = 1;
        for (const QString& heading : headings)
            headingLines = std::max(headingLines, heading.count(QLatin1Char('\n')) + 1);
        for (qsizetype i = 0; i < headingLines; ++i)
            lines << QStringList();
        for (const QString& heading : headings) {
            const QStringList parts = heading.split(QLatin1Char('\n'));
            qsizetype width = 0;
            for (qsizetype i = 0; i < headingLines; ++i) {
                // parts.value(i) yields the empty text for a heading with fewer lines, so every
                // heading line has one entry per column.
                lines[i] << parts.value(i);
                width = std::max(width, parts.value(i).size());
            }
            widths << width;
        }
        while (next(values)) {
            QStringList line;
            for (int column = 0; column < columns; ++column) {
                line << oneLine(formatCell(values.value(column)));
                // Widths count UTF-16 code units, not display width.
                widths[column] = std::max(widths[column], line.back().size());
            }
            lines << line;
        }
        for (const QStringList& line : lines) {
            QString text;
            for (int column = 0; column < columns; ++column) {
                // Only columns before the last are padded and followed by two blanks, so no line
                // ends in padding.
                if (column + 1 < columns)
                    text += line.at(column).leftJustified(widths.at(column)) + QStringLiteral("  ");
                else
                    text += line.at(column);
            }
            put(out, text + QLatin1Char('\n'));
        }
        break;
    }
    }
}

} // namespace strativa::cli
