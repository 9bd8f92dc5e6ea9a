// refs: literature references in and out as BibTeX, RIS and CSL-JSON.
#include "CliSupport.h"
#include "Commands.h"
#include "Error.h"
#include "ItemSelection.h"
#include "ListLayout.h"
#include "data/Database.h"
#include "data/ParameterTables.h"
#include "data/ReferenceStore.h"
#include "export/ReferenceExport.h"
#include "import/ReferenceImport.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace strativa::cli {

namespace {

// The reference type codes of the parameter tables, in parameterKinds order. These are the only
// values --type accepts.
QStringList referenceTypeCodes()
{
    QStringList codes;
    for (ParameterKind kind : parameterKinds())
        codes << parameterTable(kind).referenceType;
    return codes;
}

// Empty when --type is absent. Otherwise the trimmed value must be one of the table codes, as
// pickChoice checks.
QString typeOption(const CommandLine& line)
{
    if (!line.isSet(QStringLiteral("type")))
        return {};
    return pickChoice(line.value(QStringLiteral("type")).trimmed(), referenceTypeCodes(),
                      QStringLiteral("reference type"));
}

// Throws on the first listed option that is set, for example "refs import takes no --format."
void refuseOptions(const CommandLine& line, const QString& action, const QStringList& options)
{
    for (const QString& option : options)
        if (line.isSet(option))
            throw UsageError(QStringLiteral("refs %1 takes no --%2.").arg(action, option));
}

// Every argument check runs before the database opens, so a bad command line touches nothing.
int importReferences(const CommandLine& line)
{
    refuseOptions(line, QStringLiteral("import"),
                  {QStringLiteral("format"), QStringLiteral("output"), QStringLiteral("id"),
                   QStringLiteral("table"), QStringLiteral("chemical"), QStringLiteral("material"),
                   QStringLiteral("parameter")});
    // Positional 0 is the action, so the rest are the files, and exactly one is allowed.
    const QStringList files = line.positional().mid(1);
    if (files.size() != 1)
        throw UsageError(QStringLiteral("refs import: give one FILE (.bib, .ris or .json)"));
    const QString& file = files.first();
    if (!QFileInfo(file).isFile())
        throw UsageError(QStringLiteral("The file %1 does not exist.").arg(file));
    // The suffix is lower-cased, so "refs.BIB" is accepted.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != QLatin1String("bib") && suffix != QLatin1String("ris") && suffix != QLatin1String("json"))
        throw UsageError(QStringLiteral("The file %1 must end in .bib, .ris or .json.").arg(file));
    const QString type = typeOption(line);

    Database db(QStringLiteral("strativa-cli"));
    openDatabase(db, line.required(QStringLiteral("db")));
    ReferenceImportSummary summary;
    try {
        summary = importReferenceFile(db, file, type);
    } catch (const Error& e) {
        // Unreadable entries are bad input: each on a line of its own, the last ending the run.
        const QString name = QFileInfo(file).fileName();
        if (e.message().startsWith(name + QStringLiteral(", line ")))
            failWithInputErrors(e.message());
        throw;
    }
    writeOut(summary.describe() + QLatin1Char('\n'));
    return ExitOk;
}

// "3, 7,3" gives [3, 7]: parts are trimmed, repeats dropped with the first order kept. Any part
// that is not a positive integer throws, quoting the whole text. Text with only commas gives no
// parts and throws too.
QList<int> idsOption(const QString& text)
{
    QList<int> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok || id <= 0)
            throw UsageError(
                QStringLiteral("--id takes reference keys separated by commas, not '%1'.").arg(text));
        if (!ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        throw UsageError(QStringLiteral("--id takes reference keys separated by commas."));
    return ids;
}

// The references behind the rows a parameter window lists for the item of the options.
QList<int> idsBehindRows(Database& db, const CommandLine& line)
{
    // The item options are resolved into the selection's table and key, as list resolves them.
    const ItemOptions options = itemOptionsOf(line, false);
    ItemSelection selection = prepareSelection(options, false, true);
    resolveItems(db, options, selection);
    const ParameterTable& table = *selection.table;
    // The window's filter of kinds, origins and conditions, as list takes it.
    selection.key.filter = valueFilterOf(line, table);
    // Adsorption with a chemical alone: the rows of every material it has rows for.
    QList<int> materials{selection.key.itemId};
    // A table with more than one item kind and no --material takes the chemical from secondItemId.
    // Its rows are gathered from every material that materialsOfChemical returns for it.
    if (table.itemKinds.size() > 1 && options.material.isEmpty()) {
        materials.clear();
        for (const auto& material : materialsOfChemical(db, selection.key.secondItemId, QString()))
            materials << material.first;
    }
    QSet<int> ids;
    // The same selection is reused with only itemId swapped, so valueQueryLines follows each
    // material in turn.
    for (int material : std::as_const(materials)) {
        selection.key.itemId = material;
        for (int id : referenceIdsOfRows(db, table, selection.valueQueryLines()))
            ids.insert(id);
    }
    // The set merges references shared by several rows or materials, and sorting gives a stable
    // ascending order.
    QList<int> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

int exportReferences(const CommandLine& line)
{
    if (line.positional().size() > 1)
        throw UsageError(QStringLiteral("refs export takes no FILE; write to one with --output FILE."));
    const QString output = line.value(QStringLiteral("output"));
    // "-" or an absent --output means standard output. An --output given with no value is refused
    // on the next line instead.
    const bool toStdout = output.isEmpty() || output == QLatin1String("-");
    if (line.isSet(QStringLiteral("output")) && output.isEmpty())
        throw UsageError(QStringLiteral("refs export: --output needs a FILE"));

    // An explicit --format wins. Without it, the --output extension decides, and standard output
    // gets BibTeX.
    std::optional<ReferenceExportFormat> format;
    if (line.isSet(QStringLiteral("format"))) {
        format = referenceExportFormatOfName(line.value(QStringLiteral("format")));
        if (!format)
            throw UsageError(QStringLiteral("Unknown format '%1' (one of: %2)")
                                 .arg(line.value(QStringLiteral("format")),
                                      referenceExportFormatNames().join(QStringLiteral(", "))));
    } else if (!toStdout) {
        format = referenceExportFormatOfFile(output);
        if (!format)
            throw UsageError(QStringLiteral(
                "refs export: give --format, or an --output FILE ending in .bib, .ris or .json"));
    } else {
        format = ReferenceExportFormat::BibTeX;
    }
    // The target folder is checked before the database opens, so a mistyped path fails without any
    // reading.
    if (!toStdout && !QFileInfo(QFileInfo(output).absolutePath()).isDir())
        throw UsageError(QStringLiteral("The folder of %1 does not exist.").arg(output));

    const bool byId = line.isSet(QStringLiteral("id"));
    const bool byType = line.isSet(QStringLiteral("type"));
    const bool byRows = line.isSet(QStringLiteral("table"));
    // At most one way of choosing references is allowed. With none, the references come from
    // referenceIdsOfType with the empty type.
    if (int(byId) + int(byType) + int(byRows) > 1)
        throw UsageError(
            QStringLiteral("refs export: choose the references with one of --id, --type and --table"));
    // The item options only select rows, so they are refused without --table.
    if (!byRows)
        refuseOptions(line, QStringLiteral("export without --table"),
                      {QStringLiteral("chemical"), QStringLiteral("material"), QStringLiteral("parameter")});
    // --id is parsed before the database opens, so malformed keys fail early.
    const QList<int> chosenIds = byId ? idsOption(line.value(QStringLiteral("id"))) : QList<int>();
    const QString type = typeOption(line);

    Database db(QStringLiteral("strativa-cli"));
    openDatabase(db, line.required(QStringLiteral("db")));
    QList<int> ids;
    if (byId) {
        ids = chosenIds;
    } else if (byRows) {
        ids = idsBehindRows(db, line);
    } else {
        ids = referenceIdsOfType(db, type);
    }
    const QList<ReferenceRecord> references = loadReferenceRecords(db, ids);
    // Only --id is checked for keys that do not exist. Because idsOption drops repeats, fewer
    // loaded records than keys means at least one key is missing.
    if (byId && references.size() != ids.size())
        throw UsageError(
            QStringLiteral("Some of the references %1 do not exist.").arg(line.value(QStringLiteral("id"))));
    const QString text = writeReferences(references, *format);
    // Standard output gets the references alone, with no summary line, so the output can be piped.
    if (toStdout) {
        writeOut(text);
        return ExitOk;
    }
    writeReferenceFile(output, text);
    // The count is of the records actually written, which can be fewer than the chosen ids when a
    // type or rows select nothing.
    writeOut(QStringLiteral("%1 references written to %2\n").arg(references.size()).arg(output));
    return ExitOk;
}

} // namespace

int runRefs(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("refs"),
        QStringLiteral("import --db LOCATION [--type CODE] FILE\n"
                       "       %1 refs export --db LOCATION [--format FORMAT] [--output FILE] "
                       "[--type CODE | --id N,... | --table TABLE item options]")
            .arg(programName()),
        QStringLiteral(
            "import adds the references of a BibTeX (.bib), RIS (.ris) or CSL-JSON (.json) file to the "
            "database, all or nothing: a file with an unreadable entry imports nothing and every such "
            "entry is named with its line. An entry that is already stored (the same DOI in any letter "
            "case; without a DOI, the same first author, year and title) is listed as a duplicate and "
            "not added. A reference without a citation gets one made from its fields.\n"
            "export writes references as BibTeX, RIS or CSL-JSON, to standard output unless --output "
            "is given: every reference, those of one reference type (--type; the reference list also "
            "lists references without a type under every type, and so does this), the ones with the "
            "keys of --id, or those behind the value rows a parameter window lists for one item "
            "(--table and its item options: Soil Properties --material, --parameter; Adsorption "
            "--chemical, --material; Dispersivity --material; Half-Life, Drinking Water Standard and "
            "Chemical Properties --chemical)."));
    line.addPositional(QStringLiteral("import|export"), QStringLiteral("What to do."));
    line.addDatabaseOption();
    line.addValueOption(
        QStringLiteral("type"), QStringLiteral("CODE"),
        QStringLiteral("The reference type: SP (Soil Properties), AD (Adsorption), DI (Dispersivity), HL "
                       "(Half-Life), DW (Drinking Water Standard) or PP (Chemical Properties). import: the "
                       "type the new references get; without it they have none and the reference list "
                       "shows them under every type. export: the references of that type."));
    line.addValueOption(QStringLiteral("format"), QStringLiteral("FORMAT"),
                        QStringLiteral("export: bibtex, ris or csl-json (also csljson); by default the "
                                       "extension of --output says it, and standard output gets bibtex."));
    line.addValueOption(QStringLiteral("output"), QStringLiteral("FILE"),
                        QStringLiteral("export: the file to write, replaced once the new one is complete; "
                                       "- or none: standard output."));
    line.addValueOption(QStringLiteral("id"), QStringLiteral("N,..."),
                        QStringLiteral("export: the references with these keys, in this order."));
    addItemOptions(line, false);
    addValueFilterOptions(line);
    // When parse returns false, the command ends with ExitOk and does nothing else.
    if (!line.parse(arguments, 2))
        return ExitOk;

    // value(0) is empty when no action is given, which leads to the "say import or export" error
    // below rather than the unknown-action one.
    const QString action = line.positional().value(0);
    if (action == QLatin1String("import"))
        return importReferences(line);
    if (action == QLatin1String("export"))
        return exportReferences(line);
    if (action.isEmpty())
        throw UsageError(
            QStringLiteral("refs: say import or export; '%1 refs --help' tells more").arg(programName()));
    throw UsageError(QStringLiteral("refs: unknown action '%1' (import or export)").arg(action));
}

} // namespace strativa::cli
