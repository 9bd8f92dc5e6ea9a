/*
 * Lays out the list command's text output so that it fits a width. textLayoutOf turns --width and
 * --long into a TextLayout. layOutText shortens "Reference" cells, then, when the columns are too
 * wide, tries broken headings and cells cut by fitColumns. When layOutText returns false, the
 * caller is left to print each row as a block through writeRecords. Widths count each cell on one
 * line plus two spaces between columns.
 */
#include "ListLayout.h"

#include "CliSupport.h"
#include "Error.h"
#include "TableOutput.h"
#include "data/Citation.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ParameterTables.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace strativa::cli {

namespace {

// Each line break becomes one space, so a cell's width is its length on one line; "\r\n" is
// replaced first so it gives one space rather than two.
QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

// The result is at most width characters, ellipsis included: "Tetrachloro" cut to 5 gives "Tetr…".
// A width of 0 still leaves the ellipsis alone.
QString cut(const QString& text, int width)
{
    return text.size() <= width ? text : text.left(std::max(0, width - 1)) + QChar(0x2026);
}

} // namespace

// Returns 0 when standard output is not a terminal, so piped output is never cut. Otherwise it
// asks the terminal for its column count, then tries COLUMNS, then falls back to 80.
int terminalWidth()
{
    if (!isatty(fileno(stdout)))
        return 0;
    winsize size{};
    if (ioctl(fileno(stdout), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : 80;
}

void fitColumns(const QStringList& headings, QList<QVariantList>& rows, const QStringList& shrinkable,
                int width)
{
    if (width <= 0 || headings.isEmpty())
        return;
    const int columns = int(headings.size());
    QList<int> widths;
    // These widths become each column's floor, so a cut never makes a cell narrower than its
    // heading.
    QList<int> headingWidths; // of the longest line of a heading that goes over lines
    for (const QString& heading : headings) {
        int w = 0;
        for (const QString& part : heading.split(QLatin1Char('\n')))
            w = std::max(w, int(part.size()));
        widths << w;
        headingWidths << w;
    }
    for (QVariantList& row : rows) {
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const QString text = oneLine(formatCell(row.at(c)));
            widths[c] = std::max(widths[c], int(text.size()));
        }
    }
    // The total counts two spaces between columns: widths 10, 20 and 30 give 64.
    int total = 2 * (columns - 1);
    for (int w : widths)
        total += w;
    QList<int> free;
    for (int c = 0; c < columns; ++c) {
        // Line breaks are removed before comparing, so a heading broken by brokenHeading still
        // matches its plain name.
        if (shrinkable.contains(QString(headings.at(c)).remove(QLatin1Char('\n'))))
            free << c;
    }
    // Take one character at a time from the widest column that may still give one.
    while (total > width) {
        int widest = -1;
        for (int c : free) {
            const int floor = std::max(10, headingWidths.at(c));
            if (widths[c] > floor && (widest < 0 || widths[c] > widths[widest]))
                widest = c;
        }
        if (widest < 0)
            break;
        --widths[widest];
        --total;
    }
    // Only cells of shrinkable columns are replaced, by their cut text, which turns them into
    // strings.
    for (QVariantList& row : rows) {
        for (int c : free) {
            if (c >= row.size())
                continue;
            const QString text = oneLine(formatCell(row.at(c)));
            if (text.size() > widths[c])
                row[c] = cut(text, widths[c]);
        }
    }
}

TextLayout textLayoutOf(const CommandLine& line, TableFormat format)
{
    TextLayout layout;
    layout.longReferences = line.isSet(QStringLiteral("long"));
    const bool widthGiven = line.isSet(QStringLiteral("width"));
    // Both options are refused for csv and json before they are checked against each other.
    if ((layout.longReferences || widthGiven) && format != TableFormat::Text)
        throw UsageError(QStringLiteral("--width and --long are for the text format."));
    if (layout.longReferences && widthGiven)
        throw UsageError(QStringLiteral("Give --width or --long, not both."));
    if (widthGiven) {
        bool ok = false;
        // A width of 0 is accepted and means no limit.
        layout.width = line.value(QStringLiteral("width")).toInt(&ok);
        if (!ok || layout.width < 0)
            throw UsageError(QStringLiteral("--width needs a number of characters, not '%1'.")
                                 .arg(line.value(QStringLiteral("width"))));
    } else if (!layout.longReferences) {
        // With neither option the terminal's width is used, which is 0, no limit, when output is
        // not a terminal.
        layout.width = terminalWidth();
    }
    return layout;
}

namespace {

// The width of the aligned text: each column as wide as its widest heading line or cell.
QList<int> columnWidths(const QStringList& headings, const QList<QVariantList>& rows, bool withHeadings)
{
    QList<int> widths;
    for (const QString& heading : headings) {
        int w = 0;
        if (withHeadings) {
            for (const QString& part : heading.split(QLatin1Char('\n')))
                w = std::max(w, int(part.size()));
        }
        widths << w;
    }
    for (const QVariantList& row : rows) {
        for (int c = 0; c < widths.size() && c < row.size(); ++c)
            widths[c] = std::max(widths[c], int(oneLine(formatCell(row.at(c))).size()));
    }
    return widths;
}

int totalWidth(const QList<int>& widths)
{
    int total = 2 * (int(widths.size()) - 1);
    for (int w : widths)
        total += w;
    return total;
}

// "MaximumContaminantLevelStandardType" over lines of at most width characters, broken before
// capitals that follow a small letter and before a parenthesis; a word wider stays whole.
QString brokenHeading(const QString& heading, int width)
{
    // The split points are zero-width: between a small letter and a capital, and before "(". The
    // words keep all their letters.
    static const QRegularExpression boundary(QStringLiteral("(?<=[a-z])(?=[A-Z])|(?=\\()"));
    QStringList lines;
    QString line;
    for (const QString& word : heading.split(boundary, Qt::SkipEmptyParts)) {
        // A word is only moved to a new line when the line already holds one, so a word wider than
        // width stays whole. For "MaximumContaminantLevel" at width 12 this gives "Maximum",
        // "Contaminant" and "Level" on three lines.
        if (!line.isEmpty() && line.size() + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += word;
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The label column is as wide as the longest heading. With width 80 and a longest heading of 18,
// values are cut to 60 characters; room is never below 10, and width 0 leaves values whole. Each
// line is trimmed, so an empty value leaves no trailing spaces. A short write throws Error.
void writeRecords(QIODevice& out, const QStringList& headings, const QList<QVariantList>& rows, int width)
{
    int label = 0;
    for (const QString& heading : headings)
        label = std::max(label, int(heading.size()));
    const int room = width > 0 ? std::max(10, width - label - 2) : 0;
    QString text;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += QLatin1Char('\n');
        for (qsizetype c = 0; c < headings.size(); ++c) {
            const QString value = oneLine(formatCell(rows.at(r).value(c)));
            text += QString(headings.at(c).leftJustified(label) + QStringLiteral("  ") +
                            (room > 0 ? cut(value, room) : value))
                        .trimmed() +
                    QLatin1Char('\n');
        }
    }
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Cannot write the output: %1").arg(out.errorString()));
}

bool layOutText(QStringList& headings, QList<QVariantList>& rows, const TextLayout& layout)
{
    // With --long, references stay whole and nothing is fitted.
    if (layout.longReferences)
        return true;
    const qsizetype reference = headings.indexOf(QStringLiteral("Reference"));
    if (reference >= 0) {
        for (QVariantList& row : rows) {
            if (reference < row.size() && !row.at(reference).isNull())
                row[reference] = shortCitation(row.at(reference).toString());
        }
    }
    // Headings stay on one line when there is no limit or the text already fits.
    if (layout.width <= 0 || totalWidth(columnWidths(headings, rows, true)) <= layout.width)
        return true;
    // Too wide: headings wider than their values go over two lines, or as many as it takes, then
    // long texts are cut.
    const QList<int> values = columnWidths(headings, rows, false);
    const QStringList shrinkable{QStringLiteral("Comments"), QStringLiteral("Reference"),
                                 QStringLiteral("Material")};
    const QList<QVariantList> whole = rows;
    // There are two tries. The first breaks each heading to no narrower than half its length or
    // its values' width, so a 23-letter heading over 5-wide values gets width 12. The second goes
    // down to its values or 4. Rows are restored before each try, because fitColumns cuts them.
    for (const bool halves : {true, false}) {
        QStringList broken = headings;
        for (qsizetype c = 0; c < broken.size(); ++c) {
            const int half = int(headings.at(c).size() + 1) / 2;
            broken[c] = brokenHeading(headings.at(c), std::max(values.at(c), halves ? half : 4));
        }
        rows = whole;
        fitColumns(broken, rows, shrinkable, layout.width);
        if (totalWidth(columnWidths(broken, rows, true)) <= layout.width) {
            headings = broken;
            return true;
        }
    }
    // On failure the rows go back uncut and the headings unbroken, for writeRecords.
    rows = whole; // a record has a line of its own for each value
    return false;
}

// Columns are found by name in the adsorptionMaterialLines result, and names keep that query's
// order. like is compared as given, without trimming.
QList<QPair<int, QString>> materialsOfChemical(Database& db, int chemicalId, const QString& like)
{
    Dataset materials(db);
    materials.setSql(adsorptionMaterialLines(chemicalId));
    materials.open();
    const int idColumn = materials.columnIndex(QStringLiteral("MaterialId"));
    const int nameColumn = materials.columnIndex(QStringLiteral("Material"));
    QList<QPair<int, QString>> result;
    for (int row = 0; row < materials.rowCount(); ++row) {
        const QString name = materials.valueAt(row, nameColumn).toString();
        if (like.isEmpty() || name.contains(like, Qt::CaseInsensitive))
            result << qMakePair(materials.valueAt(row, idColumn).toInt(), name);
    }
    materials.close();
    return result;
}

} // namespace strativa::cli
