/*
 * Writes a parameter set's inputs as JSON, CSV or Markdown. Each writer loads the inputs with
 * parameterInputs and their citations with inputCitations once, then builds its text input by
 * input from shared helpers. inputOrigin describes where an input's figure comes from,
 * statisticText names a selection's statistic, and shortCitations condenses its references. For
 * the JSON, rowsJson re-reads a selection's value rows from their table. The Markdown report ends
 * with a bibliography listing each reference once, as citations or as BibTeX or RIS from the
 * reference writers.
 */
#include "ParameterSetExport.h"

#include "CsvField.h"
#include "ReferenceWriters.h"
#include "calc/ModelInputs.h"
#include "calc/NumberText.h"
#include "data/Citation.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"
#include "data/ReferenceStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace strativa {

namespace {

// The C locale keeps a point as the decimal separator, so CSV and Markdown figures read the same
// on any system.
QString number(double value)
{
    return formatGeneral(value, QLocale::c());
}

// The references behind the inputs, each once, in the order of their citations.
QList<std::pair<int, QString>> bibliographyOf(const QList<ParameterInput>& inputs,
                                              const QHash<int, QString>& citations)
{
    QList<std::pair<int, QString>> list;
    QList<int> seen;
    for (const ParameterInput& input : inputs) {
        for (int key : input.referenceKeys) {
            // A key cited by several inputs is listed once, at its first sighting. A key whose
            // citation is gone from the database still appears, with a placeholder text naming the
            // key.
            if (seen.contains(key))
                continue;
            seen << key;
            list.append({key, citations.value(
                                  key, QStringLiteral("Reference %1 (no longer in the database)").arg(key))});
        }
    }
    // Sorting by citation text with letter case ignored gives alphabetical order. The stable sort
    // keeps first-seen order between equal citations.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    return list;
}

QString shortCitations(const ParameterInput& input, const QHash<int, QString>& citations)
{
    QStringList parts;
    for (int key : input.referenceKeys) {
        // A label that comes out empty, or repeats an earlier one, is skipped, so two keys with
        // the same short form are shown once.
        const QString label = shortCitation(citations.value(key));
        if (!label.isEmpty() && !parts.contains(label))
            parts << label;
    }
    return parts.join(QStringLiteral("; "));
}

const ParameterTable* tableOf(const SelectionDefinition& s)
{
    // Walks every parameter kind and compares table names with letter case ignored. A selection
    // naming a table that no kind describes gets nullptr, which callers treat as an unknown table.
    for (ParameterKind kind : parameterKinds()) {
        if (parameterTable(kind).table.compare(s.table, Qt::CaseInsensitive) == 0)
            return &parameterTable(kind);
    }
    return nullptr;
}

QString statisticText(const ParameterInput& input)
{
    // Empty for every source but a selection.
    if (input.source != InputSource::Selection)
        return {};
    // Indexed by the SelectionStatistic value, so this list must keep the enum's order and length.
    static const QStringList texts{QStringLiteral("arithmetic mean"),  QStringLiteral("geometric mean"),
                                   QStringLiteral("logarithmic mean"), QStringLiteral("median"),
                                   QStringLiteral("minimum"),          QStringLiteral("maximum"),
                                   QStringLiteral("one row")};
    return texts.at(int(input.selection.statistic));
}

// The value rows of a selection as they are now, by key.
QJsonArray rowsJson(Database& db, const ParameterInput& input)
{
    QJsonArray rows;
    const ParameterTable* table = tableOf(input.selection);
    // No descriptor, or no remembered rows, gives an empty array without running a query.
    if (!table || input.rowKeys.isEmpty())
        return rows;
    // The first value field is the default. A field whose label equals the selection's field
    // replaces it, and the last such field wins.
    const ValueField* field = &table->fields.first();
    for (const ValueField& f : table->fields) {
        if (f.label == input.selection.field)
            field = &f;
    }
    // The unit is read per row from the table only when the table has no property codes, or when
    // the parameter code has soil units. Otherwise each row takes the field's first listed unit,
    // which is empty when the field lists none.
    const QString unitColumn =
        table->propertyCodes.isEmpty() || !soilUnits(input.selection.key.parameterCode).isEmpty()
            ? field->unitColumn
            : QString();
    // The keys are integers turned into text, so they join straight into the IN list.
    QStringList ids;
    for (int key : input.rowKeys)
        ids << QString::number(key);
    // A missing unit or reference column becomes a literal NULL, so the value, unit and reference
    // always sit at result positions 1, 2 and 3.
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %1 IN (%6)")
            .arg(db.requireColumn(table->table, table->rowIdColumn),
                 db.requireColumn(table->table, field->valueColumn),
                 unitColumn.isEmpty() ? QStringLiteral("NULL") : db.requireColumn(table->table, unitColumn),
                 table->referenceColumn.isEmpty() ? QStringLiteral("NULL")
                                                  : db.requireColumn(table->table, table->referenceColumn),
                 db.requireTable(table->table), ids.join(QStringLiteral(", ")));
    // Results are gathered by key because the database returns them in its own order.
    QHash<int, QJsonObject> found;
    QSqlQuery q = RunQuery(db, sql);
    while (q.next()) {
        QJsonObject row;
        row.insert(QStringLiteral("id"), q.value(0).toInt());
        row.insert(QStringLiteral("value"),
                   q.value(1).isNull() ? QJsonValue() : QJsonValue(q.value(1).toDouble()));
        const QString unit = unitColumn.isEmpty() ? field->units.value(0) : q.value(2).toString();
        row.insert(QStringLiteral("unit"), unit.isEmpty() ? QJsonValue() : QJsonValue(unit));
        if (!q.value(3).isNull())
            row.insert(QStringLiteral("reference"), q.value(3).toInt());
        found.insert(q.value(0).toInt(), row);
    }
    // The output follows input.rowKeys order. A key no longer in the table is listed with
    // "missing": true. For example, keys 4 and 9 with only 9 found give an entry for 4 marked
    // missing, then 9's row.
    for (int key : input.rowKeys) {
        if (found.contains(key)) {
            rows.append(found.value(key));
        } else {
            QJsonObject row;
            row.insert(QStringLiteral("id"), key);
            row.insert(QStringLiteral("missing"), true);
            rows.append(row);
        }
    }
    return rows;
}

QString markdownCell(QString text)
{
    // Backslashes are doubled first, so the backslash added before a pipe is not doubled again. A
    // pipe would end the cell and a newline the table row. For example, "a|b" with a newline and
    // "c" becomes "a\|b c".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QString inputOrigin(const ParameterInput& input)
{
    switch (input.source) {
    case InputSource::Site:
        return QStringLiteral("site value");
    case InputSource::Selection: {
        const SelectionDefinition& s = input.selection;
        const ParameterTable* table = tableOf(s);
        // An unknown table falls back to the stored table name.
        QString what = table ? table->title : s.table;
        if (!s.field.isEmpty())
            what += QStringLiteral(" (%1)").arg(s.field);
        // A matching property code replaces the whole description with the table title and the
        // code's name, dropping the field label added above.
        if (table && !s.key.parameterCode.isEmpty()) {
            for (const PropertyCode& code : table->propertyCodes) {
                if (code.code == s.key.parameterCode)
                    what = QStringLiteral("%1 (%2)").arg(table->title, code.name);
            }
        }
        QString item = s.itemName;
        // A second item reads as "<second> on <item>".
        if (!s.secondItemName.isEmpty())
            item = s.secondItemName + QStringLiteral(" on ") + item;
        QString text = QStringLiteral("%1 of %2, %3").arg(what, item, statisticText(input));
        // A one-row selection names its row id in parentheses after the statistic.
        if (s.statistic == SelectionStatistic::Row)
            text += QStringLiteral(" (%1)").arg(s.rowId);
        if (!s.unit.isEmpty())
            text += QStringLiteral(" in %1").arg(s.unit);
        return text;
    }
    case InputSource::Calculation: {
        const CalculationDefinition& c = input.calculation;
        // Shows the formula of the known calculation with this name, or the stored name when none
        // matches.
        QString formula = c.calculation;
        for (const Calculation& known : calculations()) {
            if (known.name == c.calculation)
                formula = known.formula;
        }
        QStringList taken;
        // Each taken input is written as "<name> = <value>", in the map's iteration order.
        for (auto it = c.inputs.cbegin(); it != c.inputs.cend(); ++it)
            taken << QStringLiteral("%1 = %2").arg(it.key(), it.value());
        return QStringLiteral("%1 (%2)").arg(formula, taken.join(QStringLiteral(", ")));
    }
    }
    // Reached only for a source value outside the three handled above.
    return {};
}

QString parameterSetJson(Database& db, const ParameterSet& set)
{
    const QList<ParameterInput> inputs = parameterInputs(db, set.id);
    const QHash<int, QString> citations = inputCitations(db, inputs);
    QJsonArray list;
    for (const ParameterInput& input : inputs) {
        QJsonObject o;
        o.insert(QStringLiteral("position"), input.position);
        o.insert(QStringLiteral("label"), input.label);
        o.insert(QStringLiteral("value"), input.value ? QJsonValue(*input.value) : QJsonValue());
        o.insert(QStringLiteral("unit"), input.unit.isEmpty() ? QJsonValue() : QJsonValue(input.unit));
        o.insert(QStringLiteral("note"), input.note);
        o.insert(QStringLiteral("takenOn"), input.takenOn);
        o.insert(QStringLiteral("source"), inputSourceName(input.source));
        // Site values get no definition. A calculation also gets its readable formula from
        // inputOrigin, and a selection gets its count, its current rows and its references.
        if (input.source != InputSource::Site)
            o.insert(QStringLiteral("definition"), definitionJson(input));
        if (input.source == InputSource::Calculation)
            o.insert(QStringLiteral("formula"), inputOrigin(input));
        if (input.source == InputSource::Selection) {
            o.insert(QStringLiteral("n"), input.rowCount ? QJsonValue(*input.rowCount) : QJsonValue());
            o.insert(QStringLiteral("rows"), rowsJson(db, input));
            QJsonArray references;
            for (int key : input.referenceKeys) {
                QJsonObject r;
                r.insert(QStringLiteral("id"), key);
                r.insert(QStringLiteral("citation"),
                         citations.contains(key) ? QJsonValue(citations.value(key)) : QJsonValue());
                references.append(r);
            }
            o.insert(QStringLiteral("references"), references);
        }
        list.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("name"), set.name);
    root.insert(QStringLiteral("comments"), set.comments);
    root.insert(QStringLiteral("inputs"), list);
    // Indented JSON, decoded from UTF-8 back into a QString for the caller to write.
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QString parameterSetCsv(Database& db, const ParameterSet& set)
{
    const QList<ParameterInput> inputs = parameterInputs(db, set.id);
    const QHash<int, QString> citations = inputCitations(db, inputs);
    // The header and every row end in CRLF, and every field passes through csvField.
    QString text = QStringLiteral(
        "position,label,value,unit,source,statistic,n,taken_on,definition,references,note\r\n");
    for (const ParameterInput& input : inputs) {
        // Columns follow the header's order. The statistic is empty unless the input is a
        // selection, and the definition is empty for site values.
        const QStringList fields{QString::number(input.position),
                                 input.label,
                                 input.value ? number(*input.value) : QString(),
                                 input.unit,
                                 inputSourceName(input.source),
                                 input.source == InputSource::Selection
                                     ? selectionStatisticName(input.selection.statistic)
                                     : QString(),
                                 input.rowCount ? QString::number(*input.rowCount) : QString(),
                                 input.takenOn,
                                 input.source == InputSource::Site ? QString() : inputOrigin(input),
                                 shortCitations(input, citations),
                                 input.note};
        QStringList cells;
        for (const QString& field : fields)
            cells << csvField(field);
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text;
}

QString parameterSetMarkdown(Database& db, const ParameterSet& set, BibliographyFormat bibliography)
{
    const QList<ParameterInput> inputs = parameterInputs(db, set.id);
    const QHash<int, QString> citations = inputCitations(db, inputs);
    QString text = QStringLiteral("# %1\n\n").arg(set.name);
    if (!set.comments.trimmed().isEmpty())
        text += set.comments.trimmed() + QStringLiteral("\n\n");
    // The alignment row right-aligns the Figure and n columns.
    text += QStringLiteral("| Label | Figure | Unit | Statistic | n | Source or formula | References |\n"
                           "|---|---:|---|---|---:|---|---|\n");
    for (const ParameterInput& input : inputs) {
        // The note is appended to the origin after "; ", so every row keeps the header's seven
        // columns.
        const QStringList cells{input.label,
                                input.value ? number(*input.value) : QString(),
                                input.unit,
                                statisticText(input),
                                input.rowCount ? QString::number(*input.rowCount) : QString(),
                                inputOrigin(input) +
                                    (input.note.isEmpty() ? QString() : QStringLiteral("; ") + input.note),
                                shortCitations(input, citations)};
        QStringList escaped;
        for (const QString& cell : cells)
            escaped << markdownCell(cell);
        text += QStringLiteral("| ") + escaped.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
    }
    const QList<std::pair<int, QString>> references = bibliographyOf(inputs, citations);
    text += QStringLiteral("\n## References\n\n");
    // When no input cites a reference, the section holds one sentence, whatever format was asked
    // for.
    if (references.isEmpty())
        return text + QStringLiteral("No input is taken from the literature.\n");
    if (bibliography == BibliographyFormat::Citations) {
        for (const auto& [key, citation] : references)
            text += QStringLiteral("- %1\n").arg(citation);
        return text;
    }
    // With the fields and authors stored for each reference (its citation alone where it has none).
    QList<int> keys;
    // The keys are collected in the bibliography's sorted order before the full records are
    // loaded.
    for (const auto& [key, citation] : references)
        keys << key;
    const QList<ReferenceRecord> records = loadReferenceRecords(db, keys);
    if (bibliography == BibliographyFormat::BibTeX)
        return text + QStringLiteral("```bibtex\n") + writeBibTeX(records) + QStringLiteral("```\n");
    QString ris = writeRis(records);
    // writeRis ends its lines in CRLF. Removing the CRs leaves the LF endings the rest of the
    // Markdown uses.
    ris.remove(QLatin1Char('\r'));
    return text + QStringLiteral("```ris\n") + ris + QStringLiteral("```\n");
}

} // namespace strativa
