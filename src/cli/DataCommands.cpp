// list and export: the rows of the windows and of the export menu, for scripts.
#include "CliSupport.h"
#include "Commands.h"
#include "Error.h"
#include "ItemSelection.h"
#include "ListLayout.h"
#include "NameLookup.h"
#include "Progress.h"
#include "TableOutput.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryRows.h"
#include "export/ExportQueries.h"
#include "export/PartFile.h"
#include "export/uExcelExport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace strativa::cli {

namespace {

// One column of the list: a column of the value query, a fixed text, or the row's references.
struct ListColumn {
    QString heading;
    // Index into the value query's columns, or negative when the query has no such column; such a
    // cell is written as a null value.
    int source = -1;
    // Set only for the Reference column when the value query has none; runList then fetches the
    // row's text through linkedReferences.
    bool references = false;
};

// "Kinematic Viscosity" -> "KinematicViscosity", "Henry's Coefficient" -> "HenrysCoefficient".
QString compactLabel(const QString& label)
{
    QString compact;
    for (const QChar c : label) {
        // Spaces, apostrophes and other punctuation are dropped, and letters keep their case.
        if (c.isLetterOrNumber())
            compact += c;
    }
    return compact;
}

// Column order: Id, then each value field (with its unit column if it has one), then the query's
// other columns, then Comments and Reference, and last the four value fields.
QList<ListColumn> listColumns(const Dataset& values, const ParameterTable& table)
{
    QList<ListColumn> columns;
    // Names that get a column of their own below or are never shown (item ids, ReferenceID, Type,
    // Parameter); the pass over the query's columns skips them, in any letter case.
    QStringList used{table.rowIdColumn,           table.itemIdColumn,
                     table.secondItemIdColumn,    QStringLiteral("ReferenceID"),
                     QStringLiteral("Type"),      QStringLiteral("Parameter"),
                     QStringLiteral("Reference"), QStringLiteral("Comments")};
    const QStringList valueFields{QStringLiteral("Kind"), QStringLiteral("Qualifier"),
                                  QStringLiteral("Origin"), QStringLiteral("Condition")};
    // Kind, Qualifier, Origin and Condition are held back from the middle pass so they can be
    // appended at the very end.
    if (table.hasValueFields())
        used << valueFields;
    // The id must stay the first column: runList reads columns.first().source as the key for the
    // linked references.
    columns << ListColumn{QStringLiteral("Id"), values.columnIndex(table.rowIdColumn)};
    for (const ValueField& field : table.fields) {
        // A field without a label is the table's single value; "Log Kow" gives the heading
        // "LogKow".
        const QString name = field.label.isEmpty() ? QStringLiteral("Value") : compactLabel(field.label);
        used << field.valueAlias;
        if (!field.unitAlias.isEmpty()) {
            // With a unit column the value and its unit become two columns, e.g. Density and
            // DensityUnit, or Value and Unit for an unlabelled field.
            columns << ListColumn{name, values.columnIndex(field.valueAlias)};
            columns << ListColumn{field.label.isEmpty() ? QStringLiteral("Unit")
                                                        : name + QStringLiteral("Unit"),
                                  values.columnIndex(field.unitAlias)};
            used << field.unitAlias;
        } else if (field.units.size() == 1) {
            // A quantity kept in one unit names it in its heading.
            columns << ListColumn{name + QLatin1Char('(') + field.units.first() + QLatin1Char(')'),
                                  values.columnIndex(field.valueAlias)};
        } else {
            // No unit column and not exactly one unit: the heading names no unit.
            columns << ListColumn{name, values.columnIndex(field.valueAlias)};
        }
    }
    // What else the window shows of a row (CAS number, standard type), in query order.
    for (int i = 0; i < values.columns().size(); ++i) {
        const QString& name = values.columns().at(i).name;
        if (!used.contains(name, Qt::CaseInsensitive))
            columns << ListColumn{name, i};
    }
    // Comments and Reference follow the extra columns; a negative index from columnIndex gives
    // empty cells.
    columns << ListColumn{QStringLiteral("Comments"), values.columnIndex(QStringLiteral("Comments"))};
    const int reference = values.columnIndex(QStringLiteral("Reference"));
    // When the query has no Reference column, the flag is set and each row's references come from
    // the link table instead.
    columns << ListColumn{QStringLiteral("Reference"), reference, reference < 0};
    // What a row's number is comes last, so the columns before stay where scripts read them.
    if (table.hasValueFields()) {
        for (const QString& name : valueFields)
            columns << ListColumn{name, values.columnIndex(name)};
    }
    return columns;
}

// The references of one chemical-properties row, which are kept in the link table.
QString linkedReferences(Dataset& links, const QVariant& rowId)
{
    // The same Dataset is reused for every row of runList, so it is closed before its SQL is
    // replaced and closed again once read.
    links.close();
    links.setSql(
        {QStringLiteral("SELECT REFERENCE.Reference AS Reference"),
         QStringLiteral("FROM REFERENCE INNER JOIN EPA_REF ON REFERENCE.ReferenceID = EPA_REF.ReferenceID"),
         QStringLiteral("WHERE EPA_REF.EPAPriorityPollutantsID = ?"),
         QStringLiteral("ORDER BY REFERENCE.ReferenceID")});
    // The single ? placeholder takes the chemical-properties row id.
    links.addBindValue(rowId);
    links.open();
    QStringList texts;
    for (int row = 0; row < links.rowCount(); ++row)
        texts << links.valueAt(row, 0).toString();
    links.close();
    // No linked references give an empty cell; several are joined in ReferenceID order with "; ".
    return texts.join(QStringLiteral("; "));
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // canonicalFilePath resolves links and . or .. parts but is empty for a missing file, so
    // absolute paths are compared unless both exist.
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

void writeQueryRows(QIODevice& out, TableFormat format, QueryRows& rows)
{
    QStringList headings;
    for (const Dataset::Column& column : rows.columns())
        headings << column.label;
    // Rows are pulled one at a time: the callback fills row from the cursor and returns false once
    // next() finds no more, so the rows are never held together.
    writeRows(out, format, headings, [&rows](QList<QVariant>& row) {
        if (!rows.next())
            return false;
        row = rows.row();
        return true;
    });
}

// A workbook is written beside the target and moved over it once complete, so a failed export
// leaves an existing file as it was.
void exportWorkbook(QueryRows& rows, const QString& target)
{
    TExcelExport exporter;
    // The sheet is named after the menu's export query, as the menu's workbooks are.
    exporter.setWorksheetName(QStringLiteral("qryExport"));
    exporter.setExcelVisible(false);
    // The path is made absolute here, so a relative --output is resolved against the current
    // directory.
    exporter.setOutputPath(QFileInfo(target).absoluteFilePath());
    // A false result from Export becomes an Error.
    if (!exporter.Export(rows))
        throw Error(QStringLiteral("The workbook was not written."));
    exporter.Detach();
}

// CSV or JSON, written to an unnamed file beside the target that takes its name once complete
// (nothing is left behind when the tool is killed), keeping the mode of a file it replaces.
void exportText(QueryRows& rows, TableFormat format, const QString& target)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Cannot write %1: %2.").arg(target, PartFile::causeOf(errno, file.errorString())));
    try {
        // Cleared so that a value left by an earlier call is not reported as the cause of a write
        // failure.
        errno = 0;
        writeQueryRows(file, format, rows);
    } catch (const Error&) {
        // Saved before errorString and cancelWriting run, since they may change errno.
        const int error = errno;
        // The rows could not be read (the server went away): that failure is the message, not
        // the cancelled file's "Writing canceled by application".
        const bool writeFailed = file.error() != QFileDevice::NoError;
        const QString reason = file.errorString();
        file.cancelWriting();
        // No device error means the Error came from reading the rows, so it is rethrown unchanged.
        if (!writeFailed)
            throw;
        throw Error(QStringLiteral("Cannot write %1: %2.").arg(target, PartFile::causeOf(error, reason)));
    }
    // commit() gives the written file the target's name; errno is cleared again so its own failure
    // is reported with its own cause.
    errno = 0;
    if (!file.commit())
        throw Error(
            QStringLiteral("Cannot write %1: %2.").arg(target, PartFile::causeOf(errno, file.errorString())));
}

// Titles of the parameter tables that have value fields, in parameterKinds() order, for the
// --value-fields usage message.
QStringList valueTableTitles()
{
    QStringList titles;
    for (ParameterKind kind : parameterKinds()) {
        if (parameterTable(kind).hasValueFields())
            titles << parameterTable(kind).title;
    }
    return titles;
}

} // namespace

int runList(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("list"),
        QStringLiteral("--db LOCATION --table TABLE [item options] [--format FORMAT | --json]"),
        QStringLiteral("Prints the value rows a parameter window lists for one item, with unit, "
                       "comments and reference text, in the order they were added.\n"
                       "Tables and their options: Soil Properties (--material, --parameter), Adsorption "
                       "(--chemical, --material; --chemical alone lists every material), Dispersivity "
                       "(--material), Half-Life, Drinking Water Standard and Chemical Properties "
                       "(--chemical).\n"
                       "The text format shows each reference as first author and year and fits the "
                       "terminal; --long shows whole citations. Whole tables: see 'strativa-cli export'."));
    line.addDatabaseOption();
    addItemOptions(line, false);
    line.addFormatOptions({QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")},
                          QStringLiteral("text (aligned columns, the default), csv or json. Numbers are "
                                         "written with a dot in every format."),
                          QStringLiteral("The same as --format json."));
    line.addValueOption(QStringLiteral("like"), QStringLiteral("TEXT"),
                        QStringLiteral("Adsorption with --chemical alone: only materials whose name contains "
                                       "TEXT, in any letter case."));
    addValueFilterOptions(line);
    line.addValueOption(
        QStringLiteral("width"), QStringLiteral("N"),
        QStringLiteral("Text: fit the lines into N characters (default: the terminal's width; "
                       "0: no limit)."));
    line.addFlag(QStringLiteral("long"), QStringLiteral("Text: whole citations, lines never cut."));
    // A false parse ends the command here with ExitOk and nothing printed.
    if (!line.parse(arguments))
        return ExitOk;

    // No --field is read, and the material may be left out for a table that takes both a chemical
    // and a material.
    ItemRequest request = itemRequestOf(line, false, true);
    ItemSelection& selection = request.selection;
    const TableFormat format = tableFormatOf(line.format());
    const TextLayout layout = textLayoutOf(line, format);
    // A table keyed by two items (Adsorption) was given no --material: rows are listed for each
    // material of the chemical.
    const bool everyMaterial = selection.table->itemKinds.size() > 1 && request.options.material.isEmpty();
    if (line.isSet(QStringLiteral("like")) && !everyMaterial)
        throw UsageError(QStringLiteral("list: --like is for Adsorption with --chemical alone; "
                                        "'strativa-cli items' filters names of every table."));

    Database db(QStringLiteral("strativa-cli"));
    // Opens the database and resolves the typed names to ids in selection.key.
    openItems(db, request);

    const ParameterTable& table = *selection.table;
    // One item, or every material with rows for the chosen chemical (each with its name).
    QList<QPair<int, QString>> materials{{selection.key.itemId, QString()}};
    if (everyMaterial)
        materials = materialsOfChemical(db, selection.key.secondItemId, line.value(QStringLiteral("like")));
    if (materials.isEmpty())
        materials << qMakePair(0, QString()); // no rows, but the headings

    QList<ListColumn> columns;
    QStringList headings;
    // Every cell is read before anything is written, so a failing query prints no half table.
    Dataset links(db);
    QList<QVariantList> rows;
    for (const auto& [materialId, materialName] : std::as_const(materials)) {
        // Each pass rewrites itemId, so valueQueryLines builds the query for that material.
        selection.key.itemId = materialId;
        Dataset values(db);
        QStringList lines = selection.valueQueryLines();
        // Ordered by row id, which gives the order the rows were added.
        lines << QStringLiteral("ORDER BY %1.%2").arg(table.table, table.rowIdColumn);
        values.setSql(lines);
        values.open();
        // Columns and headings are taken from the first query and reused, with the same indexes,
        // for the other materials' rows.
        if (columns.isEmpty()) {
            columns = listColumns(values, table);
            if (everyMaterial)
                headings << QStringLiteral("Material");
            for (const ListColumn& column : columns)
                headings << column.heading;
        }
        for (int row = 0; row < values.rowCount(); ++row) {
            QVariantList cells;
            // The material's name comes first, matching the Material heading added above.
            if (everyMaterial)
                cells << materialName;
            for (const ListColumn& column : columns) {
                if (column.references)
                    cells << linkedReferences(links, values.valueAt(row, columns.first().source));
                else
                    cells << (column.source < 0 ? QVariant() : values.valueAt(row, column.source));
            }
            rows << cells;
        }
        values.close();
    }
    // The text a person reads shows the value fields only where some row has one; csv and json
    // always carry them.
    if (format == TableFormat::Text && table.hasValueFields()) {
        // The value fields are the last four headings, as listColumns appends them. The loop walks
        // from the right so removeAt never shifts a column still to be checked: with 10 headings
        // it checks 9 down to 6. max(0, …) guards against fewer than four.
        const int first = std::max(0, int(headings.size()) - 4);
        for (int c = int(headings.size()) - 1; c >= first; --c) {
            const bool empty = std::all_of(rows.cbegin(), rows.cend(), [c](const QVariantList& row) {
                // A null or empty text counts as empty; with no rows at all all four columns are
                // dropped.
                return row.at(c).isNull() || row.at(c).toString().isEmpty();
            });
            if (!empty)
                continue;
            headings.removeAt(c);
            for (QVariantList& row : rows)
                row.removeAt(c);
        }
    }
    // csv and json are always written as a table; text is, only when layOutText reports it can lay
    // the rows out, otherwise writeRecords prints them within layout.width.
    const bool aligned = format != TableFormat::Text || layOutText(headings, rows, layout);

    StandardOutput out;
    if (!aligned) {
        writeRecords(out.device(), headings, rows, layout.width);
        return ExitOk;
    }
    writeTable(out.device(), format, headings, int(rows.size()),
               [&rows](int row, int column) { return rows.at(row).at(column); });
    return ExitOk;
}

int runExport(const QStringList& arguments)
{
    QStringList captions;
    // Captions are quoted for the help text and the unknown-export message.
    for (const ExportQuery& query : exportQueries())
        captions << QLatin1Char('"') + query.caption + QLatin1Char('"');
    CommandLine line(
        QStringLiteral("export"), QStringLiteral("--db LOCATION --what NAME --output FILE"),
        QStringLiteral("Runs one export of the File menu's \"Export to Excel\" and writes its rows to "
                       "FILE: a workbook (.xlsx), comma-separated text (.csv) or JSON (.json), chosen "
                       "by the extension. An existing FILE is replaced once the new one is complete.\n"
                       "NAME is the menu caption: ") +
            captions.join(QStringLiteral(", ")) + QLatin1Char('.'));
    line.addDatabaseOption();
    line.addValueOption(QStringLiteral("what"), QStringLiteral("NAME"),
                        QStringLiteral("The export, by its menu caption or a table's stored name (letter "
                                       "case ignored)."));
    line.addValueOption(QStringLiteral("table"), QStringLiteral("NAME"),
                        QStringLiteral("The same as --what."));
    line.addValueOption(QStringLiteral("output"), QStringLiteral("FILE"),
                        QStringLiteral("The file to write; - writes to standard output (needs --format)."));
    line.addFormatOptions({QStringLiteral("csv"), QStringLiteral("json")},
                          QStringLiteral("csv or json, for --output -."),
                          QStringLiteral("The same as --format json."));
    line.addFlag(
        QStringLiteral("value-fields"),
        QStringLiteral("Value tables: add the columns Kind, Qualifier, Origin and Condition at the end."));
    addValueFilterOptions(line);
    line.addFlag(QStringLiteral("quiet"), QStringLiteral("Show no progress on standard error."));
    if (!line.parse(arguments))
        return ExitOk;

    const QString dbPath = line.required(QStringLiteral("db"));
    // --what wins when both are given; --table is read only when --what is absent, and required
    // names whichever option it reads.
    const QString what = line.required(
        line.isSet(QStringLiteral("what")) || !line.isSet(QStringLiteral("table")) ? QStringLiteral("what")
                                                                                   : QStringLiteral("table"));
    // A null result means the typed name matches no export; the message then lists every caption
    // and a suggestion.
    const ExportQuery* query = findExportQuery(exportCaptionOf(what));
    if (!query)
        throw UsageError(QStringLiteral("Unknown export '%1' (one of: %2)")
                             .arg(what, captions.join(QStringLiteral(", "))) +
                         exportSuggestion(what));
    const bool valueFields = line.isSet(QStringLiteral("value-fields"));
    // query->table is set only for exports of a parameter table; the others have no value fields.
    if (valueFields && !query->table)
        throw UsageError(QStringLiteral("export: %1 has no value fields; --value-fields is for %2.")
                             .arg(query->caption, valueTableTitles().join(QStringLiteral(", "))));
    ValueFilter filter;
    // A filter is parsed only for a parameter table; for other exports any filter option is
    // rejected.
    if (query->table)
        filter = valueFilterOf(line, *query->table);
    else if (line.isSet(QStringLiteral("kind")) || line.isSet(QStringLiteral("origin")) ||
             line.isSet(QStringLiteral("condition")))
        throw UsageError(
            QStringLiteral("export: %1 has no kinds, origins or conditions.").arg(query->caption));
    const QString output = line.required(QStringLiteral("output"));
    // "-" means standard output.
    const bool toStdout = output == QLatin1String("-");
    QString kind;
    if (toStdout) {
        // Standard output has no extension to choose the format, so one must be given.
        if (!line.isSet(QStringLiteral("format")) && !line.isSet(QStringLiteral("json")))
            throw UsageError(QStringLiteral("export: --format is missing"));
        kind = line.format();
    } else {
        if (line.isSet(QStringLiteral("format")) || line.isSet(QStringLiteral("json")))
            throw UsageError(QStringLiteral(
                "export: --format is only for --output -; a file's extension says its format."));
        // Compared in lower case, so OUT.CSV counts as csv.
        kind = QFileInfo(output).suffix().toLower();
        if (kind != QLatin1String("xlsx") && kind != QLatin1String("csv") && kind != QLatin1String("json"))
            throw UsageError(QStringLiteral("The output %1 must end in .xlsx, .csv or .json.").arg(output));
        // Checked before the database is opened, so the export can never write over the database
        // it reads.
        if (sameFile(output, dbPath))
            throw UsageError(QStringLiteral("The output %1 is the database file itself.").arg(output));
        // The folder must already exist; it is not created.
        if (!QFileInfo(QFileInfo(output).absolutePath()).isDir())
            throw UsageError(QStringLiteral("The folder of %1 does not exist.").arg(output));
    }

    Database db(QStringLiteral("strativa-cli"));
    openDatabase(db, dbPath);
    // The rows go to the file as they are read: an export of any size needs no more memory than
    // one of a few rows.
    QueryRows rows(db,
                   valueFields || !filter.isEmpty()
                       ? exportSqlOf(*query->table, valueFields, valueFieldsStored(db, *query->table), filter)
                       : query->sql);
    Progress progress(QStringLiteral("export"),
                      toStdout && ::isatty(STDOUT_FILENO) ? true : line.isSet(QStringLiteral("quiet")));
    // The progress display polls the cursor's count of rows read so far.
    progress.follow([&rows] { return rows.rowsRead(); });

    // Any kind other than json maps to Csv; an xlsx kind never reaches the text writer.
    const TableFormat format = kind == QLatin1String("json") ? TableFormat::Json : TableFormat::Csv;
    if (toStdout) {
        StandardOutput out;
        writeQueryRows(out.device(), format, rows);
        return ExitOk;
    }
    if (kind == QLatin1String("xlsx"))
        exportWorkbook(rows, output);
    else
        exportText(rows, format, output);
    writeOut(
        QStringLiteral("%1: %2 row(s) written to %3\n").arg(query->caption).arg(rows.rowsRead()).arg(output));
    return ExitOk;
}

} // namespace strativa::cli
