/*
 * Holds one named Qt SQL connection and a cache of how the database spells its table and column
 * names. open checks that the file exists, opens it through an SQLite URI in read-write mode,
 * installs name folding, turns foreign keys on, reads the table names, refuses a file missing a
 * required table and prepares the schema version, which may upgrade the file and force a second
 * read of the names. Column names are read per table only when first asked for. Each clear of the
 * cache bumps catalogueVersion_, and connection() reopens a closed connection on demand.
 */
#include "Database.h"

#include "DatabaseLocation.h"
#include "EngineError.h"
#include "Error.h"
#include "NameFolding.h"
#include "SchemaVersion.h"
#include "SqliteFileConnection.h"
#include "WriteTransaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace strativa {

namespace {

void runOrThrow(QSqlQuery& query, const QString& statement)
{
    // A failed statement becomes an Error carrying the engine's own message.
    if (!query.exec(statement))
        throw Error(engineMessage(query.lastError()));
}

} // namespace

Database::Database(QString connectionName) : connectionName_(std::move(connectionName)) {}

Database::~Database()
{
    // The connection is closed before its name is removed from Qt's registry of connections.
    close();
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

void Database::setPath(const QString& path)
{
    if (isConnected())
        throw Error(QStringLiteral("The database path cannot change while the database is open."));
    // A password written in the location replaces the setting; a location without one leaves the
    // earlier password in place.
    const QString password = passwordOfLocation(path);
    if (!password.isEmpty())
        password_ = password;
    path_ = locationWithoutPassword(path);
}

bool Database::isServer() const
{
    return isServerLocation(path_);
}

bool Database::isConnected() const
{
    // database() is asked with open set to false, so checking never opens anything.
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

const QStringList& Database::requiredTables()
{
    static const QStringList tables{"MATERIAL",           "CHEMICAL",   "REFERENCE", "SoilParameter",
                                    "Adsorption",         "Dispersity", "HalfLife",  "DrinkingWaterStandard",
                                    "PriorityPollutants", "EPA_REF"};
    return tables;
}

const QStringList& Database::copiedTables()
{
    // Each after the tables its rows refer to.
    static const QStringList tables{
        "MATERIAL",           "CHEMICAL",   "ChemicalSynonym", "REFERENCE",     "ReferenceAuthor",
        "SoilParameter",      "Adsorption", "Dispersity",      "HalfLife",      "DrinkingWaterStandard",
        "PriorityPollutants", "EPA_REF",    "ParameterSet",    "ParameterInput"};
    return tables;
}

void Database::open()
{
    // An open connection is left alone, keeping its notice and read-only flag.
    if (isConnected())
        return;
    // Reset before each attempt, so a failed open leaves no notice or read-only flag from an
    // earlier file.
    openNotice_.clear();
    readOnly_ = false;
    if (isServer()) {
        openServer();
        return;
    }
    // A connection of another driver left under this name, such as a server one, is removed so an
    // SQLite one can be added under the same name.
    if (QSqlDatabase::contains(connectionName_) &&
        QSqlDatabase::database(connectionName_, false).driverName() != QLatin1String("QSQLITE"))
        QSqlDatabase::removeDatabase(connectionName_);
    const QFileInfo info(path_);
    if (path_.isEmpty() || !info.exists() || !info.isFile())
        throw Error(QStringLiteral("Database file not found: %1").arg(path_));

    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    // mode=rw: SQLite must never create a missing file behind our back.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // The URI form carries mode=rw; it is only read as a URI because of the QSQLITE_OPEN_URI
    // option set next, which also sets a busy timeout of 5000 ms.
    db.setDatabaseName(url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw Error(
            QStringLiteral("Cannot open the database %1: %2").arg(path_, engineMessage(db.lastError())));
    try {
        // Folding is installed on the connection before any check or schema preparation runs on
        // it.
        installNameFolding(db);
        QSqlQuery query(db);
        runOrThrow(query, QStringLiteral("PRAGMA foreign_keys = ON"));
        // The required-table check below goes through tableName, so the catalogue must be read
        // first.
        loadCatalogue();
        for (const QString& table : requiredTables()) {
            if (tableName(table).isEmpty())
                throw Error(QStringLiteral("%1 is not a Strativa database: the table %2 is missing.")
                                .arg(path_, table));
        }
        const SchemaNotice notice = prepareSchemaVersion(db, path_);
        openNotice_ = notice.message;
        readOnly_ = notice.readOnly;
        // An upgrade can add tables, so their names are read again.
        if (notice.upgraded)
            loadCatalogue();
    } catch (const Error& e) {
        // Any failure closes the connection, so isConnected reports false, and the message is
        // reworded when the file is not SQLite or cannot be read as a file.
        close();
        QString message = e.message();
        if (message.contains(QStringLiteral("not a database"), Qt::CaseInsensitive))
            message = QStringLiteral("%1 is not an SQLite database: %2").arg(path_, message);
        else if (isDatabaseFileFailure(message))
            message = databaseFailureMessage(path_, message);
        throw Error(message);
    }
}

void Database::close()
{
    catalogue_.clear();
    // Holders of cached names see the new version and look them up again.
    ++catalogueVersion_;
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            db.close();
    }
}

QSqlDatabase Database::connection()
{
    // Only server connections are tested for a lost link; an open file connection is reused as it
    // is.
    if (isConnected() && isServer() && serverConnectionLost())
        close();
    if (!isConnected())
        open();
    return QSqlDatabase::database(connectionName_, false);
}

void Database::loadCatalogue()
{
    if (isServer()) {
        loadServerCatalogue();
        return;
    }
    catalogue_.clear();
    ++catalogueVersion_;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    // tables() swallows errors; ask the engine directly so a non-database file fails loudly. The
    // tables only: a command of the tool opens the file for a few rows of a few tables, whose
    // columns are read when first asked for.
    QSqlQuery probe(db);
    probe.setForwardOnly(true);
    // sqlite_master is queried directly so a failure throws instead of yielding an empty list.
    runOrThrow(probe, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (probe.next()) {
        const QString table = probe.value(0).toString();
        // Keyed by lower-case name; the entry starts with no columns and columnsRead false.
        catalogue_[table.toLower()].name = table;
    }
}

void Database::readColumns(TableInfo& info)
{
    // The flag is set first, so each table's columns are read at most once per catalogue.
    info.columnsRead = true;
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    query.setForwardOnly(true);
    // Embedded double quotes are doubled so the name stays one quoted identifier: a"b becomes
    // "a""b".
    runOrThrow(query,
               QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(info.name).replace('"', "\"\"")));
    while (query.next()) {
        const QString column = query.value(1).toString();
        info.columns.insert(column.toLower(), column);
    }
}

Database::TableInfo* Database::tableInfo(const QString& name)
{
    // connection() opens the database if needed, then the names are read; the comma runs both.
    if (catalogue_.isEmpty())
        connection(), loadCatalogue();
    const auto it = catalogue_.find(name.toLower());
    // The pointer stays valid only until the catalogue is cleared or read again.
    return it == catalogue_.end() ? nullptr : &*it;
}

QString Database::tableName(const QString& name)
{
    const TableInfo* info = tableInfo(name);
    return info ? info->name : QString();
}

QString Database::columnName(const QString& table, const QString& column)
{
    // Asked for every column of every read: one look-up of the table, no copy of its entry. A
    // file's columns are read the first time one of them is asked for.
    TableInfo* info = tableInfo(table);
    if (!info)
        return {};
    if (!info->columnsRead)
        readColumns(*info);
    // An unknown column gives an empty string.
    return info->columns.value(column.toLower());
}

QString Database::requireTable(const QString& name)
{
    const QString spelled = tableName(name);
    if (spelled.isEmpty())
        throw Error(QStringLiteral("Unknown table: %1").arg(name));
    return spelled;
}

QString Database::requireColumn(const QString& table, const QString& column)
{
    // Checked first so a missing table is reported as an unknown table rather than an unknown
    // column.
    requireTable(table);
    const QString spelled = columnName(table, column);
    if (spelled.isEmpty())
        throw Error(QStringLiteral("Unknown column %1 in table %2").arg(column, table));
    return spelled;
}

void Database::copyTo(const QString& target)
{
    // An empty file is a part file made for the copy (the engine writes into it).
    if (QFileInfo::exists(target) && QFileInfo(target).size() > 0)
        throw Error(QStringLiteral("The file %1 already exists.").arg(target));
    QSqlDatabase db = connection();
    vacuumInto(db, target);
}

void Database::createFromSchema(const QString& path, const QString& schemaSql)
{
    // Unlike copyTo, an existing file of any size is refused here.
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("The file %1 already exists.").arg(path));
    // Statements are separated by ";"; comment lines are dropped first.
    QString text;
    for (const QString& line : schemaSql.split(QLatin1Char('\n'))) {
        // A line whose trimmed text starts with "--" is dropped whole, so a semicolon inside such
        // a comment cannot split a statement.
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            text += line + QLatin1Char('\n');
    }
    try {
        onSqliteFile(path, QStringLiteral("strativa-create"), [&](QSqlDatabase& db) {
            installNameFolding(db);
            QSqlQuery query(db);
            for (const QString& statement : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                // Pieces holding only whitespace, such as the tail after the last semicolon, are
                // skipped.
                if (!statement.trimmed().isEmpty() && !query.exec(statement))
                    throw Error(engineMessage(query.lastError()));
            }
            // The query is finished before the new file is stamped with its version.
            query.finish();
            stampNewDatabase(db);
        });
    } catch (const Error&) {
        // The half-built file is removed, so a retry does not fail the exists check above.
        QFile::remove(path);
        throw;
    }
}

} // namespace strativa
