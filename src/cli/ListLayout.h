#pragma once

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace strativa {
class Database;
}

namespace strativa::cli {

class CommandLine;
enum class TableFormat;

// How list writes text: references as first author and year unless longReferences, lines cut
// to width characters (0: no limit).
struct TextLayout {
    bool longReferences = false;
    int width = 0;
};

// --width N and --long; width defaults to the terminal's. Both are for the text format only,
// and exclude each other (UsageError).
TextLayout textLayoutOf(const CommandLine& line, TableFormat format);

// Shortens the "Reference" cells and fits the "Comments", "Reference" and "Material" columns;
// when the columns still do not fit, headings wider than their column's values are broken over
// lines (at the capitals of "MaximumContaminantLevel"). Returns false when even that does not fit
// the width: the rows are then written as records (writeRecords).
bool layOutText(QStringList& headings, QList<QVariantList>& rows, const TextLayout& layout);

// Each row as a block of "heading  value" lines, a blank line between rows; values cut to width.
void writeRecords(QIODevice& out, const QStringList& headings, const QList<QVariantList>& rows, int width);

// The materials with adsorption rows of one chemical, as the Adsorption window lists them (id,
// name), ordered by name; only names containing like (letter case ignored) when it is not empty.
QList<QPair<int, QString>> materialsOfChemical(Database& db, int chemicalId, const QString& like);

// The width of the terminal standard output writes to; 0 when it is not a terminal.
int terminalWidth();

// Cuts the cells of the columns named in shrinkable (longest first, never below their heading or
// 10 characters) so that the aligned text of headings and rows fits into width characters;
// a cut cell ends in "…". width 0 leaves everything whole.
void fitColumns(const QStringList& headings, QList<QVariantList>& rows, const QStringList& shrinkable,
                int width);

} // namespace strativa::cli
