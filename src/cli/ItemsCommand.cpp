// items: which materials or chemicals a table has rows for, with the number of rows each.
#include "CliSupport.h"
#include "Commands.h"
#include "Error.h"
#include "ItemSelection.h"
#include "NameLookup.h"
#include "TableOutput.h"
#include "data/ChemicalIdentity.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"

#include <QFile>

namespace strativa::cli {

// Options are checked before the database opens. Then one grouped query counts the table's rows
// per item of the listed catalogue, and --like filters the fetched names. Returns ExitOk, also
// when parse returns false.
int runItems(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("items"),
        QStringLiteral("--db LOCATION --table TABLE [--like TEXT] [--format FORMAT | --json]"),
        QStringLiteral("Lists the materials or chemicals that have rows in a table, as the window's list "
                       "shows them, each with its number of rows, ordered by name.\n"
                       "Soil Properties, Dispersivity: materials; Half-Life, Drinking Water Standard, "
                       "Chemical Properties: chemicals; Adsorption: chemicals, or with --chemical the "
                       "materials of that chemical, with --material the chemicals on that material."));
    line.addDatabaseOption();
    line.addValueOption(QStringLiteral("table"), QStringLiteral("TABLE"),
                        QStringLiteral("The table, by its window title (") +
                            parameterTableTitles().join(QStringLiteral(", ")) +
                            QStringLiteral(") or stored name, in any letter case."));
    line.addValueOption(
        QStringLiteral("like"), QStringLiteral("TEXT"),
        QStringLiteral(
            "Only names that contain TEXT, in any letter case (a chemical also by its synonyms)."));
    line.addValueOption(
        QStringLiteral("chemical"), QStringLiteral("NAME"),
        QStringLiteral("Adsorption: the materials of this chemical (name, synonym or CAS number)."));
    line.addValueOption(QStringLiteral("material"), QStringLiteral("NAME"),
                        QStringLiteral("Adsorption: the chemicals on this material."));
    line.addValueOption(
        QStringLiteral("parameter"), QStringLiteral("CODE"),
        QStringLiteral("Soil Properties: count the rows of one property only (HC, PO, SY, SS)."));
    line.addFormatOptions({QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")},
                          QStringLiteral("text (aligned columns, the default), csv or json."),
                          QStringLiteral("The same as --format json."));
    addValueFilterOptions(line);
    if (!line.parse(arguments))
        return ExitOk;

    const QString dbPath = line.required(QStringLiteral("db"));
    // requireParameterTable matches a window title or stored name; an unknown table throws
    // UsageError with suggestions.
    const ParameterTable& table = requireParameterTable(line.required(QStringLiteral("table")).trimmed());
    const QString chemical = line.value(QStringLiteral("chemical")).trimmed();
    const QString material = line.value(QStringLiteral("material")).trimmed();
    const QString like = line.value(QStringLiteral("like"));
    // A table with more than one item kind is taken as Adsorption. Its rows hold a material id in
    // itemIdColumn and a chemical id in secondItemIdColumn.
    const bool adsorption = table.itemKinds.size() > 1;
    if (!adsorption && !(chemical.isEmpty() && material.isEmpty()))
        throw UsageError(QStringLiteral("items: --chemical and --material are for Adsorption only."));
    if (!chemical.isEmpty() && !material.isEmpty())
        throw UsageError(QStringLiteral("items: give --chemical or --material, not both."));
    QString parameter;
    // The code is chosen from the table's own parameter codes; a table with none refuses the
    // option.
    if (line.isSet(QStringLiteral("parameter"))) {
        if (table.parameterCodes.isEmpty())
            throw UsageError(QStringLiteral("items: --parameter is for Soil Properties only."));
        parameter = pickChoice(line.value(QStringLiteral("parameter")), table.parameterCodes,
                               QStringLiteral("parameter"));
    }
    const TableFormat format = tableFormatOf(line.format());
    // Read before the database opens, so a wrong --kind or --origin is reported first.
    const ValueFilter filter = valueFilterOf(line, table);

    // What is listed, through which key column, and which rows count.
    ItemKind listed = table.itemKinds.first();
    QString keyColumn = table.itemIdColumn;
    // Adsorption lists chemicals by default and with --material. With --chemical it lists that
    // chemical's materials, joined through the material id.
    if (adsorption) {
        listed = ItemKind::Chemical;
        keyColumn = table.secondItemIdColumn;
        if (!chemical.isEmpty()) {
            listed = ItemKind::Material;
            keyColumn = table.itemIdColumn;
        }
    }

    Database db(QStringLiteral("strativa-cli"));
    openDatabase(db, dbPath);
    const ItemCatalogue& catalogue = catalogueOf(listed);
    QString where;
    QVariant bound;
    // --chemical and --material exclude each other, so at most one value is bound to the single
    // placeholder. An unknown name throws UsageError from itemIdByName.
    if (!chemical.isEmpty()) {
        where = QStringLiteral("WHERE %1.%2 = ?").arg(table.table, table.secondItemIdColumn);
        bound = itemIdByName(db, ItemKind::Chemical, chemical);
    } else if (!material.isEmpty()) {
        where = QStringLiteral("WHERE %1.%2 = ?").arg(table.table, table.itemIdColumn);
        bound = itemIdByName(db, ItemKind::Material, material);
    } else if (!parameter.isEmpty()) {
        where = QStringLiteral("WHERE %1.Parameter = ?").arg(table.table);
        bound = parameter;
    }
    // Only items with rows of the chosen kinds count, and only those rows.
    if (!filter.isEmpty())
        where =
            (where.isEmpty() ? QStringLiteral("WHERE 1 = 1") : where) +
            valueFilterCondition(table.table, table.conditionColumn, filter, valueFieldsStored(db, table));

    Dataset items(db);
    // Grouping by code as well as name keeps two items of the same name apart. Column 0 is the
    // name, 1 the count and 2 the code, as read below. The inner join leaves out items without
    // rows.
    items.setSql({QStringLiteral("SELECT %1.%2, COUNT(*) AS RowCount, %1.%3")
                      .arg(catalogue.table, catalogue.nameColumn, catalogue.codeColumn),
                  QStringLiteral("FROM %1 INNER JOIN %2 ON %1.%3 = %2.%4")
                      .arg(catalogue.table, table.table, catalogue.codeColumn, keyColumn),
                  where,
                  QStringLiteral("GROUP BY %1.%2, %1.%3")
                      .arg(catalogue.table, catalogue.codeColumn, catalogue.nameColumn),
                  QStringLiteral("ORDER BY %1.%2").arg(catalogue.table, catalogue.nameColumn)});
    if (bound.isValid())
        items.addBindValue(bound);
    items.open();
    // Filtered here rather than with LIKE, so letter case is ignored beyond ASCII on every engine.
    // A chemical is listed when one of its synonyms contains the text, too.
    const QString wanted = like.trimmed();
    // Synonyms are loaded only when there is a --like text and chemicals are listed. Otherwise the
    // hash is empty and only names are compared.
    const QHash<int, QStringList> synonyms = !wanted.isEmpty() && listed == ItemKind::Chemical
                                                 ? allChemicalSynonyms(db)
                                                 : QHash<int, QStringList>();
    // With --like "benz", "Benzene" matches by name; a chemical also passes when any of its
    // synonyms contains "benz".
    auto matches = [&](const QString& name, int code) {
        if (wanted.isEmpty() || name.contains(wanted, Qt::CaseInsensitive))
            return true;
        for (const QString& synonym : synonyms.value(code)) {
            if (synonym.contains(wanted, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    QList<QVariantList> rows;
    // The code serves only the synonym match; each output row keeps the name and count.
    for (int row = 0; row < items.rowCount(); ++row) {
        const QString name = items.valueAt(row, 0).toString();
        if (matches(name, items.valueAt(row, 2).toInt()))
            rows << QVariantList{name, items.valueAt(row, 1).toInt()};
    }
    items.close();

    StandardOutput out;
    // The columns are headed by the catalogue's kind name and "Rows", in the format of --format or
    // --json.
    writeTable(out, format, {catalogue.kindName, QStringLiteral("Rows")}, int(rows.size()),
               [&rows](int row, int column) { return rows.at(row).at(column); });
    return ExitOk;
}

} // namespace strativa::cli
