#include "LiteratureImport.h"

#include "CsvReader.h"
#include "Error.h"
#include "calc/UnitInput.h"
#include "data/Database.h"
#include "data/EngineError.h"
#include "data/MessageText.h"
#include "data/NameFolding.h"
#include "data/ParameterTables.h"
#include "data/QueryHelpers.h"
#include "data/WriteTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace strativa {

namespace {

// The name of a reference type as the windows show it: its kind's title.
QString referenceTypeName(const QString& code)
{
    const ParameterTable* table = parameterTableOfReferenceType(code);
    return table ? table->title : QString();
}

// The CSV file that lists the names of a catalogue.
QString catalogueFile(ItemKind kind)
{
    return kind == ItemKind::Material ? QStringLiteral("materials.csv") : QStringLiteral("chemicals.csv");
}

QString quoted(const QString& text)
{
    return quotedForMessage(text);
}

// A number as written in the files, whether or not a double can hold it.
bool looksLikeNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return pattern.match(text).hasMatch();
}

QString fold(const QString& name)
{
    return foldName(name);
}

// One CSV file with its header checked: every required column present, no unknown or repeated
// column, every record as wide as the header. Cells are read trimmed.
class CsvTable {
public:
    CsvTable(QString name, const QList<CsvRecord>& records, const QStringList& required,
             const QStringList& optional)
        : name_(std::move(name))
    {
        if (records.isEmpty())
            throw Error(
                QStringLiteral("%1, line %2: the file has no header row").arg(name_, QLocale().toString(1)));
        const CsvRecord& header = records.first();
        for (int c = 0; c < header.fields.size(); ++c) {
            const QString column = header.fields[c].trimmed().toLower();
            if (!required.contains(column) && !optional.contains(column))
                failAtLine(header.line, header.fields[c].trimmed(),
                           QStringLiteral("unknown column; this file has the columns %1")
                               .arg((required + optional).join(", ")));
            if (columns_.contains(column))
                failAtLine(header.line, column, QStringLiteral("the column appears twice in the header"));
            columns_.insert(column, c);
        }
        for (const QString& column : required) {
            if (!columns_.contains(column))
                failAtLine(header.line, column,
                           QStringLiteral("this required column is missing from the header"));
        }
        rows_ = records.mid(1);
        for (const CsvRecord& row : rows_) {
            if (row.fields.size() != header.fields.size())
                throw Error(QStringLiteral("%1, line %2: the row has %3 fields, but the header has %4")
                                .arg(name_, QLocale().toString(row.line),
                                     QLocale().toString(row.fields.size()),
                                     QLocale().toString(header.fields.size())));
        }
    }

    const QString& name() const { return name_; }
    int size() const { return int(rows_.size()); }

    // The trimmed cell, or "" when the (optional) column is absent.
    QString text(int row, const QString& column) const
    {
        const int c = columns_.value(column, -1);
        return c < 0 ? QString() : rows_[row].fields[c].trimmed();
    }

    QString requireText(int row, const QString& column) const
    {
        const QString value = text(row, column);
        if (value.isEmpty())
            fail(row, column, QStringLiteral("the cell is empty but a value is required"));
        return value;
    }

    // A number in the C locale (point as decimal separator, exponent allowed); empty gives none.
    std::optional<double> number(int row, const QString& column) const
    {
        const QString value = text(row, column);
        if (value.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!std::isfinite(number) && ok)
            fail(row, column,
                 QStringLiteral("%1 is not a finite number; write the value itself").arg(quoted(value)));
        if (!ok && looksLikeNumber(value))
            fail(
                row, column,
                QStringLiteral("%1 is beyond the range of numbers that can be stored (from about 2.2e-308 to "
                               "1.8e308 in size, or 0)")
                    .arg(quoted(value)));
        if (!ok)
            fail(row, column,
                 QStringLiteral("%1 is not a number; write numbers with a point as decimal separator and no "
                                "thousands separator, e.g. 0.25 or 3e-4")
                     .arg(quoted(value)));
        return number;
    }

    double requireNumber(int row, const QString& column) const
    {
        if (text(row, column).isEmpty())
            fail(row, column, QStringLiteral("the cell is empty but a number is required"));
        return *number(row, column);
    }

    // The unit of the cell as the window's list writes it (another letter case or a common
    // spelling of one of its units is taken for it); empty is allowed when !required. quantity
    // names what the units measure.
    QString unit(int row, const QString& column, const QString& quantity, const QStringList& units,
                 bool required) const
    {
        const QString value = text(row, column);
        if (value.isEmpty()) {
            if (required)
                fail(row, column, QStringLiteral("the unit is missing; use one of %1").arg(units.join(", ")));
            return value;
        }
        const UnitMatch match = matchUnit(value, units);
        if (match.kind == UnitMatch::Ambiguous)
            fail(row, column,
                 QStringLiteral("%1 may mean %2; use one of %3")
                     .arg(quoted(value), alternatives(match.candidates), units.join(", ")));
        if (!match.found())
            fail(row, column,
                 QStringLiteral("%1 is not a unit of %2; use one of %3")
                     .arg(quoted(value), quantity, units.join(", ")));
        return match.unit;
    }

    [[noreturn]] void fail(int row, const QString& column, const QString& problem) const
    {
        failAtLine(rows_[row].line, column, problem);
    }

private:
    [[noreturn]] void failAtLine(int line, const QString& column, const QString& problem) const
    {
        throw Error(QStringLiteral("%1, line %2, column %3: %4")
                        .arg(name_, QLocale().toString(line), quoted(column), problem));
    }
    QString name_;
    QHash<QString, int> columns_;
    QList<CsvRecord> rows_;
};

struct ReferenceRow {
    QString key;
    QString citation;
    QString type;
};

// A value row ready to store once its material, chemical and references have keys.
struct ValueRow {
    const ParameterTable* table = nullptr;
    QStringList items; // material and chemical names, in the order of the file's item columns
    QStringList referenceKeys;
    QVariantList values; // the cells of the table's stored columns after the items and the reference
};

struct Plan {
    QList<ReferenceRow> references;
    QHash<QString, int> referenceIndex; // ref_key -> index into references
    QStringList materials;              // in file order, each name once (letter case ignored)
    QStringList chemicals;
    QList<ValueRow> rows;
};

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant numberOrNull(const std::optional<double>& number)
{
    return number ? QVariant(*number) : QVariant();
}

// A row that names a reference whose own row had an error: that error is already reported.
struct AlreadyReported : Error {
    AlreadyReported() : Error(QString()) {}
};

// Reads and checks every file of the folder into a plan; nothing is written yet. Names of
// materials and chemicals must be listed in their CSV files or already be in the database, so a
// misspelt name is reported instead of becoming a new catalogue entry.
class PlanReader {
public:
    PlanReader(Database& db, const QString& folder) : db_(db), folder_(folder)
    {
        const QFileInfo info(folder);
        if (folder.isEmpty() || !info.isDir())
            throw Error(
                QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
        const QStringList present = QDir(folder).entryList(QDir::Files);
        for (const QString& name : present)
            files_.insert(name.toLower(), name);
        bool any = false;
        for (const QString& name : literatureFileNames())
            any = any || files_.contains(name);
        if (!any)
            throw Error(QStringLiteral("The folder %1 holds no literature data: none of the files %2.")
                            .arg(QDir::toNativeSeparators(folder), literatureFileNames().join(", ")));
    }

    Plan read()
    {
        readReferences();
        readNames(catalogueFile(ItemKind::Material), QStringLiteral("material"), {}, plan_.materials,
                  materials_);
        readNames(catalogueFile(ItemKind::Chemical), QStringLiteral("chemical"), {QStringLiteral("cas")},
                  plan_.chemicals, chemicals_);
        for (ParameterKind kind : parameterKinds())
            readValues(parameterTable(kind));
        if (!errors_.isEmpty())
            throw Error(errorReport());
        return plan_;
    }

private:
    std::optional<CsvTable> open(const QString& name, const QStringList& required,
                                 const QStringList& optional)
    {
        if (!files_.contains(name))
            return std::nullopt;
        const QString actual = files_.value(name);
        try {
            return CsvTable(actual, readCsvFile(QDir(folder_).filePath(actual)), required, optional);
        } catch (const Error& e) {
            noteError(e); // the file's rows are not read
            return std::nullopt;
        }
    }

    void readReferences()
    {
        const auto table = open(QStringLiteral("references.csv"), {"ref_key", "citation", "type"}, {});
        if (!table)
            return;
        QStringList types;
        for (ParameterKind kind : parameterKinds())
            types << parameterTable(kind).referenceType;
        QHash<QString, int> firstLine;
        for (int r = 0; r < table->size(); ++r)
            try {
                ReferenceRow row;
                row.key = table->requireText(r, "ref_key");
                row.citation = table->requireText(r, "citation");
                row.type = table->text(r, "type").toUpper();
                if (!row.type.isEmpty() && !types.contains(row.type))
                    table->fail(
                        r, "type",
                        QStringLiteral(
                            "%1 is not a reference type; use one of %2, or leave it empty for any kind")
                            .arg(quoted(table->text(r, "type")), types.join(", ")));
                if (plan_.referenceIndex.contains(row.key))
                    table->fail(r, "ref_key",
                                QStringLiteral("the key %1 is used by an earlier row").arg(quoted(row.key)));
                plan_.referenceIndex.insert(row.key, int(plan_.references.size()));
                plan_.references << row;
            } catch (const Error& e) {
                noteError(e);
                failedReferenceKeys_.insert(table->text(r, "ref_key"));
            }
    }

    void readNames(const QString& file, const QString& column, const QStringList& optional,
                   QStringList& names, QSet<QString>& known)
    {
        const auto table = open(file, {column}, optional);
        if (!table)
            return;
        for (int r = 0; r < table->size(); ++r)
            try {
                const QString name = table->requireText(r, column);
                if (!known.contains(fold(name))) {
                    known.insert(fold(name));
                    names << name;
                }
            } catch (const Error& e) {
                noteError(e);
            }
    }

    // A material or chemical named in a value file: listed in its CSV file or already stored.
    QString item(const CsvTable& table, int r, const QString& column, ItemKind kind)
    {
        const bool material = kind == ItemKind::Material;
        QSet<QString>& known = material ? materials_ : chemicals_;
        QSet<QString>& inDatabase = material ? materialsInDatabase_ : chemicalsInDatabase_;
        const QString name = table.requireText(r, column);
        const QString key = fold(name);
        if (known.contains(key) || inDatabase.contains(key))
            return name;
        const ItemCatalogue& catalogue = catalogueOf(kind);
        if (LookupCode(db_, catalogue.nameColumn, name, catalogue.table) >= 0) {
            inDatabase.insert(key);
            return name;
        }
        table.fail(r, column,
                   QStringLiteral("%1 is neither listed in %2 nor in the database")
                       .arg(quoted(name), catalogueFile(kind)));
    }

    // A ref_key of references.csv whose type suits the file (an empty type suits every file).
    QString reference(const CsvTable& table, int r, const QString& column, const QString& key,
                      const QString& type)
    {
        const auto it = plan_.referenceIndex.constFind(key);
        if (it == plan_.referenceIndex.constEnd() && failedReferenceKeys_.contains(key))
            throw AlreadyReported();
        if (it == plan_.referenceIndex.constEnd())
            table.fail(r, column,
                       QStringLiteral("the reference key %1 is not in references.csv").arg(quoted(key)));
        const QString& actual = plan_.references[*it].type;
        if (!actual.isEmpty() && actual != type)
            table.fail(
                r, column,
                QStringLiteral("the reference %1 has the type %2 (%3), but this file needs %4 (%5)")
                    .arg(quoted(key), actual, referenceTypeName(actual), type, referenceTypeName(type)));
        return key;
    }

    // The unit of a row's property code (column.kind CodeUnit): one of the code's units, or none
    // for a fraction, whose number must then lie between 0 and 1.
    QString codeUnit(const CsvTable& table, int r, const CsvColumn& column, const ParameterTable& kind,
                     const QString& code, const CsvColumn& codeColumn)
    {
        QStringList fractions, codes;
        for (const PropertyCode& property : kind.propertyCodes) {
            codes << property.code;
            if (property.units.isEmpty())
                fractions << property.name;
        }
        for (const PropertyCode& property : kind.propertyCodes) {
            if (property.code != code)
                continue;
            if (!property.units.isEmpty())
                return table.unit(r, column.name, property.name, property.units, true);
            if (!table.text(r, column.name).isEmpty())
                table.fail(r, column.name,
                           QStringLiteral("%1 are fractions without a unit; leave the unit empty")
                               .arg(fractions.join(QStringLiteral(" and "))));
            const double value = table.requireNumber(r, column.numberColumn);
            if (value < 0 || value > 1)
                table.fail(r, column.numberColumn,
                           QStringLiteral("%1 must lie between 0 and 1 (25 % is written 0.25), not %2")
                               .arg(property.name, table.text(r, column.numberColumn)));
            return {};
        }
        const QString last = codes.takeLast();
        table.fail(
            r, codeColumn.name,
            QStringLiteral("%1 is not a %2; use %3 or %4")
                .arg(quoted(table.text(r, codeColumn.name)), codeColumn.quantity, codes.join(", "), last));
    }

    // The value file of one kind: every row checked column by column in the order of its
    // descriptor's CSV columns, the first error of a row reported.
    void readValues(const ParameterTable& kind)
    {
        QStringList required, optional;
        for (const CsvColumn& column : kind.csvColumns)
            (column.required ? required : optional) << column.name;
        const auto table = open(kind.csvFile, required, optional);
        if (!table)
            return;
        using Kind = CsvColumn::Kind;
        for (int r = 0; r < table->size(); ++r)
            try {
                ValueRow row;
                row.table = &kind;
                QString code;
                const CsvColumn* codeColumn = nullptr;
                for (const CsvColumn& column : kind.csvColumns) {
                    switch (column.kind) {
                    case Kind::Item:
                        row.items << item(*table, r, column.name, column.itemKind);
                        break;
                    case Kind::Text:
                        row.values << textOrNull(column.required ? table->requireText(r, column.name)
                                                                 : table->text(r, column.name));
                        break;
                    case Kind::Number:
                        row.values << (column.required ? QVariant(table->requireNumber(r, column.name))
                                                       : numberOrNull(table->number(r, column.name)));
                        break;
                    case Kind::Unit: {
                        // An optional unit belongs to a number; the number's column was checked before.
                        const bool needed = column.required || !table->text(r, column.numberColumn).isEmpty();
                        row.values << textOrNull(
                            table->unit(r, column.name, column.quantity, column.units, needed));
                        break;
                    }
                    case Kind::Code:
                        code = table->requireText(r, column.name).toUpper();
                        codeColumn = &column;
                        row.values << code;
                        break;
                    case Kind::CodeUnit:
                        row.values << textOrNull(codeUnit(*table, r, column, kind, code, *codeColumn));
                        break;
                    case Kind::Reference:
                        row.referenceKeys << reference(
                            *table, r, column.name, table->requireText(r, column.name), kind.referenceType);
                        break;
                    case Kind::References:
                        for (const QString& key :
                             table->requireText(r, column.name).split(QLatin1Char(';'))) {
                            const QString trimmed = key.trimmed();
                            if (trimmed.isEmpty())
                                table->fail(
                                    r, column.name,
                                    QStringLiteral(
                                        "an empty key in the list; separate keys with a single \";\""));
                            if (!row.referenceKeys.contains(trimmed))
                                row.referenceKeys
                                    << reference(*table, r, column.name, trimmed, kind.referenceType);
                        }
                        break;
                    }
                }
                plan_.rows << row;
            } catch (const Error& e) {
                noteError(e);
            }
    }

    // Every error of every file is collected (up to kMaxErrors) and reported together.
    void noteError(const Error& e)
    {
        if (e.message().isEmpty())
            return;
        if (errors_.size() < kMaxErrors)
            errors_ << e.message();
        else
            ++unlisted_;
    }
    QString errorReport() const
    {
        QString report = errors_.join(QLatin1Char('\n'));
        if (unlisted_ > 0)
            report += QStringLiteral("\n%1 more errors are not listed.").arg(QLocale().toString(unlisted_));
        return report;
    }

    static constexpr int kMaxErrors = 100;
    QStringList errors_;
    int unlisted_ = 0;
    QSet<QString> failedReferenceKeys_; // keys of references.csv rows with an error

    Database& db_;
    QString folder_;
    QHash<QString, QString> files_; // lower-case name -> name as on disk
    Plan plan_;
    QSet<QString> materials_, chemicals_;                     // folded names listed in the CSV files
    QSet<QString> materialsInDatabase_, chemicalsInDatabase_; // folded names found in the database
};

QSqlQuery select(Database& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw Error(engineMessage(query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw Error(engineMessage(query.lastError()));
    return query;
}

// A value as duplicates are told apart: null and the empty text are the same, numbers compare
// exactly whatever their type, texts letter for letter.
QString normalized(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("\x01");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toDouble(), 'g', 17);
    default: {
        const QString text = value.toString();
        return text.isEmpty() ? QStringLiteral("\x01") : text;
    }
    }
}

QString signature(const QString& table, const QVariantList& values, const QList<int>& links)
{
    QStringList parts{table};
    for (const QVariant& value : values)
        parts << normalized(value);
    for (int link : links)
        parts << QString::number(link);
    return parts.join(QChar(0x1f));
}

// Writes a checked plan. Runs inside the caller's transaction.
class PlanWriter {
public:
    explicit PlanWriter(Database& db) : db_(db) {}

    ImportSummary write(const Plan& plan)
    {
        for (const ReferenceRow& reference : plan.references)
            referenceIds_.insert(reference.key, referenceId(reference));
        for (const QString& name : plan.materials)
            materialIds_.insert(fold(name),
                                catalogueId(name, QStringLiteral("MATERIAL"), QStringLiteral("Material"),
                                            &ImportSummary::materials));
        for (const QString& name : plan.chemicals)
            chemicalIds_.insert(fold(name),
                                catalogueId(name, QStringLiteral("CHEMICAL"), QStringLiteral("Chemical"),
                                            &ImportSummary::chemicals));
        for (const ValueRow& row : plan.rows)
            writeRow(row);
        return summary_;
    }

private:
    int referenceId(const ReferenceRow& reference)
    {
        QSqlQuery query =
            reference.type.isEmpty()
                ? select(db_,
                         QStringLiteral("SELECT ReferenceID FROM REFERENCE WHERE Reference = ? AND "
                                        "(Type IS NULL OR Type = '') ORDER BY ReferenceID"),
                         {reference.citation})
                : select(db_,
                         QStringLiteral("SELECT ReferenceID FROM REFERENCE WHERE Reference = ? AND "
                                        "Type = ? ORDER BY ReferenceID"),
                         {reference.citation, reference.type});
        if (query.next())
            return query.value(0).toInt();
        const int id = nextId(QStringLiteral("ReferenceID"), QStringLiteral("REFERENCE"));
        ExecuteSql(db_,
                   QStringLiteral("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (?, ?, ?)"),
                   {id, reference.citation, reference.type});
        ++summary_.references;
        return id;
    }

    int catalogueId(const QString& name, const QString& table, const QString& column,
                    int ImportSummary::*counter)
    {
        const int existing = LookupCode(db_, column, name, table);
        if (existing >= 0)
            return existing;
        const QString key = QStringLiteral("Cod_") + column;
        const int id = nextId(key, table);
        ExecuteSql(db_, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, key, column),
                   {id, name});
        ++(summary_.*counter);
        return id;
    }

    int itemId(ItemKind kind, const QString& name)
    {
        QHash<QString, int>& ids = kind == ItemKind::Material ? materialIds_ : chemicalIds_;
        const auto it = ids.constFind(fold(name));
        if (it != ids.constEnd())
            return *it;
        // Not listed in the CSV file: the reader made sure the database has it.
        const ItemCatalogue& catalogue = catalogueOf(kind);
        const int id = LookupCode(db_, catalogue.nameColumn, name, catalogue.table);
        ids.insert(fold(name), id);
        return id;
    }

    // Where a kind's cells go: the item key columns (in the order of the file's item columns),
    // the reference column (none: the references are linked through EPA_REF), then the stored
    // columns, and the statement that inserts a row. Worked out once per kind.
    struct RowLayout {
        QList<ItemKind> items;
        QStringList columns; // items, reference, values
        bool links = false;
        QString insert;
    };
    const RowLayout& layoutOf(const ParameterTable& table)
    {
        auto it = layouts_.find(table.kind);
        if (it != layouts_.end())
            return *it;
        RowLayout layout;
        QStringList items, reference, values;
        for (const CsvColumn& column : table.csvColumns) {
            switch (column.kind) {
            case CsvColumn::Kind::Item:
                layout.items << column.itemKind;
                items << column.column;
                break;
            case CsvColumn::Kind::Reference:
                reference << column.column;
                break;
            case CsvColumn::Kind::References:
                layout.links = true;
                break;
            default:
                values << column.column;
            }
        }
        layout.columns = items + reference + values;
        const QStringList marks(layout.columns.size() + 1, QStringLiteral("?"));
        layout.insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                            .arg(table.table, table.rowIdColumn, layout.columns.join(", "), marks.join(", "));
        return *layouts_.insert(table.kind, layout);
    }

    // The rows of one item (or item pair) stored before this import, as signature -> count.
    // Read in one pass the first time the item comes up, before this import adds to it, so the
    // duplicate check costs the same for every row however many the item has.
    const QHash<QString, int>& storedRows(const ParameterTable& table, const QStringList& columns,
                                          const QVariantList& values, int itemColumns)
    {
        QStringList group{table.table};
        QStringList conditions;
        QVariantList bound;
        for (int c = 0; c < itemColumns; ++c) {
            group << normalized(values[c]);
            conditions << table.table + QLatin1Char('.') + columns[c] + QStringLiteral(" = ?");
            bound << values[c];
        }
        const QString key = group.join(QChar(0x1f));
        const auto found = stored_.constFind(key);
        if (found != stored_.constEnd())
            return *found;

        QHash<int, QList<int>> links; // chemical-property row -> its references, sorted
        if (layoutOf(table).links) {
            QSqlQuery query = select(
                db_,
                QStringLiteral("SELECT EPA_REF.EPAPriorityPollutantsID, EPA_REF.ReferenceID FROM EPA_REF "
                               "INNER JOIN %1 ON %1.%2 = EPA_REF.EPAPriorityPollutantsID WHERE %3")
                    .arg(table.table, table.rowIdColumn, conditions.join(" AND ")),
                bound);
            while (query.next())
                links[query.value(0).toInt()] << query.value(1).toInt();
            for (QList<int>& ids : links) {
                std::sort(ids.begin(), ids.end());
                ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            }
        }
        QHash<QString, int> counts;
        QSqlQuery query =
            select(db_,
                   QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                       .arg(table.rowIdColumn, columns.join(", "), table.table, conditions.join(" AND ")),
                   bound);
        QVariantList stored;
        while (query.next()) {
            stored.clear();
            for (int c = 0; c < columns.size(); ++c)
                stored << query.value(c + 1);
            ++counts[signature(table.table, stored, links.value(query.value(0).toInt()))];
        }
        return *stored_.insert(key, counts);
    }

    // One prepared statement per text, so a row costs its binding and its step alone.
    void insert(const QString& statement, const QVariantList& values)
    {
        auto it = inserts_.find(statement);
        if (it == inserts_.end()) {
            QSqlQuery query(db_.connection());
            if (!query.prepare(statement))
                throw Error(engineMessage(query.lastError()));
            it = inserts_.insert(statement, query);
        }
        for (int i = 0; i < values.size(); ++i)
            it->bindValue(i, values[i]);
        if (!it->exec())
            throw Error(engineMessage(it->lastError()));
    }

    // Keys are the largest key plus 1; the import holds the write lock, so they are counted on here.
    int nextId(const QString& idColumn, const QString& table)
    {
        auto it = nextIds_.find(table);
        if (it == nextIds_.end())
            it = nextIds_.insert(table, NextId(db_, idColumn, table));
        return (*it)++;
    }

    void writeRow(const ValueRow& row)
    {
        const ParameterTable& table = *row.table;
        const RowLayout& layout = layoutOf(table);
        QVariantList values;
        values.reserve(layout.columns.size());
        for (int i = 0; i < layout.items.size(); ++i)
            values << itemId(layout.items[i], row.items[i]);
        const int itemColumns = int(values.size());
        QList<int> linkIds;
        if (layout.links) {
            for (const QString& key : row.referenceKeys)
                linkIds << referenceIds_.value(key);
            std::sort(linkIds.begin(), linkIds.end());
            linkIds.erase(std::unique(linkIds.begin(), linkIds.end()), linkIds.end());
        } else {
            values << referenceIds_.value(row.referenceKeys.first());
        }
        values << row.values;

        // A row already in the database before this import is not stored again; identical rows
        // within the files themselves are all kept.
        const QHash<QString, int>& stored = storedRows(table, layout.columns, values, itemColumns);
        const QString key = signature(table.table, values, linkIds);
        const int occurrence = ++seen_[key];
        if (stored.value(key) >= occurrence) {
            ++summary_.skippedRows;
            return;
        }

        const int id = nextId(table.rowIdColumn, table.table);
        insert(layout.insert, QVariantList{id} + values);
        ++summary_.valueRows[table.kind];
        for (int reference : linkIds) {
            insert(QStringLiteral("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, ?)"),
                   {reference, id});
            ++summary_.referenceLinks;
        }
    }

    Database& db_;
    ImportSummary summary_;
    QHash<QString, int> referenceIds_; // ref_key -> ReferenceID
    QHash<QString, int> materialIds_;  // folded name -> Cod_Material
    QHash<QString, int> chemicalIds_;
    QHash<QString, int> seen_;                   // row signature -> occurrences in the files so far
    QHash<QString, QHash<QString, int>> stored_; // item -> row signature -> rows stored before
    QHash<QString, int> nextIds_;                // table -> next free key
    QHash<QString, QSqlQuery> inserts_;          // statement -> prepared query
    QMap<ParameterKind, RowLayout> layouts_;
};

} // namespace

const QStringList& literatureFileNames()
{
    static const QStringList names = [] {
        QStringList list{QStringLiteral("references.csv"), catalogueFile(ItemKind::Material),
                         catalogueFile(ItemKind::Chemical)};
        for (ParameterKind kind : parameterKinds())
            list << parameterTable(kind).csvFile;
        return list;
    }();
    return names;
}

QString ImportSummary::describe() const
{
    const QLocale locale;
    QList<QPair<QString, int>> counts{{QStringLiteral("References"), references},
                                      {QStringLiteral("Materials"), materials},
                                      {QStringLiteral("Chemicals"), chemicals}};
    for (ParameterKind kind : parameterKinds())
        counts.append({parameterTable(kind).title, rowsOf(kind)});
    counts.append({QStringLiteral("References of chemical properties"), referenceLinks});
    QStringList lines;
    for (const auto& [label, count] : counts) {
        if (count > 0)
            lines << QStringLiteral("%1: %2").arg(label, locale.toString(count));
    }
    if (lines.isEmpty())
        lines << QStringLiteral("Nothing new was added.");
    else
        lines.prepend(QStringLiteral("Added to the database:"));
    if (skippedRows > 0)
        lines << QStringLiteral("Rows already in the database, not added again: %1")
                     .arg(locale.toString(skippedRows));
    return lines.join(QLatin1Char('\n'));
}

ImportSummary importLiterature(Database& db, const QString& folder)
{
    // Everything is read and checked before the first write.
    const Plan plan = PlanReader(db, folder).read();

    WriteTransaction transaction(db.connection());
    try {
        const ImportSummary summary = PlanWriter(db).write(plan);
        transaction.commit();
        return summary;
    } catch (const Error& e) {
        transaction.rollback();
        throw Error(namingDatabaseFile(db.path(), e.message()));
    }
}

} // namespace strativa
