/*
 * Reads whole query results through the SQLite C API under a QSQLITE connection, giving the column
 * names, field types and value forms the Qt driver would give. A process-wide atomic switch
 * decides whether sqliteHandle returns the handle; sqliteConnectionHandle ignores the switch.
 * readSqliteResult prepares one statement in a SqliteStatement guard, takes types from declared
 * column types or from the first row, then steps every row into a ResultRows.
 */
#include "SqliteResult.h"

#include "ValueRows.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <atomic>

namespace strativa {

namespace {

// sqliteHandle reads this and detail::setSqliteRowReader sets it; being atomic, it may be flipped
// from another thread without a data race.
std::atomic<bool> useSqliteApi{true};

// The field type the driver gives a declared column type.
QMetaType declaredType(const char* declared)
{
    // Only exact lower-cased names match, except numeric, which matches as a prefix
    // (numeric(10,2)). For example, "VARCHAR(20)" or "bigint" falls through to QString.
    const QString name = QString::fromUtf8(declared).toLower();
    if (name == QLatin1String("integer") || name == QLatin1String("int"))
        return QMetaType(QMetaType::Int);
    if (name == QLatin1String("double") || name == QLatin1String("float") || name == QLatin1String("real") ||
        name.startsWith(QLatin1String("numeric")))
        return QMetaType(QMetaType::Double);
    if (name == QLatin1String("blob"))
        return QMetaType(QMetaType::QByteArray);
    if (name == QLatin1String("boolean") || name == QLatin1String("bool"))
        return QMetaType(QMetaType::Bool);
    return QMetaType(QMetaType::QString);
}

// The field type the driver gives a column without a declared type, from its first value.
QMetaType valueType(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return QMetaType(QMetaType::Int);
    case SQLITE_FLOAT:
        return QMetaType(QMetaType::Double);
    case SQLITE_BLOB:
        return QMetaType(QMetaType::QByteArray);
    case SQLITE_TEXT:
        return QMetaType(QMetaType::QString);
    default:
        // SQLITE_NULL gives an invalid type, and since only the first row is consulted, a column
        // whose first value is null stays untyped.
        return QMetaType();
    }
}

QVariant valueAt(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    }
}

} // namespace

namespace detail {

void setSqliteRowReader(bool enabled)
{
    useSqliteApi = enabled;
}

} // namespace detail

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt);
}

sqlite3* sqliteHandle(const QSqlDatabase& connection)
{
    return useSqliteApi ? sqliteConnectionHandle(connection) : nullptr;
}

sqlite3* sqliteConnectionHandle(const QSqlDatabase& connection)
{
    if (connection.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    // The driver wraps the sqlite3 pointer in a QVariant; the type-name check guards the cast that
    // reads the pointer out of the variant's storage.
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool readSqliteResult(sqlite3* handle, const QString& sql, ResultRows& result)
{
    SqliteStatement st;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // SQLITE_OK with a null stmt means the text held no statement (only whitespace or comments),
    // which is refused as well.
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st.stmt, &tail) != SQLITE_OK ||
        !st.stmt)
        return false;
    // More than one statement: the driver refuses it, with its own words.
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        return false;
    const int n = sqlite3_column_count(st.stmt);
    result = ResultRows{};
    result.names.reserve(n);
    result.types.reserve(n);
    for (int i = 0; i < n; ++i) {
        // An unaliased expression is named by its own text, so quotes inside it are stripped:
        // "Value" * 2 reads as Value * 2.
        result.names.append(QString::fromUtf8(sqlite3_column_name(st.stmt, i)).remove(QLatin1Char('"')));
        const char* declared = sqlite3_column_decltype(st.stmt, i);
        result.types.append(declared && *declared ? declaredType(declared) : QMetaType());
    }
    int rc;
    bool first = true;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        QList<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            // Untyped columns are fixed from the first row only; with no rows they stay invalid.
            if (first && !result.types[i].isValid())
                result.types[i] = valueType(sqlite3_column_type(st.stmt, i));
            row.append(valueAt(st.stmt, i));
        }
        first = false;
        result.rows.append(std::move(row));
    }
    // A step error part way through returns false even though result already holds the rows read
    // before it.
    return rc == SQLITE_DONE;
}

} // namespace strativa
