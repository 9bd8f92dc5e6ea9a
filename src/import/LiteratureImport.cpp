#include "LiteratureImport.h"

#include "CsvReader.h"
#include "Error.h"
#include "ImportKeys.h"
#include "calc/CasNumber.h"
#include "calc/UnitInput.h"
#include "calc/WordChoice.h"
#include "data/ChemicalIdentity.h"
#include "data/Citation.h"
#include "data/Database.h"
#include "data/EngineError.h"
#include "data/MessageText.h"
#include "data/NameFolding.h"
#include "data/NameKeys.h"
#include "data/ParameterTables.h"
#include "data/PreparedInsert.h"
#include "data/QueryHelpers.h"
#include "data/ReferenceRecord.h"
#include "data/SqliteResult.h"
#include "data/Utf8Bytes.h"
#include "data/WriteTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The number of text when it is written the plain way (sign, digits, point, exponent) and a
// double holds it as a normal number; anything else (0, other spellings, numbers out of range)
// is left to QString::toDouble and the messages of the full check. Both round correctly, so
// they read the same text as the same number.
std::optional<double> plainNumber(QStringView text)
{
    char ascii[64];
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof ascii))
        return std::nullopt;
    qsizetype i = 0, out = 0;
    if (text[0] == u'+' || text[0] == u'-')
        ++i;
    const auto digits = [&] {
        const qsizetype from = i;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
            ascii[out++] = char(text[i].unicode());
        return i - from;
    };
    if (text[0] == u'-')
        ascii[out++] = '-';
    qsizetype mantissa = digits();
    if (i < n && text[i] == u'.') {
        ascii[out++] = '.';
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii[out++] = 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ascii[out++] = char(text[i++].unicode());
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(ascii, ascii + out, value, std::chars_format::general);
    if (ec != std::errc() || end != ascii + out || !std::isfinite(value) ||
        !(std::fabs(value) >= std::numeric_limits<double>::min()))
        return std::nullopt;
    return value;
}

// The width the schema gives names, comments and the other texts of value rows (CAS numbers
// excepted); a server refuses much longer names in its index, so both engines are held to it.
constexpr int kTextWidth = 255;

int textWidth(const CsvColumn& column)
{
    return column.column.compare(QLatin1String("CAS"), Qt::CaseInsensitive) == 0 ? 50 : kTextWidth;
}

QString fold(const QString& name)
{
    return foldName(name);
}

// fold() of the last name asked for: a file lists the rows of an item one after another.
class FoldedName {
public:
    const QString& operator()(const QString& name)
    {
        if (!valid_ || name != name_) {
            name_ = name;
            folded_ = fold(name);
            valid_ = true;
        }
        return folded_;
    }

private:
    bool valid_ = false;
    QString name_;
    QString folded_;
};

// One CSV file with its header checked (every required column present, no unknown or repeated
// column), read one row at a time. Cells are read trimmed.
class CsvTable {
public:
    // Opens the file and reads its header; throws Error for a header that is wrong.
    CsvTable(const QString& path, const QStringList& required, const QStringList& optional)
        : reader_(path), name_(reader_.source())
    {
        CsvRecord header;
        if (!reader_.next(header))
            throw Error(
                QStringLiteral("%1, line %2: the file has no header row").arg(name_, QLocale().toString(1)));
        width_ = int(header.fields.size());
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
    }

    // Reads the next row; false at the end of the file. Throws Error when the file cannot be read
    // on (the rest of it is not read then).
    bool next()
    {
        if (!reader_.next(row_))
            return false;
        trimmed_.resize(row_.fields.size());
        ready_.fill(false, row_.fields.size());
        return true;
    }

    // Throws Error when the row is not as wide as the header.
    void checkWidth() const
    {
        if (row_.fields.size() != width_)
            throw Error(QStringLiteral("%1, line %2: the row has %3 fields, but the header has %4")
                            .arg(name_, QLocale().toString(row_.line), QLocale().toString(row_.fields.size()),
                                 QLocale().toString(width_)));
    }

    const QString& name() const { return name_; }
    const CsvReader& reader() const { return reader_; }

    // The trimmed cell, or "" when the (optional) column is absent. A control character other than
    // a tab (or a line break in a comment) is refused: exports and other programs cut or garble
    // text at them.
    QString text(const QString& column) const
    {
        const int c = columns_.value(column, -1);
        if (c < 0 || c >= row_.fields.size())
            return QString();
        // Each cell is checked and trimmed once, the first time a check reads it.
        if (!ready_[c]) {
            checkCharacters(c, column);
            trimmed_[c] = row_.fields[c].trimmed();
            ready_[c] = true;
        }
        return trimmed_[c];
    }

    // The trimmed cell as it is, for a message about a row that is wrong.
    QString rawText(const QString& column) const
    {
        const int c = columns_.value(column, -1);
        return c < 0 || c >= row_.fields.size() ? QString() : row_.fields[c].trimmed();
    }

    // A text that is stored: a name or a comment, at most the width the schema gives it.
    QString storedText(const QString& column, int width, bool required) const
    {
        const QString value = required ? requireText(column) : text(column);
        if (value.size() > width)
            fail(column, QStringLiteral("the text has %1 characters; at most %2 can be stored")
                             .arg(QLocale().toString(value.size()), QLocale().toString(width)));
        return value;
    }

    QString requireText(const QString& column) const
    {
        const QString value = text(column);
        if (value.isEmpty())
            fail(column, QStringLiteral("the cell is empty but a value is required"));
        return value;
    }

    // A number in the C locale (point as decimal separator, exponent allowed); empty gives none.
    std::optional<double> number(const QString& column) const { return numberIn(column, text(column)); }

    // The number of a value text that may start with a qualifier ("<0.5", "> 100"): the number
    // and the qualifier ("<", ">" or empty).
    std::optional<double> qualifiedNumber(const QString& column, QString& qualifier) const
    {
        const QualifiedText split = splitQualifier(text(column));
        qualifier = split.qualifier;
        if (!qualifier.isEmpty() && split.number.isEmpty())
            fail(column, QStringLiteral("%1 has no number after its qualifier").arg(quoted(text(column))));
        return numberIn(column, split.number);
    }

    // One of words in any letter case, as the list spells it; empty is allowed. An unknown word
    // names the closest allowed one.
    QString word(const QString& column, const QStringList& words) const
    {
        const QString value = text(column);
        if (value.isEmpty())
            return value;
        const QString allowed = allowedWord(value, words);
        if (allowed.isEmpty())
            fail(column,
                 QStringLiteral("%1 is not a known %2; did you mean %3? Use one of %4")
                     .arg(quoted(value), column, quoted(closestWord(value, words)), wordChoice(words)));
        return allowed;
    }

    std::optional<double> numberIn(const QString& column, const QString& value) const
    {
        if (value.isEmpty())
            return std::nullopt;
        if (const std::optional<double> plain = plainNumber(value))
            return plain;
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!std::isfinite(number) && ok)
            fail(column,
                 QStringLiteral("%1 is not a finite number; write the value itself").arg(quoted(value)));
        if (!ok && looksLikeNumber(value))
            fail(column, QStringLiteral(
                             "%1 is beyond the range of numbers that can be stored (from about 2.2e-308 to "
                             "1.8e308 in size, or 0)")
                             .arg(quoted(value)));
        if (!ok)
            fail(column,
                 QStringLiteral("%1 is not a number; write numbers with a point as decimal separator and no "
                                "thousands separator, e.g. 0.25 or 3e-4")
                     .arg(quoted(value)));
        return number;
    }

    double requireNumber(const QString& column) const
    {
        if (text(column).isEmpty())
            fail(column, QStringLiteral("the cell is empty but a number is required"));
        return *number(column);
    }

    double requireQualifiedNumber(const QString& column, QString& qualifier) const
    {
        if (text(column).isEmpty())
            fail(column, QStringLiteral("the cell is empty but a number is required"));
        return *qualifiedNumber(column, qualifier);
    }

    // The unit of the cell as the window's list writes it (another letter case or a common
    // spelling of one of its units is taken for it); empty is allowed when !required. quantity
    // names what the units measure.
    QString unit(const QString& column, const QString& quantity, const QStringList& units,
                 bool required) const
    {
        const QString value = text(column);
        if (value.isEmpty()) {
            if (required)
                fail(column, QStringLiteral("the unit is missing; use one of %1").arg(units.join(", ")));
            return value;
        }
        const UnitMatch match = matchUnit(value, units);
        if (match.kind == UnitMatch::Ambiguous)
            fail(column, QStringLiteral("%1 may mean %2; use one of %3")
                             .arg(quoted(value), wordChoice(match.candidates), units.join(", ")));
        if (!match.found())
            fail(column, QStringLiteral("%1 is not a unit of %2; use one of %3")
                             .arg(quoted(value), quantity, units.join(", ")));
        return match.unit;
    }

    [[noreturn]] void fail(const QString& column, const QString& problem) const
    {
        failAtLine(row_.line, column, problem);
    }

private:
    void checkCharacters(int c, const QString& column) const
    {
        const QString& cell = row_.fields[c];
        const bool comment = column.startsWith(QLatin1String("comment"));
        for (qsizetype i = 0; i < cell.size(); ++i) {
            const char16_t u = cell[i].unicode();
            if ((u >= 0x20 && u < 0x7f) || u > 0x9f || u == u'\t' || (u == u'\n' && comment))
                continue;
            // The line the character stands on: line breaks inside quotes count.
            int line = row_.line + int(cell.left(i).count(QLatin1Char('\n')));
            for (int k = 0; k < c; ++k)
                line += int(row_.fields[k].count(QLatin1Char('\n')));
            failAtLine(line, column,
                       QStringLiteral("the text holds the control character U+%1; only tabs%2 may be written")
                           .arg(QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0')),
                                comment ? QStringLiteral(" and line breaks") : QString()));
        }
    }

    [[noreturn]] void failAtLine(int line, const QString& column, const QString& problem) const
    {
        throw Error(QStringLiteral("%1, line %2, column %3: %4")
                        .arg(name_, QLocale().toString(line), quoted(column), problem));
    }
    CsvReader reader_;
    QString name_;
    QHash<QString, int> columns_;
    qsizetype width_ = 0;
    mutable QStringList trimmed_; // of the current row's cells read so far
    mutable QList<bool> ready_;
    CsvRecord row_;
};

struct ReferenceRow {
    QString key;
    QString citation;
    QString type;
    QString doi; // bare; empty when the file gives none
};

// A value row ready to store once its material, chemical and references have keys.
struct ValueRow {
    const ParameterTable* table = nullptr;
    QStringList items; // material and chemical names, in the order of the file's item columns
    QStringList referenceKeys;
    QVariantList values; // the cells of the table's stored columns after the items and the reference
};

// What chemicals.csv says of a chemical beside its name.
struct ChemicalFileIdentity {
    QString cas;
    QStringList synonyms;
};

// What the catalogue files add: stored before the first value row.
struct Plan {
    QList<ReferenceRow> references;
    QHash<QString, int> referenceIndex; // ref_key -> index into references
    QStringList materials;              // in file order, each name once (letter case ignored)
    QStringList chemicals;
    QHash<QString, ChemicalFileIdentity> chemicalIdentity; // folded name -> CAS number and synonyms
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

// Reads and checks every file of the folder in one pass, a row at a time, handing each checked
// catalogue and row to be stored until the first error; after it, the rest is only checked, so
// one run reports every error (up to the cap). Names of materials and chemicals must be listed in
// their CSV files or already be in the database, so a misspelt name is reported instead of
// becoming a new catalogue entry.
class PlanReader {
public:
    std::function<void(const Plan&)> storeCatalogues;
    std::function<void(const ValueRow&)> storeRow;
    // Rows read so far and the bytes of the files read, of all (for progress).
    std::function<void(qint64 rows, qint64 bytesRead, qint64 bytes)> progress;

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

    // Reads every file; the report of every error found, or "" when there was none.
    QString run()
    {
        for (const QString& name : literatureFileNames()) {
            if (files_.contains(name))
                bytes_ += QFileInfo(QDir(folder_).filePath(files_.value(name))).size();
        }
        readReferences();
        readNames(catalogueFile(ItemKind::Material), QStringLiteral("material"), {}, plan_.materials,
                  materials_);
        readChemicals();
        if (clean() && storeCatalogues)
            storeCatalogues(plan_);
        for (ParameterKind kind : parameterKinds())
            readValues(parameterTable(kind));
        return clean() ? QString() : errorReport();
    }

private:
    bool clean() const { return errors_.isEmpty() && unlisted_ == 0; }

    std::unique_ptr<CsvTable> open(const QString& name, const QStringList& required,
                                   const QStringList& optional)
    {
        if (!files_.contains(name))
            return nullptr;
        const QString actual = files_.value(name);
        try {
            return std::make_unique<CsvTable>(QDir(folder_).filePath(actual), required, optional);
        } catch (const Error& e) {
            noteError(e); // the file's rows are not read
            return nullptr;
        }
    }

    // Runs check on every row of table. An error in a row is noted and the next row read; a file
    // that cannot be read on is left there.
    template <typename Check> void eachRow(CsvTable& table, Check&& check)
    {
        for (;;) {
            try {
                if (!table.next())
                    break;
            } catch (const Error& e) {
                noteError(e);
                break;
            }
            try {
                table.checkWidth();
                check();
            } catch (const Error& e) {
                noteError(e);
            }
            if (progress && (++rows_ & 0xfff) == 0)
                progress(rows_, bytesRead_ + table.reader().position(), bytes_);
        }
        bytesRead_ += table.reader().size();
    }

    void readReferences()
    {
        const auto table = open(QStringLiteral("references.csv"), {"ref_key", "citation", "type"}, {"doi"});
        if (!table)
            return;
        QHash<QString, QString> doiKeys; // DOI in lower case -> the ref_key that gave it
        QStringList types;
        for (ParameterKind kind : parameterKinds())
            types << parameterTable(kind).referenceType;
        eachRow(*table, [&] {
            try {
                ReferenceRow row;
                row.key = table->requireText("ref_key");
                row.citation = table->requireText("citation");
                row.type = table->text("type").toUpper();
                if (!row.type.isEmpty() && !types.contains(row.type))
                    table->fail(
                        "type",
                        QStringLiteral(
                            "%1 is not a reference type; use one of %2, or leave it empty for any kind")
                            .arg(quoted(table->text("type")), types.join(", ")));
                if (plan_.referenceIndex.contains(row.key))
                    table->fail("ref_key",
                                QStringLiteral("the key %1 is used by an earlier row").arg(quoted(row.key)));
                if (const QString doi = table->text("doi").trimmed(); !doi.isEmpty()) {
                    row.doi = normalizeDoi(doi);
                    if (!isValidDoi(row.doi))
                        table->fail("doi", QStringLiteral("%1 is not a DOI (10.NNNN/...)").arg(quoted(doi)));
                    if (doiKeys.contains(row.doi.toLower()))
                        table->fail("doi",
                                    QStringLiteral("the DOI %1 is given for %2 already")
                                        .arg(quoted(row.doi), quoted(doiKeys.value(row.doi.toLower()))));
                    doiKeys.insert(row.doi.toLower(), row.key);
                }
                plan_.referenceIndex.insert(row.key, int(plan_.references.size()));
                plan_.references << row;
            } catch (const Error&) {
                failedReferenceKeys_.insert(table->rawText("ref_key"));
                throw;
            }
        });
    }

    void readNames(const QString& file, const QString& column, const QStringList& optional,
                   QStringList& names, QSet<QString>& known)
    {
        const auto table = open(file, {column}, optional);
        if (!table)
            return;
        eachRow(*table, [&] {
            const QString name = table->storedText(column, kTextWidth, true);
            if (!known.contains(fold(name))) {
                known.insert(fold(name));
                names << name;
            }
        });
    }

    // chemicals.csv: the names, and for each its CAS number (checked) and synonyms ("; "-separated).
    // A CAS number or synonym may mean one chemical only, in the file and in the database.
    void readChemicals()
    {
        const auto table = open(catalogueFile(ItemKind::Chemical), {QStringLiteral("chemical")},
                                {QStringLiteral("cas"), QStringLiteral("synonyms")});
        if (!table)
            return;
        eachRow(*table, [&] {
            const QString name = table->storedText(QStringLiteral("chemical"), kTextWidth, true);
            const QString key = fold(name);
            const auto alias = chemicalAliases_.constFind(key);
            if (alias != chemicalAliases_.constEnd() && fold(*alias) != key)
                table->fail(QStringLiteral("chemical"),
                            QStringLiteral("%1 is already a synonym of the chemical %2")
                                .arg(quoted(name), quoted(*alias)));
            for (const QString& other : storedChemicalNames().value(key)) {
                if (fold(other) != key)
                    table->fail(QStringLiteral("chemical"),
                                QStringLiteral("%1 is a synonym of the chemical %2 in the database")
                                    .arg(quoted(name), quoted(other)));
            }
            ChemicalFileIdentity identity = plan_.chemicalIdentity.value(key);
            const QString cas = chemicalCasCell(*table, name, identity.cas);
            QStringList synonyms;
            for (const QString& synonym : splitSynonyms(table->text(QStringLiteral("synonyms"))))
                synonyms << chemicalSynonymCell(*table, name, synonym);
            if (!chemicals_.contains(key)) {
                chemicals_.insert(key);
                plan_.chemicals << name;
            }
            if (!cas.isEmpty()) {
                identity.cas = cas;
                chemicalAliases_.insert(cas, name);
            }
            for (const QString& synonym : synonyms) {
                if (fold(synonym) == key || identity.synonyms.contains(synonym, Qt::CaseInsensitive))
                    continue;
                identity.synonyms << synonym;
                chemicalAliases_.insert(fold(synonym), name);
            }
            if (!identity.cas.isEmpty() || !identity.synonyms.isEmpty())
                plan_.chemicalIdentity.insert(key, identity);
        });
    }

    // Every stored chemical name and synonym (folded) with the chemicals it names, read once.
    const QHash<QString, QStringList>& storedChemicalNames()
    {
        if (!storedChemicalNames_) {
            storedChemicalNames_.emplace();
            for (const ChemicalName& entry : allChemicalNames(db_)) {
                QStringList& names = (*storedChemicalNames_)[fold(entry.text)];
                if (!names.contains(entry.chemical))
                    names << entry.chemical;
            }
        }
        return *storedChemicalNames_;
    }

    // The cas cell of a chemical: empty, or a valid number no other chemical has.
    QString chemicalCasCell(const CsvTable& table, const QString& name, const QString& before)
    {
        const QString column = QStringLiteral("cas");
        const QString cas = table.text(column);
        if (cas.isEmpty())
            return cas;
        const CasCheck check = checkCasNumber(cas);
        if (!check.valid())
            table.fail(column, QStringLiteral("the CAS number %1 is wrong at position %2: %3")
                                   .arg(quoted(cas))
                                   .arg(check.position)
                                   .arg(check.what));
        if (!before.isEmpty() && before != cas)
            table.fail(column,
                       QStringLiteral("an earlier row gives %1 the CAS number %2").arg(quoted(name), before));
        const auto listed = chemicalAliases_.constFind(cas);
        if (listed != chemicalAliases_.constEnd() && fold(*listed) != fold(name))
            table.fail(column, QStringLiteral("the CAS number %1 is already given to the chemical %2")
                                   .arg(cas, quoted(*listed)));
        QSqlQuery stored =
            RunQuery(db_, QStringLiteral("SELECT Chemical, CAS FROM CHEMICAL WHERE CAS = ?"), {cas});
        const NameCondition named = nameCondition(db_, QStringLiteral("CHEMICAL"), name);
        QSqlQuery same = RunQuery(
            db_, QStringLiteral("SELECT Chemical, CAS FROM CHEMICAL WHERE %1").arg(named.sql), named.values);
        for (QSqlQuery* query : {&stored, &same}) {
            if (!query->next())
                continue;
            const QSqlQuery& found = *query;
            const QString storedName = found.value(0).toString();
            const QString storedCas = found.value(1).toString();
            if (fold(storedName) != fold(name) && storedCas == cas)
                table.fail(column, QStringLiteral("the chemical %1 in the database has the CAS number %2")
                                       .arg(quoted(storedName), cas));
            if (fold(storedName) == fold(name) && !storedCas.isEmpty() && storedCas != cas)
                table.fail(column, QStringLiteral("the database gives %1 the CAS number %2")
                                       .arg(quoted(storedName), storedCas));
        }
        return cas;
    }

    // One synonym of a chemical: no other chemical's name or synonym, in the files or the database.
    QString chemicalSynonymCell(const CsvTable& table, const QString& name, const QString& synonym)
    {
        const QString column = QStringLiteral("synonyms");
        if (synonym.size() > kTextWidth)
            table.fail(column, QStringLiteral("the synonym has %1 characters; at most %2 can be stored")
                                   .arg(QLocale().toString(synonym.size()), QLocale().toString(kTextWidth)));
        const QString key = fold(synonym);
        if (key == fold(name))
            return synonym;
        const auto listed = chemicalAliases_.constFind(key);
        if (listed != chemicalAliases_.constEnd() && fold(*listed) != fold(name))
            table.fail(column, QStringLiteral("the synonym %1 is already a synonym of the chemical %2")
                                   .arg(quoted(synonym), quoted(*listed)));
        if (chemicals_.contains(key))
            table.fail(column, QStringLiteral("the synonym %1 is the name of another chemical in %2")
                                   .arg(quoted(synonym), catalogueFile(ItemKind::Chemical)));
        for (const QString& other : storedChemicalNames().value(key)) {
            if (fold(other) != fold(name))
                table.fail(column,
                           QStringLiteral("the synonym %1 already names the chemical %2 in the database")
                               .arg(quoted(synonym), quoted(other)));
        }
        return synonym;
    }

    // A material or chemical named in a value file: listed in its CSV file or already stored.
    QString item(const CsvTable& table, const QString& column, ItemKind kind)
    {
        const bool material = kind == ItemKind::Material;
        QSet<QString>& known = material ? materials_ : chemicals_;
        QSet<QString>& inDatabase = material ? materialsInDatabase_ : chemicalsInDatabase_;
        const QString name = table.storedText(column, kTextWidth, true);
        const QString key = folded_(name);
        if (known.contains(key) || inDatabase.contains(key))
            return name;
        if (!material) {
            // A chemical may be named by a synonym or CAS number, of chemicals.csv or of the database.
            const auto alias = chemicalAliases_.constFind(key);
            if (alias != chemicalAliases_.constEnd())
                return *alias;
            const auto stored = storedChemicalAliases_.constFind(key);
            if (stored != storedChemicalAliases_.constEnd())
                return *stored;
            const ChemicalMatch match = findChemical(db_, name);
            if (match.by == ChemicalMatch::Ambiguous)
                table.fail(column,
                           QStringLiteral("%1 may mean the chemicals %2; write the chemical's name")
                               .arg(quoted(name), quoted(match.names.join(QStringLiteral("\", \"")))));
            if (match.found()) {
                if (match.by == ChemicalMatch::Name)
                    inDatabase.insert(key);
                else
                    storedChemicalAliases_.insert(key, match.name);
                return match.by == ChemicalMatch::Name ? name : match.name;
            }
        }
        const ItemCatalogue& catalogue = catalogueOf(kind);
        if (LookupCode(db_, catalogue.nameColumn, name, catalogue.table) >= 0) {
            inDatabase.insert(key);
            return name;
        }
        table.fail(column, QStringLiteral("%1 is neither listed in %2 nor in the database")
                               .arg(quoted(name), catalogueFile(kind)));
    }

    // A ref_key of references.csv whose type suits the file (an empty type suits every file).
    QString reference(const CsvTable& table, const QString& column, const QString& key, const QString& type)
    {
        const auto it = plan_.referenceIndex.constFind(key);
        if (it == plan_.referenceIndex.constEnd() && failedReferenceKeys_.contains(key))
            throw AlreadyReported();
        if (it == plan_.referenceIndex.constEnd())
            table.fail(column,
                       QStringLiteral("the reference key %1 is not in references.csv").arg(quoted(key)));
        const QString& actual = plan_.references[*it].type;
        if (!actual.isEmpty() && actual != type)
            table.fail(
                column,
                QStringLiteral("the reference %1 has the type %2 (%3), but this file needs %4 (%5)")
                    .arg(quoted(key), actual, referenceTypeName(actual), type, referenceTypeName(type)));
        return key;
    }

    // The unit of a row's property code (column.kind CodeUnit): one of the code's units, or none
    // for a fraction, whose number must then lie between 0 and 1.
    QString codeUnit(const CsvTable& table, const CsvColumn& column, const ParameterTable& kind,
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
                return table.unit(column.name, property.name, property.units, true);
            if (!table.text(column.name).isEmpty())
                table.fail(column.name,
                           QStringLiteral("%1 are fractions without a unit; leave the unit empty")
                               .arg(fractions.join(QStringLiteral(" and "))));
            const double value = table.requireNumber(column.numberColumn);
            if (value < 0 || value > 1)
                table.fail(column.numberColumn,
                           QStringLiteral("%1 must lie between 0 and 1 (25 % is written 0.25), not %2")
                               .arg(property.name, table.text(column.numberColumn)));
            return {};
        }
        const QString last = codes.takeLast();
        table.fail(codeColumn.name, QStringLiteral("%1 is not a %2; use %3 or %4")
                                        .arg(quoted(table.text(codeColumn.name)), codeColumn.quantity,
                                             codes.join(", "), last));
    }

    // Kind, qualifier, origin or condition of a value row. The qualifier may instead stand before
    // the value's number; written in both places it must agree.
    QString valueWord(const CsvTable& table, const CsvColumn& column, const QString& valueQualifier,
                      const ParameterTable& kind)
    {
        QString word = column.words.isEmpty() ? table.storedText(column.name, kTextWidth, false)
                                              : table.word(column.name, column.words);
        if (column.column == QLatin1String("Qualifier")) {
            if (word.isEmpty())
                word = valueQualifier;
            else if (!valueQualifier.isEmpty() && valueQualifier != word)
                table.fail(column.name, QStringLiteral("%1 contradicts the qualifier %2 of the value")
                                            .arg(quoted(word), quoted(valueQualifier)));
        }
        if (!word.isEmpty() && !valueFieldsStored(db_, kind))
            table.fail(column.name, QStringLiteral("this database keeps no %1; open it for writing to "
                                                   "upgrade it first")
                                        .arg(column.name));
        return word;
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
        ValueRow row;
        row.table = &kind;
        eachRow(*table, [&] {
            row.items.clear();
            row.referenceKeys.clear();
            row.values.clear();
            QString code;
            const CsvColumn* codeColumn = nullptr;
            QString valueQualifier; // written before the number of the value ("<0.5")
            for (const CsvColumn& column : kind.csvColumns) {
                switch (column.kind) {
                case Kind::Word:
                    row.values << textOrNull(valueWord(*table, column, valueQualifier, kind));
                    break;
                case Kind::Item:
                    row.items << item(*table, column.name, column.itemKind);
                    break;
                case Kind::Text:
                    row.values << textOrNull(
                        table->storedText(column.name, textWidth(column), column.required));
                    break;
                case Kind::Number:
                    if (column.qualified)
                        row.values
                            << (column.required
                                    ? QVariant(table->requireQualifiedNumber(column.name, valueQualifier))
                                    : numberOrNull(table->qualifiedNumber(column.name, valueQualifier)));
                    else
                        row.values << (column.required ? QVariant(table->requireNumber(column.name))
                                                       : numberOrNull(table->number(column.name)));
                    break;
                case Kind::Unit: {
                    // An optional unit belongs to a number; the number's column was checked before.
                    const bool needed = column.required || !table->text(column.numberColumn).isEmpty();
                    row.values << textOrNull(table->unit(column.name, column.quantity, column.units, needed));
                    break;
                }
                case Kind::Code:
                    code = table->requireText(column.name).toUpper();
                    codeColumn = &column;
                    row.values << code;
                    break;
                case Kind::CodeUnit:
                    row.values << textOrNull(codeUnit(*table, column, kind, code, *codeColumn));
                    break;
                case Kind::Reference:
                    row.referenceKeys << reference(*table, column.name, table->requireText(column.name),
                                                   kind.referenceType);
                    break;
                case Kind::References:
                    for (const QString& key : table->requireText(column.name).split(QLatin1Char(';'))) {
                        const QString trimmed = key.trimmed();
                        if (trimmed.isEmpty())
                            table->fail(column.name,
                                        QStringLiteral(
                                            "an empty key in the list; separate keys with a single \";\""));
                        if (!row.referenceKeys.contains(trimmed))
                            row.referenceKeys << reference(*table, column.name, trimmed, kind.referenceType);
                    }
                    break;
                }
            }
            if (clean() && storeRow)
                storeRow(row);
        });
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
    qint64 rows_ = 0;
    qint64 bytes_ = 0;     // of every file read
    qint64 bytesRead_ = 0; // of the files read to the end

    Database& db_;
    QString folder_;
    QHash<QString, QString> files_; // lower-case name -> name as on disk
    FoldedName folded_;
    Plan plan_;
    QSet<QString> materials_, chemicals_;           // folded names listed in the CSV files
    QHash<QString, QString> chemicalAliases_;       // folded synonym or CAS number -> name, of chemicals.csv
    QHash<QString, QString> storedChemicalAliases_; // the same, found in the database
    std::optional<QHash<QString, QStringList>> storedChemicalNames_;
    QSet<QString> materialsInDatabase_, chemicalsInDatabase_; // folded names found in the database
};

// A row as duplicates are told apart, hashed to 128 bits: null and the empty text are the same,
// numbers compare exactly whatever their type, texts letter for letter. Two different rows share
// a hash with a chance far below that of a disk error, so the hash stands for the row.
struct RowHash {
    quint64 high = 0;
    quint64 low = 0;
    bool operator==(const RowHash&) const = default;
};

class RowHasher {
public:
    RowHash operator()(ParameterKind kind, const QVariantList& values, const QList<int>& links)
    {
        start(kind);
        for (const QVariant& value : values) {
            if (value.isNull()) {
                addNull();
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Double:
                addNumber(*static_cast<const double*>(value.constData()));
                break;
            case QMetaType::Int:
                addNumber(*static_cast<const int*>(value.constData()));
                break;
            case QMetaType::Float:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                addNumber(value.toDouble());
                break;
            case QMetaType::QString:
                addText(*static_cast<const QString*>(value.constData()));
                break;
            default:
                addText(value.toString());
            }
        }
        return finish(links);
    }

    // The same, a value at a time: start, one add per value, finish.
    void start(ParameterKind kind)
    {
        bytes_.clear();
        add(int(kind));
    }
    void addNull() { bytes_.push_back('\0'); }
    void addNumber(double value)
    {
        bytes_.push_back('\1');
        add(value);
    }
    void addText(const char* utf8, qsizetype size)
    {
        if (size == 0) {
            addNull();
            return;
        }
        bytes_.push_back('\2');
        add(size);
        bytes_.append(utf8, size_t(size));
    }
    void addText(const QString& text)
    {
        utf8Into(text, utf8_);
        addText(utf8_.constData(), utf8_.size());
    }
    RowHash finish(const QList<int>& links)
    {
        bytes_.push_back('\3');
        for (int link : links)
            add(link);
        return {quint64(qHashBits(bytes_.data(), bytes_.size(), 0x9e3779b97f4a7c15ULL)),
                quint64(qHashBits(bytes_.data(), bytes_.size(), 0x243f6a8885a308d3ULL))};
    }

private:
    template <typename T> void add(T value)
    {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // A plain buffer: appending to it is a copy, without the checks Qt's byte array makes.
    std::string bytes_;
    QByteArray utf8_;
};

// How often a row was stored before this import, and how often the files gave it so far.
struct RowCount {
    int stored = 0;
    int seen = 0;
};

// The rows of an item stored before this import, by hash, in one flat table: an item may have
// a million rows, and a look-up that touches one place in memory is what the check costs.
class StoredRows {
public:
    bool isEmpty() const { return size_ == 0; }

    void reserve(qint64 rows)
    {
        size_t capacity = 16;
        while (capacity * 3 < size_t(rows) * 4)
            capacity *= 2;
        if (capacity > entries_.size())
            rehash(capacity);
    }

    void add(const RowHash& hash)
    {
        if ((size_ + 1) * 4 > entries_.size() * 3)
            rehash(std::max<size_t>(16, entries_.size() * 2));
        Entry& entry = slot(hash);
        if (entry.count.stored == 0) {
            entry.hash = hash;
            ++size_;
        }
        ++entry.count.stored;
    }

    // The counts of a stored row, or nullptr.
    RowCount* find(const RowHash& hash)
    {
        if (size_ == 0)
            return nullptr;
        Entry& entry = slot(hash);
        return entry.count.stored == 0 ? nullptr : &entry.count;
    }

private:
    struct Entry {
        RowHash hash;
        RowCount count; // stored 0: the slot is free
    };
    // The slot of hash, or the free one where it would go (linear probing).
    Entry& slot(const RowHash& hash)
    {
        const size_t mask = entries_.size() - 1;
        for (size_t i = size_t(hash.low) & mask;; i = (i + 1) & mask) {
            Entry& entry = entries_[i];
            if (entry.count.stored == 0 || entry.hash == hash)
                return entry;
        }
    }
    void rehash(size_t capacity)
    {
        std::vector<Entry> old(capacity);
        old.swap(entries_);
        for (const Entry& entry : old) {
            if (entry.count.stored != 0)
                slot(entry.hash) = entry;
        }
    }

    std::vector<Entry> entries_;
    size_t size_ = 0;
};

// The rows of one item (or item pair) in one table.
struct ItemGroup {
    ParameterKind kind;
    int first = 0;
    int second = 0;
    bool operator==(const ItemGroup&) const = default;
};

size_t qHash(const ItemGroup& group, size_t seed = 0)
{
    return qHashMulti(seed, int(group.kind), group.first, group.second);
}

// Stores checked catalogues and rows. Runs inside the caller's transaction.
class PlanWriter {
public:
    explicit PlanWriter(Database& db) : db_(db), keys_(db) {}

    const ImportSummary& summary() const { return summary_; }

    void writeCatalogues(const Plan& plan)
    {
        lockCatalogueEntries(db_, catalogueEntries(plan));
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
        for (auto it = plan.chemicalIdentity.constBegin(); it != plan.chemicalIdentity.constEnd(); ++it)
            writeChemicalIdentity(chemicalIds_.value(it.key()), *it);
    }

    void writeRow(const ValueRow& row)
    {
        const ParameterTable& table = *row.table;
        const RowLayout& layout = layoutOf(table);
        values_.clear();
        for (int i = 0; i < layout.items.size(); ++i)
            values_ << itemId(layout.items[i], row.items[i]);
        const int itemColumns = int(values_.size());
        linkIds_.clear();
        if (layout.links) {
            for (const QString& key : row.referenceKeys)
                linkIds_ << referenceIds_.value(key);
            std::sort(linkIds_.begin(), linkIds_.end());
            linkIds_.erase(std::unique(linkIds_.begin(), linkIds_.end()), linkIds_.end());
        } else {
            values_ << referenceIds_.value(row.referenceKeys.first());
        }
        for (int i = 0; i < row.values.size(); ++i) {
            if (!layout.absent.contains(i))
                values_ << row.values[i];
        }

        // A row already in the database before this import is not stored again; identical rows
        // within the files themselves are all kept.
        StoredRows& stored = storedRows(table, layout.columns, values_, itemColumns);
        if (!stored.isEmpty()) {
            RowCount* found = stored.find(hasher_(table.kind, values_, linkIds_));
            if (found && found->stored >= ++found->seen) {
                ++summary_.skippedRows;
                return;
            }
        }

        const int id = nextId(table.rowIdColumn, table.table);
        values_.prepend(id);
        PreparedInsert& rows = inserter(layout.insert);
        rows.run(values_);
        ++summary_.valueRows[table.kind];
        if (!linkIds_.isEmpty()) {
            PreparedInsert& links = inserter(
                QStringLiteral("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, ?)"));
            links.storeAfter(&rows); // a link refers to its row
            for (int reference : linkIds_) {
                links.run({reference, id});
                ++summary_.referenceLinks;
            }
        }
    }

    // Stores the rows still gathered; before the transaction commits.
    void flush()
    {
        for (auto& [statement, insert] : inserts_)
            insert->flush();
    }

private:
    // What the plan may add to the catalogues, for lockCatalogueEntries.
    static QStringList catalogueEntries(const Plan& plan)
    {
        const QChar separator(1);
        QStringList entries;
        for (const ReferenceRow& reference : plan.references)
            entries << QStringLiteral("R") + separator + reference.citation + separator + reference.type;
        for (const QString& name : plan.materials)
            entries << QStringLiteral("M") + separator + name;
        for (const QString& name : plan.chemicals)
            entries << QStringLiteral("C") + separator + name;
        return entries;
    }

    int referenceId(const ReferenceRow& reference)
    {
        const NameCondition cited = nameCondition(db_, QStringLiteral("REFERENCE"), reference.citation);
        QSqlQuery query = reference.type.isEmpty()
                              ? RunQuery(db_,
                                         QStringLiteral("SELECT ReferenceID FROM REFERENCE WHERE %1 AND "
                                                        "(Type IS NULL OR Type = '') ORDER BY ReferenceID")
                                             .arg(cited.sql),
                                         cited.values)
                              : RunQuery(db_,
                                         QStringLiteral("SELECT ReferenceID FROM REFERENCE WHERE %1 AND "
                                                        "Type = ? ORDER BY ReferenceID")
                                             .arg(cited.sql),
                                         cited.values + QVariantList{reference.type});
        if (query.next())
            return query.value(0).toInt();
        if (!reference.doi.isEmpty()) {
            // A DOI names one reference: another one holding it is not overwritten or repeated.
            QSqlQuery holder =
                RunQuery(db_, QStringLiteral("SELECT Reference FROM REFERENCE WHERE lower(Doi) = lower(?)"),
                         {reference.doi});
            if (holder.next())
                throw Error(
                    QStringLiteral("references.csv: the DOI %1 of %2 is held by the stored reference %3.")
                        .arg(quoted(reference.doi), quoted(reference.key),
                             quoted(shortCitation(holder.value(0).toString()))));
        }
        const int id = nextId(QStringLiteral("ReferenceID"), QStringLiteral("REFERENCE"));
        ExecuteSql(
            db_,
            QStringLiteral("INSERT INTO REFERENCE (ReferenceID, Reference, Type, Doi, NameKey) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {id, reference.citation, reference.type,
             reference.doi.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(reference.doi),
             nameKeyOf(reference.citation)});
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
        ExecuteSql(
            db_, QStringLiteral("INSERT INTO %1 (%2, %3, NameKey) VALUES (?, ?, ?)").arg(table, key, column),
            {id, name, nameKeyOf(name)});
        ++(summary_.*counter);
        return id;
    }

    // A chemical's CAS number where it has none yet, and the synonyms it does not have yet.
    void writeChemicalIdentity(int id, const ChemicalFileIdentity& identity)
    {
        if (!identity.cas.isEmpty() && chemicalCas(db_, id).isEmpty())
            setChemicalCas(db_, id, identity.cas);
        QStringList synonyms = chemicalSynonyms(db_, id);
        const qsizetype had = synonyms.size();
        for (const QString& synonym : identity.synonyms) {
            if (!synonyms.contains(synonym, Qt::CaseInsensitive))
                synonyms << synonym;
        }
        if (synonyms.size() != had)
            setChemicalSynonyms(db_, id, synonyms);
    }

    int itemId(ItemKind kind, const QString& name)
    {
        QHash<QString, int>& ids = kind == ItemKind::Material ? materialIds_ : chemicalIds_;
        const auto it = ids.constFind(folded_(name));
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
        QList<int> absent; // indices into a row's values of columns the database lacks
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
                // A database without the value fields stores rows without them (the reader
                // refused any row that gives one).
                if (db_.columnName(table.table, column.column).isEmpty())
                    layout.absent << int(values.size() + layout.absent.size());
                else
                    values << column.column;
            }
        }
        layout.columns = items + reference + values;
        const QStringList marks(layout.columns.size() + 1, QStringLiteral("?"));
        layout.insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                            .arg(table.table, table.rowIdColumn, layout.columns.join(", "), marks.join(", "));
        return *layouts_.insert(table.kind, layout);
    }

    // The rows of one item (or item pair) stored before this import, as hash -> count. Read
    // through the item's index the first time the item comes up, before this import adds to it,
    // so the check costs the same for every row however many the item has; an item without
    // stored rows (every item of a new database) costs one look-up in all.
    StoredRows& storedRows(const ParameterTable& table, const QStringList& columns,
                           const QVariantList& values, int itemColumns)
    {
        const ItemGroup group{table.kind, values[0].toInt(), itemColumns > 1 ? values[1].toInt() : 0};
        const auto found = stored_.find(group);
        if (found != stored_.end())
            return *found;

        QStringList conditions;
        QVariantList bound;
        for (int c = 0; c < itemColumns; ++c) {
            conditions << table.table + QLatin1Char('.') + columns[c] + QStringLiteral(" = ?");
            bound << values[c];
        }
        QHash<int, QList<int>> links; // chemical-property row -> its references, sorted
        if (layoutOf(table).links) {
            QSqlQuery query = RunQuery(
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
        StoredRows counts;
        const QString statement =
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                .arg(table.rowIdColumn, columns.join(", "), table.table, conditions.join(" AND "));
        if (sqlite3* handle = sqliteConnectionHandle(db_.connection())) {
            // A file's rows straight from the engine: an item may have a million of them.
            SqliteStatement query;
            // Sized for the rows at once: growing a table of a million rows step by step costs more
            // than counting them through the item's index.
            counts.reserve(qsizetype(storedCount(handle, table, columns, bound)));
            const QByteArray sql = statement.toUtf8();
            int rc = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &query.stmt, nullptr);
            for (int c = 0; c < bound.size() && rc == SQLITE_OK; ++c)
                rc = sqlite3_bind_int64(query.stmt, c + 1, bound[c].toLongLong());
            while (rc == SQLITE_OK && (rc = sqlite3_step(query.stmt)) == SQLITE_ROW) {
                hasher_.start(table.kind);
                for (int c = 1; c <= columns.size(); ++c) {
                    switch (sqlite3_column_type(query.stmt, c)) {
                    case SQLITE_NULL:
                        hasher_.addNull();
                        break;
                    case SQLITE_INTEGER:
                    case SQLITE_FLOAT:
                        hasher_.addNumber(sqlite3_column_double(query.stmt, c));
                        break;
                    default: {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, c));
                        hasher_.addText(text, sqlite3_column_bytes(query.stmt, c));
                    }
                    }
                }
                counts.add(hasher_.finish(links.value(sqlite3_column_int(query.stmt, 0))));
                rc = SQLITE_OK;
            }
            if (rc != SQLITE_DONE)
                throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
        } else {
            QSqlQuery query = RunQuery(db_, statement, bound);
            QVariantList stored;
            while (query.next()) {
                stored.clear();
                for (int c = 0; c < columns.size(); ++c)
                    stored << query.value(c + 1);
                counts.add(hasher_(table.kind, stored, links.value(query.value(0).toInt())));
            }
        }
        return *stored_.emplace(group, std::move(counts));
    }

    // How many rows of table the item (bound to the first columns) has, read through its index.
    static qint64 storedCount(sqlite3* handle, const ParameterTable& table, const QStringList& columns,
                              const QVariantList& bound)
    {
        QStringList conditions;
        for (int c = 0; c < bound.size(); ++c)
            conditions << columns[c] + QStringLiteral(" = ?");
        const QByteArray sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                   .arg(table.table, conditions.join(QStringLiteral(" AND ")))
                                   .toUtf8();
        SqliteStatement query;
        int rc = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &query.stmt, nullptr);
        for (int c = 0; c < bound.size() && rc == SQLITE_OK; ++c)
            rc = sqlite3_bind_int64(query.stmt, c + 1, bound[c].toLongLong());
        if (rc != SQLITE_OK || sqlite3_step(query.stmt) != SQLITE_ROW)
            throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
        return sqlite3_column_int64(query.stmt, 0);
    }

    // One prepared statement per text, storing rows a batch at a time, so a row costs little more
    // than its binding. Only one table's rows have links, so a link's row is always in the batch
    // storeAfter names.
    PreparedInsert& inserter(const QString& statement)
    {
        auto it = inserts_.find(statement);
        if (it == inserts_.end())
            it = inserts_.emplace(statement, std::make_unique<PreparedInsert>(db_, statement, kRowsAtOnce))
                     .first;
        return *it->second;
    }
    static constexpr int kRowsAtOnce = 64;

    int nextId(const QString& idColumn, const QString& table) { return keys_.next(idColumn, table); }

    Database& db_;
    ImportSummary summary_;
    QHash<QString, int> referenceIds_; // ref_key -> ReferenceID
    QHash<QString, int> materialIds_;  // folded name -> Cod_Material
    QHash<QString, int> chemicalIds_;
    FoldedName folded_;
    RowHasher hasher_;
    QHash<ItemGroup, StoredRows> stored_; // item -> its rows stored before, how often stored and seen
    QVariantList values_;                 // of the row being stored
    QList<int> linkIds_;
    ImportKeys keys_;
    std::map<QString, std::unique_ptr<PreparedInsert>> inserts_; // statement -> prepared insert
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

ImportSummary importLiterature(Database& db, const QString& folder, const ImportProgress& progress)
{
    PlanReader reader(db, folder);
    reader.progress = progress;
    QString errors;
    ImportSummary summary;
    {
        WriteTransaction transaction(db.connection());
        try {
            PlanWriter writer(db);
            reader.storeCatalogues = [&](const Plan& plan) { writer.writeCatalogues(plan); };
            reader.storeRow = [&](const ValueRow& row) { writer.writeRow(row); };
            errors = reader.run();
            if (errors.isEmpty()) {
                writer.flush();
                transaction.commit();
                summary = writer.summary();
            }
        } catch (const Error& e) {
            transaction.rollback();
            throw Error(namingDatabaseFile(db.path(), e.message()));
        }
    }
    // Bad input: what was stored before the first error is rolled back with the transaction.
    if (!errors.isEmpty())
        throw Error(errors);
    return summary;
}

} // namespace strativa
