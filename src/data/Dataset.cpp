/*
 * Holds the rows of one SQL query in memory with a current row, moves over them, and writes edits
 * of one row back to a single update table. setSql and the bind calls set what open, refresh and
 * requery run. readRows fetches names, types and values, and readResult maps result names to base
 * columns of the update table, caching that shape until the names, the table, the catalogue or the
 * server text change. It then swaps rows in place or resets everything, announcing each step
 * through signals for views. State goes from Inactive to Browse on open, to Edit or Insert through
 * edit, insert and append, and back through post or cancel. post stores an insert, or an update
 * that only takes effect while the stored row still holds the values read, then re-reads and puts
 * the current row on the written key.
 */
#include "Dataset.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"
#include "NameKeys.h"
#include "RowCheck.h"
#include "SqliteResult.h"
#include "WriteTransaction.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace strativa {

namespace {

// Unsigned and short integer types count as Integer, QString alone as Text, and any other type, an
// invalid one included, as Unknown, which readResult later fills from a value.
Dataset::FieldKind kindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Dataset::FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Dataset::FieldKind::Float;
    case QMetaType::QString:
        return Dataset::FieldKind::Text;
    case QMetaType::Bool:
        return Dataset::FieldKind::Boolean;
    case QMetaType::QDate:
        return Dataset::FieldKind::Date;
    case QMetaType::QTime:
        return Dataset::FieldKind::Time;
    case QMetaType::QDateTime:
        return Dataset::FieldKind::DateTime;
    case QMetaType::QByteArray:
        return Dataset::FieldKind::Blob;
    default:
        return Dataset::FieldKind::Unknown;
    }
}

} // namespace

Dataset::FieldKind Dataset::kindOfType(QMetaType type)
{
    return kindOf(type);
}

// Goes by the type the value holds, so a number held as text gives false.
bool Dataset::holdsNumber(const QVariant& value)
{
    const FieldKind kind = kindOf(value.metaType());
    return kind == FieldKind::Integer || kind == FieldKind::Float;
}

namespace {

// A failure of the file itself (busy, read-only, full, damaged) names the file.
QString fileFailure(const QSqlDatabase& db, const QString& message)
{
    // isDatabaseFileFailure decides from the message alone; any other message passes through
    // unchanged.
    return isDatabaseFileFailure(message) ? databaseFailureMessage(databaseFileOf(db), message) : message;
}

// Commits; a failure of the file itself names the file.
void commitNamingFile(const QSqlDatabase& db, WriteTransaction& transaction)
{
    try {
        transaction.commit();
    } catch (const Error& e) {
        throw Error(fileFailure(db, e.message()));
    }
}

// Runs one write statement in its own transaction (or as part of an open one).
void runWrite(QSqlDatabase db, const QString& statement, const QVariantList& values)
{
    WriteTransaction transaction(db);
    QSqlQuery query(db);
    bool ok = query.prepare(statement);
    if (ok) {
        for (const QVariant& v : values)
            query.addBindValue(v);
        ok = query.exec();
    }
    if (!ok) {
        // The message is taken before finish() while the query's last error is still at hand;
        // finish() then lets go of the statement before the error leaves with the transaction
        // uncommitted.
        const QString message = fileFailure(db, engineMessage(query.lastError()));
        query.finish();
        throw Error(message);
    }
    query.finish();
    commitNamingFile(db, transaction);
}

} // namespace

Dataset::Dataset(Database& database, QObject* parent) : QObject(parent), database_(database) {}

Dataset::~Dataset() = default;

// A new text drops every bound value, so values are bound after setSql, not before.
void Dataset::setSql(const QStringList& lines)
{
    sql_ = lines;
    binds_.clear();
}

void Dataset::bindValue(const QString& placeholder, const QVariant& value)
{
    binds_.append({placeholder, value});
}

void Dataset::addBindValue(const QVariant& value)
{
    binds_.append({QString(), value});
}

void Dataset::bindAll(QSqlQuery& query) const
{
    // Binds are replayed in the order added: named ones by placeholder, unnamed ones positionally.
    for (const auto& [name, value] : binds_) {
        if (name.isEmpty())
            query.addBindValue(value);
        else
            query.bindValue(name, value);
    }
}

void Dataset::setUpdateTable(const QString& table, const QString& keyColumn)
{
    // Resolved through requireTable only at read and post; the shape cache compares the resolved
    // name, so a change takes effect on the next read.
    updateTable_ = table;
    keyColumn_ = keyColumn;
}

void Dataset::setFieldAlias(const QString& alias, const QString& baseColumn)
{
    // Folded because readResult looks aliases up by the lower-cased result name; clearing valid
    // makes the next read build the shape again.
    aliases_.insert(alias.toLower(), baseColumn);
    shape_.valid = false;
}

void Dataset::requireOpen() const
{
    // Edit and Insert count as open; only Inactive fails.
    if (state_ == State::Inactive)
        throw Error(QStringLiteral("The dataset %1 is not open.").arg(objectName()));
}

void Dataset::requireBrowse(const char* operation) const
{
    requireOpen();
    if (state_ != State::Browse)
        throw Error(QStringLiteral("Cannot %1 while a row is being edited.").arg(QLatin1String(operation)));
}

void Dataset::setState(State state)
{
    // Only a real change is announced.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void Dataset::open()
{
    if (isOpen())
        return;
    // Open before the first notifications, so listeners can read the first row.
    state_ = State::Browse;
    try {
        readResult(QVariant());
    } catch (...) {
        // A failed read leaves the dataset closed without a stateChanged, since it was never
        // announced as open.
        state_ = State::Inactive;
        throw;
    }
    emit stateChanged(state_);
    // afterScroll only when there is a row to show.
    if (!rows_.isEmpty())
        emit afterScroll();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // The column list stays until the next open replaces it, so a grid keeps its column layout
    // (widths, hidden columns) across the close-and-reopen of a re-read.
    emit aboutToReset();
    rows_.clear();
    original_.clear();
    // currentRowChanged only when a row was current, so closing with no current row emits no move.
    const bool hadRow = current_ >= 0;
    current_ = -1;
    eof_ = bof_ = true;
    setState(State::Inactive);
    emit reset();
    emit rowsReplaced();
    if (hadRow)
        emit currentRowChanged(current_);
}

void Dataset::refresh()
{
    // Unlike requery, which drops an unposted edit, refresh refuses.
    if (isOpen() && isEditing())
        throw Error(QStringLiteral("Cannot refresh while a row is being edited."));
    close();
    open();
}

void Dataset::requery()
{
    // Closed or editing: a close and open, which throws away an unposted edit or inserted row.
    if (state_ != State::Browse) {
        close();
        open();
        return;
    }
    try {
        // In Browse the rows are swapped in place when the columns match, so views keep their
        // position; a failed read closes the dataset rather than keeping part of a result.
        readResult(QVariant(), Replace::InPlace);
    } catch (...) {
        close();
        throw;
    }
    if (!rows_.isEmpty())
        emit afterScroll();
}

void Dataset::execute()
{
    // Runs the text with its binds on the connection, outside any transaction of this dataset; no
    // rows are kept.
    QSqlQuery query(database_.connection());
    if (!query.prepare(sqlText()))
        throw Error(engineMessage(query.lastError()));
    bindAll(query);
    if (!query.exec())
        throw Error(engineMessage(query.lastError()));
}

ResultRows Dataset::readRows(const QString& text) const
{
    QSqlDatabase db = database_.connection();
    ResultRows result;
    // Without values to bind, an SQLite result is read through the C API: the driver would copy
    // every value once more into a cache of its own. A failing statement runs through the driver
    // below, which words its message.
    sqlite3* handle = binds_.isEmpty() ? sqliteHandle(db) : nullptr;
    if (handle && readSqliteResult(handle, text, result))
        return result;
    QSqlQuery query(db);
    // Rows are read once, in order, so the driver need not keep them for going back.
    query.setForwardOnly(true);
    if (binds_.isEmpty()) {
        // Nothing to bind: run the text as it is. On a server a prepared statement costs two
        // more round trips (prepare, and deallocate afterwards) for a query that runs once.
        if (!query.exec(text))
            throw Error(engineMessage(query.lastError()));
    } else {
        if (!query.prepare(text))
            throw Error(engineMessage(query.lastError()));
        bindAll(query);
        if (!query.exec())
            throw Error(engineMessage(query.lastError()));
    }
    // The C API path may have filled part of result before giving up, so it starts empty again.
    result = ResultRows{};
    const QSqlRecord record = query.record();
    const int n = record.count();
    for (int i = 0; i < n; ++i) {
        result.names.append(record.fieldName(i));
        // The declared type of each field; a computed column can come back with no usable type and
        // so as Unknown.
        result.types.append(record.field(i).metaType());
    }
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(query.value(i));
        result.rows.append(std::move(row));
    }
    return result;
}

void Dataset::readResult(const QVariant& keyToFind, Replace replace)
{
    const QString text = sqlText();
    ResultRows result = readRows(text);

    // Columns of the update table come from the connection's cached catalogue, not a new query.
    const QString updateTable = updateTable_.isEmpty() ? QString() : database_.requireTable(updateTable_);
    // The names of the columns and what they are written to follow from the names the result
    // gives (on a server from the query text too): found once for the rows of every item, and
    // again only when the result, the update table or the catalogue changes.
    const QString textKey = database_.isServer() ? text : QString();
    if (!shape_.valid || shape_.names != result.names || shape_.updateTable != updateTable ||
        shape_.catalogue != database_.catalogueVersion() || shape_.text != textKey) {
        ResultShape shape;
        shape.names = result.names;
        shape.updateTable = updateTable;
        shape.catalogue = database_.catalogueVersion();
        shape.text = textKey;
        for (int i = 0; i < result.names.size(); ++i) {
            Column column;
            // On a server the query text is passed too, which is why the text is part of the cache
            // key there.
            column.name = database_.resultColumnName(result.names.at(i), text, updateTable_);
            const QString lower = column.name.toLower();
            // Only with an update table does a column get a base column: the base set by
            // setFieldAlias for its name, else its own name, passed through database_.columnName.
            if (!updateTable.isEmpty())
                column.baseColumn = database_.columnName(updateTable, aliases_.value(lower, column.name));
            shape.columns.append(column);
            shape.lowerNames.append(lower);
            // Keyed by folded name; a later result column whose name folds the same replaces the
            // earlier entry.
            shape.index.insert(lower, i);
        }
        // A base column read under an alias can be reached by its own name too.
        for (int i = 0; i < shape.columns.size(); ++i) {
            const QString base = shape.columns[i].baseColumn.toLower();
            // A result column of that name wins: with Title read as an alias of Name and a Name
            // column as well, "name" stays on the Name column.
            if (!base.isEmpty() && !shape.index.contains(base))
                shape.index.insert(base, i);
        }
        // The names as the result and the table spell them, which is how callers mostly ask.
        for (const Column& column : std::as_const(shape.columns)) {
            for (const QString& name : {column.name, column.baseColumn}) {
                if (!name.isEmpty())
                    shape.spelled.insert(name, shape.index.value(name.toLower(), -1));
            }
        }
        shape.valid = true;
        shape_ = std::move(shape);
    }
    // Kind and label are set on every read: types come from this result, and labels may have been
    // set since the shape was built.
    QList<Column> columns = shape_.columns;
    for (int i = 0; i < columns.size(); ++i) {
        columns[i].kind = kindOf(result.types.at(i));
        columns[i].label = labels_.value(shape_.lowerNames.at(i), columns[i].name);
    }

    QList<QList<QVariant>> rows = std::move(result.rows);
    const int n = int(columns.size());
    // Computed columns have no declared type: take it from the first value.
    for (int i = 0; i < n && !rows.isEmpty(); ++i) {
        if (columns[i].kind == FieldKind::Unknown) {
            for (const auto& row : std::as_const(rows)) {
                // The first non-null value in row order decides; a column null in every row stays
                // Unknown.
                if (!row[i].isNull()) {
                    columns[i].kind = kindOf(row[i].metaType());
                    break;
                }
            }
        }
    }
    // Without a key to find, or when no row holds it, the first row becomes current, or -1 for an
    // empty result.
    int current = rows.isEmpty() ? -1 : 0;
    if (keyToFind.isValid() && !keyColumn_.isEmpty()) {
        // A key column missing from the result (k is -1) means no search.
        const int k = shape_.index.value(keyColumn_.toLower(), -1);
        for (int r = 0; k >= 0 && r < rows.size(); ++r) {
            if (rows[r][k] == keyToFind) {
                current = r;
                break;
            }
        }
    }

    // A computed column without a value in either result has no kind yet: that is no difference.
    const auto sameColumn = [](const Column& a, const Column& b) {
        return a.name == b.name && a.label == b.label && a.baseColumn == b.baseColumn &&
               (a.kind == b.kind || a.kind == FieldKind::Unknown || b.kind == FieldKind::Unknown);
    };
    // In place only when asked for and when every column matches in count and order; with the same
    // names and base columns the kept indexes still fit. Kinds known now replace the old ones,
    // Unknown keeps them.
    if (replace == Replace::InPlace &&
        std::equal(columns.begin(), columns.end(), columns_.begin(), columns_.end(), sameColumn)) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].kind != FieldKind::Unknown)
                columns_[i].kind = columns[i].kind;
        }
        replaceRowsInPlace(rows, current);
        return;
    }

    // Otherwise a full reset: views are told before and after, then the current row found above is
    // announced.
    emit aboutToReset();
    columns_ = std::move(columns);
    columnIndex_ = shape_.index;
    spelledIndex_ = shape_.spelled;
    rows_ = std::move(rows);
    original_.clear();
    current_ = current;
    // eof and bof are both true only for an empty result.
    eof_ = bof_ = rows_.isEmpty();
    emit reset();
    emit rowsReplaced();
    emit currentRowChanged(current_);
}

void Dataset::replaceRowsInPlace(QList<QList<QVariant>>& rows, int current)
{
    const int before = int(rows_.size());
    const int after = int(rows.size());
    original_.clear();
    // A current row that is about to go is let go first, so no view moves to a row of its own choice.
    if (current_ >= after) {
        current_ = -1;
        emit currentRowChanged(current_);
    }
    // With 5 rows before, 3 after and row 4 current: row 4 is let go above, then rows 3 to 4 are
    // removed and rows 0 to 2 overwritten.
    if (after < before) {
        emit rowsAboutToBeRemoved(after, before - 1);
        rows_.resize(after);
        emit rowsRemoved(after, before - 1);
    }
    const int common = std::min(before, after);
    for (int r = 0; r < common; ++r)
        rows_[r] = std::move(rows[r]);
    if (after > before) {
        emit rowsAboutToBeInserted(before, after - 1);
        for (int r = before; r < after; ++r)
            rows_.append(std::move(rows[r]));
        emit rowsInserted(before, after - 1);
    }
    eof_ = bof_ = rows_.isEmpty();
    // The rows change with no current row, so what shows the current row (edit fields) is told once,
    // by the current row change that follows.
    const int kept = current_;
    current_ = -1;
    if (common > 0)
        emit rowsChanged(0, common - 1);
    current_ = current;
    emit rowsReplaced();
    // Told whenever the new or the old current row is a row, even when both are row 0, since its
    // values may have changed.
    if (current_ != -1 || kept != -1)
        emit currentRowChanged(current_);
}

void Dataset::setCurrent(int row, bool notify)
{
    // An empty dataset has no current row and emits nothing.
    if (rows_.isEmpty()) {
        current_ = -1;
        eof_ = bof_ = true;
        return;
    }
    // Out of range is clamped: row 7 of 5 rows becomes 4, row -3 becomes 0.
    row = std::clamp(row, 0, int(rows_.size()) - 1);
    const bool moved = row != current_;
    current_ = row;
    // currentRowChanged only on a real move; afterScroll whenever asked, even without a move.
    if (moved)
        emit currentRowChanged(current_);
    if (notify)
        emit afterScroll();
}

void Dataset::first()
{
    requireBrowse("move");
    // bof is set at the first row; eof only when there is no row at all.
    bof_ = true;
    eof_ = rows_.isEmpty();
    setCurrent(0, !rows_.isEmpty());
}

void Dataset::next()
{
    requireBrowse("move");
    // At the last row next sets eof and stays put, with no signal.
    if (rows_.isEmpty() || current_ >= rows_.size() - 1) {
        eof_ = true;
        return;
    }
    bof_ = false;
    setCurrent(current_ + 1, true);
}

void Dataset::prior()
{
    requireBrowse("move");
    // At the first row prior sets bof and stays put, with no signal.
    if (rows_.isEmpty() || current_ <= 0) {
        bof_ = true;
        return;
    }
    eof_ = false;
    setCurrent(current_ - 1, true);
}

void Dataset::last()
{
    requireBrowse("move");
    eof_ = true;
    bof_ = rows_.isEmpty();
    setCurrent(int(rows_.size()) - 1, !rows_.isEmpty());
}

bool Dataset::moveTo(int row)
{
    requireBrowse("move");
    // An index out of range gives false instead of an Error and leaves the current row and flags
    // as they were.
    if (row < 0 || row >= rows_.size())
        return false;
    eof_ = bof_ = false;
    setCurrent(row, true);
    return true;
}

int Dataset::columnIndex(const QString& name) const
{
    // Looked up for every bound field and figure on each move: the spelling read comes first,
    // without folding the name's case.
    if (const auto it = spelledIndex_.constFind(name); it != spelledIndex_.constEnd())
        return *it;
    // Otherwise the name is matched regardless of letter case.
    return columnIndex_.value(name.toLower(), -1);
}

QVariant Dataset::value(const QString& name) const
{
    requireOpen();
    const int c = columnIndex(name);
    // An unknown name fails even with no current row; a known name with no current row gives an
    // invalid QVariant.
    if (c < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    if (current_ < 0)
        return {};
    return rows_[current_][c];
}

QVariant Dataset::valueAt(int row, int column) const
{
    // No open check: out of range, or a closed dataset, gives an invalid QVariant.
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        return {};
    return rows_[row][column];
}

void Dataset::setValue(const QString& name, const QVariant& value)
{
    requireOpen();
    if (!isEditing())
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
    const int c = columnIndex(name);
    if (c < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    // The null test keeps a change between null and a value that compares equal to it from being
    // skipped.
    if (rows_[current_][c] == value && rows_[current_][c].isNull() == value.isNull())
        return;
    // Only the row in memory changes; the table is written at post.
    rows_[current_][c] = value;
    emit rowsChanged(current_, current_);
}

void Dataset::setLabel(const QString& name, const QString& label)
{
    // Kept under the folded name so readResult applies it again after each re-read, also for a
    // column the result does not hold yet.
    labels_.insert(name.toLower(), label);
    const int c = columnIndex(name);
    if (c >= 0) {
        columns_[c].label = label;
        emit labelChanged(c);
    }
}

QString Dataset::label(const QString& name) const
{
    const int c = columnIndex(name);
    return c >= 0 ? columns_[c].label : labels_.value(name.toLower(), name);
}

void Dataset::insertAt(int row)
{
    requireBrowse("insert");
    if (updateTable_.isEmpty())
        throw Error(QStringLiteral("The dataset %1 cannot be modified.").arg(objectName()));
    emit rowsAboutToBeInserted(row, row);
    // One invalid value per column: a blank row that becomes current in Insert state.
    rows_.insert(row, QList<QVariant>(columns_.size()));
    original_.clear();
    current_ = row;
    eof_ = bof_ = false;
    setState(State::Insert);
    emit rowsInserted(row, row);
    emit currentRowChanged(row);
    emit afterScroll();
}

void Dataset::insert()
{
    // Before the current row, or at the top when there is none.
    insertAt(current_ < 0 ? 0 : current_);
}

void Dataset::append()
{
    insertAt(int(rows_.size()));
}

void Dataset::edit()
{
    requireBrowse("edit");
    if (current_ < 0)
        throw Error(QStringLiteral("There is no row to edit."));
    if (updateTable_.isEmpty() || columnIndex(keyColumn_) < 0)
        throw Error(QStringLiteral("The dataset %1 cannot be modified.").arg(objectName()));
    // The row as read: post requires the stored row to still match it, and cancel puts it back.
    original_ = rows_[current_];
    setState(State::Edit);
}

QVariant Dataset::keyValue() const
{
    const int k = columnIndex(keyColumn_);
    return (k < 0 || current_ < 0) ? QVariant() : rows_[current_][k];
}

void Dataset::post(const std::function<void()>& alongside)
{
    requireOpen();
    if (!isEditing())
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
    // Sent before the values are gathered, so listeners can still set fields.
    emit beforePost();

    const QString table = database_.requireTable(updateTable_);
    QStringList names;
    QVariantList values;
    for (int c = 0; c < columns_.size(); ++c) {
        // Columns without a base column are shown but never stored.
        if (columns_[c].baseColumn.isEmpty())
            continue;
        names << columns_[c].baseColumn;
        values << rows_[current_][c];
    }
    if (names.isEmpty())
        throw Error(QStringLiteral("The dataset %1 has no columns to store.").arg(objectName()));
    // A stored name takes its folded key along (NameKeys.h).
    const NameKeyTable* keyed = nameKeyTableOf(table);
    const QString nameKeyColumn = keyed ? database_.columnName(table, QStringLiteral("NameKey")) : QString();
    qsizetype nameAt = -1;
    // The last stored column matching the name column wins; when the table keeps no NameKey the
    // loop does not run.
    for (qsizetype i = 0; !nameKeyColumn.isEmpty() && i < names.size(); ++i) {
        if (names.at(i).compare(keyed->nameColumn, Qt::CaseInsensitive) == 0)
            nameAt = i;
    }
    const bool storesName = nameAt >= 0;
    const QVariant nameKey = storesName ? nameKeyOf(values.at(nameAt)) : QVariant();

    bool changedByOther = false;
    {
        // runWrite joins this open transaction, so the row write, the NameKey update and alongside
        // commit together.
        WriteTransaction transaction(database_.connection());
        if (state_ == State::Insert) {
            QStringList columns = names;
            QVariantList row = values;
            if (storesName) {
                columns << nameKeyColumn;
                row << nameKey;
            }
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            runWrite(database_.connection(),
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(", "), marks.join(", ")),
                     row);
        } else {
            const int k = columnIndex(keyColumn_);
            // The original values of the stored columns, in the same order as names, for the
            // compare in updateIfUnchanged.
            QVariantList expected;
            for (int c = 0; c < columns_.size(); ++c) {
                if (!columns_[c].baseColumn.isEmpty())
                    expected << original_.value(c);
            }
            const QString keyColumn = database_.requireColumn(table, keyColumn_);
            changedByOther =
                !updateIfUnchanged(database_, table, keyColumn, original_.value(k), names, values, expected);
            // A row kept apart by the upgrade under a key of its own keeps it until renamed.
            if (!changedByOther && storesName && nameKey != nameKeyOf(expected.value(nameAt)))
                runWrite(
                    database_.connection(),
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, nameKeyColumn, keyColumn),
                    {nameKey, original_.value(k)});
        }
        // alongside runs only after a write that took effect, before the commit.
        if (!changedByOther) {
            if (alongside)
                alongside();
            commitNamingFile(database_.connection(), transaction);
        }
    }
    if (changedByOther) {
        // Another user changed or deleted the row: show what is stored now.
        const QVariant key = original_.value(columnIndex(keyColumn_));
        // The edit is given up: back to Browse and the stored row re-read under the original key
        // before the error is thrown.
        setState(State::Browse);
        readResult(key);
        throw Error(rowChangedMessage());
    }
    // Read after the write, so an inserted row is found by the key value it held in memory.
    const QVariant key = keyValue();
    setState(State::Browse);
    readResult(key);
    emit afterPost();
}

void Dataset::cancel()
{
    requireOpen();
    if (state_ == State::Insert) {
        // With 4 rows and a row inserted at 3, removing it leaves 3 rows and setCurrent(3) clamps
        // to row 2; currentRowChanged is sent once more after that.
        const int row = current_;
        emit rowsAboutToBeRemoved(row, row);
        rows_.removeAt(row);
        emit rowsRemoved(row, row);
        current_ = -1;
        setState(State::Browse);
        setCurrent(row, false);
        emit currentRowChanged(current_);
    } else if (state_ == State::Edit) {
        // The snapshot taken by edit comes back; in Browse cancel does nothing.
        rows_[current_] = original_;
        original_.clear();
        setState(State::Browse);
        emit rowsChanged(current_, current_);
    }
}

void Dataset::remove()
{
    requireBrowse("delete");
    if (current_ < 0)
        throw Error(QStringLiteral("There is no row to delete."));
    if (updateTable_.isEmpty() || columnIndex(keyColumn_) < 0)
        throw Error(QStringLiteral("The dataset %1 cannot be modified.").arg(objectName()));
    const QString table = database_.requireTable(updateTable_);
    // The stored row is deleted first, so a failing delete leaves the rows in memory as they were.
    runWrite(
        database_.connection(),
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, database_.requireColumn(table, keyColumn_)),
        {keyValue()});
    const int row = current_;
    emit rowsAboutToBeRemoved(row, row);
    rows_.removeAt(row);
    emit rowsRemoved(row, row);
    current_ = -1;
    // The next row takes the removed one's place, or the new last row when the last was removed:
    // removing row 2 of 3 makes row 1 current.
    setCurrent(row, !rows_.isEmpty());
    // setCurrent returns silently on an empty dataset, so the lost row is announced here.
    if (rows_.isEmpty())
        emit currentRowChanged(-1);
}

bool Dataset::locate(const QString& column, const QString& prefix)
{
    requireBrowse("locate");
    const int c = columnIndex(column);
    if (c < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(column));
    for (int r = 0; r < rows_.size(); ++r) {
        // A case-insensitive prefix of the text form, first match from the top; with no match the
        // current row and flags stay.
        if (rows_[r][c].toString().startsWith(prefix, Qt::CaseInsensitive)) {
            eof_ = bof_ = false;
            setCurrent(r, true);
            return true;
        }
    }
    return false;
}

} // namespace strativa
