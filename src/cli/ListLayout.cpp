#include "ListLayout.h"

#include "CliSupport.h"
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

QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

QString cut(const QString& text, int width)
{
    return text.size() <= width ? text : text.left(std::max(0, width - 1)) + QChar(0x2026);
}

} // namespace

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
    for (const QString& heading : headings)
        widths << int(heading.size());
    for (QVariantList& row : rows) {
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const QString text = oneLine(formatCell(row.at(c)));
            widths[c] = std::max(widths[c], int(text.size()));
        }
    }
    int total = 2 * (columns - 1);
    for (int w : widths)
        total += w;
    QList<int> free;
    for (int c = 0; c < columns; ++c) {
        if (shrinkable.contains(headings.at(c)))
            free << c;
    }
    // Take one character at a time from the widest column that may still give one.
    while (total > width) {
        int widest = -1;
        for (int c : free) {
            const int floor = std::max(10, int(headings.at(c).size()));
            if (widths[c] > floor && (widest < 0 || widths[c] > widths[widest]))
                widest = c;
        }
        if (widest < 0)
            break;
        --widths[widest];
        --total;
    }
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
    if ((layout.longReferences || widthGiven) && format != TableFormat::Text)
        throw UsageError(QStringLiteral("--width and --long are for the text format."));
    if (layout.longReferences && widthGiven)
        throw UsageError(QStringLiteral("Give --width or --long, not both."));
    if (widthGiven) {
        bool ok = false;
        layout.width = line.value(QStringLiteral("width")).toInt(&ok);
        if (!ok || layout.width < 0)
            throw UsageError(QStringLiteral("--width needs a number of characters, not '%1'.")
                                 .arg(line.value(QStringLiteral("width"))));
    } else if (!layout.longReferences) {
        layout.width = terminalWidth();
    }
    return layout;
}

void layOutText(const QStringList& headings, QList<QVariantList>& rows, const TextLayout& layout)
{
    if (layout.longReferences)
        return;
    const qsizetype reference = headings.indexOf(QStringLiteral("Reference"));
    if (reference >= 0) {
        for (QVariantList& row : rows) {
            if (reference < row.size() && !row.at(reference).isNull())
                row[reference] = shortCitation(row.at(reference).toString());
        }
    }
    fitColumns(headings, rows,
               {QStringLiteral("Comments"), QStringLiteral("Reference"), QStringLiteral("Material")},
               layout.width);
}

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
