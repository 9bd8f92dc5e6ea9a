// The PostgreSQL side of the connection: opening a server database, its catalogue, its schema.
#include "ServerDatabase.h"

#include "Database.h"
#include "DatabaseLocation.h"
#include "EngineError.h"
#include "SchemaUpgrade.h"
#include "SchemaVersion.h"
#include "WriteTransaction.h"

#include <QHash>
#include <QRegularExpression>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

#include "LibPq.h"

namespace strativa {

namespace {

// lower-case table -> (spelled table, lower-case column -> spelled column), from the schema file.
struct Spelling {
    // Keys are lower case because the server reports unquoted names in lower case; values keep the
    // schema file's spelling.
    QHash<QString, QString> tables;
    QHash<QString, QHash<QString, QString>> columns;
    QHash<QString, QString> anyColumn; // lower-case column -> its first spelling in any table
};

const Spelling& schemaSpelling()
{
    // Built once, on the first call, from the schema text; C++ guarantees that this static is
    // initialised only once, even across threads.
    static const Spelling spelling = [] {
        Spelling s;
        static const QRegularExpression table(QStringLiteral("^CREATE TABLE (\\w+)"));
        // Only indented lines of these four types count as columns; other lines, such as
        // constraints or other types, are left out.
        static const QRegularExpression column(QStringLiteral("^\\s+(\\w+)\\s+(INTEGER|CITEXT|TEXT|DOUBLE)"));
        QString current;
        for (const QString& line : serverSchemaText().split(QLatin1Char('\n'))) {
            if (const auto m = table.match(line); m.hasMatch()) {
                current = m.captured(1).toLower();
                s.tables.insert(current, m.captured(1));
            } else if (const auto c = column.match(line); c.hasMatch() && !current.isEmpty()) {
                s.columns[current].insert(c.captured(1).toLower(), c.captured(1));
                // The first spelling wins: when two tables spell a column differently, anyColumn
                // keeps the spelling from the table that comes earlier in the file.
                if (!s.anyColumn.contains(c.captured(1).toLower()))
                    s.anyColumn.insert(c.captured(1).toLower(), c.captured(1));
            }
        }
        return s;
    }();
    return spelling;
}

// Every table and view of the schema, whoever may read it: information_schema lists only those the
// role has a right on, so a role without rights would take a database in use for an empty one.
const QString kCountTables = QStringLiteral(
    "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f')");

// A case-insensitive match on the engine's text tells a missing password apart from other failures
// to connect.
bool asksForPassword(const QString& message)
{
    return message.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive);
}

} // namespace

// locationWithoutPassword keeps any password written in the location out of the message.
PasswordRequired::PasswordRequired(const QString& location)
    : Error(QStringLiteral("The server of %1 asks for a password and none was found. Strativa never stores "
                           "one: put it in ~/.pgpass (or the file PGPASSFILE names) or in a service file "
                           "(pg_service.conf).")
                .arg(locationWithoutPassword(location)))
{}

// Returns an open connection registered under name, replacing any earlier connection of that name.
QSqlDatabase openServerConnection(const QString& name, const QString& location, const QString& password)
{
    ServerConnection c = parseServerLocation(location);
    // The server's notices ("drop cascades to ...") are for a console, not for the program's own
    // messages: only warnings and errors are sent.
    const QString quietNotices = QStringLiteral("-c client_min_messages=warning");
    bool hasOptions = false;
    // libpq's options parameter carries server settings as -c flags, and appending keeps the
    // user's own: "-c search_path=x" becomes "-c search_path=x -c client_min_messages=warning".
    for (auto& [key, value] : c.options) {
        if (key == QLatin1String("options")) {
            value += QLatin1Char(' ') + quietNotices;
            hasOptions = true;
        }
    }
    if (!hasOptions)
        c.options.append({QStringLiteral("options"), quietNotices});
    // An old connection of the same name is removed first, so addDatabase registers a fresh one.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isValid())
        throw Error(QStringLiteral("The PostgreSQL driver of Qt (QPSQL) is not installed."));
    db.setHostName(c.host);
    if (c.port > 0)
        db.setPort(c.port);
    db.setDatabaseName(c.database);
    db.setUserName(c.user);
    // A password written in the location takes precedence over the one passed in.
    db.setPassword(c.password.isEmpty() ? password : c.password);
    QString options = c.optionText();
    bool hasTimeout = false;
    bool hasName = false;
    // The user's own connect_timeout and application_name are kept; the defaults below are added
    // only when these are absent.
    for (const auto& option : c.options) {
        hasTimeout = hasTimeout || option.first == QLatin1String("connect_timeout");
        hasName = hasName || option.first == QLatin1String("application_name");
    }
    // A server that does not answer must not leave the program hanging.
    if (!hasTimeout)
        options += QStringLiteral(" connect_timeout=10");
    if (!hasName)
        options += QStringLiteral(" application_name=Strativa");
    db.setConnectOptions(options.trimmed());
    if (!db.open()) {
        const QString message = engineMessage(db.lastError());
        // The handle is emptied first, because Qt removes a connection cleanly only when no
        // QSqlDatabase still refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        // Raw engine text decides between PasswordRequired and the general error.
        if (asksForPassword(message))
            throw PasswordRequired(location);
        throw Error(QStringLiteral("Cannot open the database %1: %2")
                        .arg(locationWithoutPassword(location), message));
    }
    return db;
}

// The steps run in order: connect, read the catalogue, check the required tables, check the write
// rights, settle the schema version, and read the catalogue again after an upgrade. Any Error
// closes the connection and is rethrown.
void Database::openServer()
{
    openServerConnection(connectionName_, path_, password_);
    try {
        loadServerCatalogue();
        for (const QString& table : requiredTables()) {
            // An empty name means the catalogue has no such table.
            if (tableName(table).isEmpty())
                throw Error(QStringLiteral("%1 is not a Strativa database: the table %2 is missing.")
                                .arg(path_, table));
        }
        // A role that may not write every table works read-only.
        QSqlQuery rights(QSqlDatabase::database(connectionName_, false));
        QStringList tables;
        for (const QString& table : requiredTables())
            tables << table.toLower();
        // The names are joined with commas and split again on the server, so one bound parameter
        // checks all of them. bool_and is true only when every table allows all three rights.
        if (!rights.prepare(
                QStringLiteral("SELECT bool_and(has_table_privilege(t, 'INSERT') AND "
                               "has_table_privilege(t, 'UPDATE') AND has_table_privilege(t, 'DELETE')) "
                               "FROM unnest(string_to_array(?, ',')) AS t")))
            throw Error(engineMessage(rights.lastError()));
        rights.addBindValue(tables.join(QLatin1Char(',')));
        if (!rights.exec() || !rights.next())
            throw Error(engineMessage(rights.lastError()));
        // A role that lacks any of the three rights on any required table works read-only.
        readOnly_ = !rights.value(0).toBool();
        rights.finish();
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        // The role's read-only state is passed on, so a role that cannot write does not try to
        // upgrade.
        const SchemaNotice notice = prepareServerSchemaVersion(db, path_, readOnly_);
        openNotice_ = notice.message;
        // Once either cause makes the database read-only, it stays read-only.
        readOnly_ = readOnly_ || notice.readOnly;
        if (notice.upgraded)
            loadServerCatalogue();
    } catch (const Error&) {
        close();
        throw;
    }
}

bool Database::serverConnectionLost() const
{
    PGconn* connection = pgConnectionOf(QSqlDatabase::database(connectionName_, false));
    // Without a handle, the connection does not count as lost; only a handle in CONNECTION_BAD
    // does.
    return connection && pq::PQstatus(connection) == CONNECTION_BAD;
}

void Database::loadServerCatalogue()
{
    catalogue_.clear();
    // Each reload gets a new catalogueVersion_ value.
    ++catalogueVersion_;
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                           "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position")))
        throw Error(engineMessage(query.lastError()));
    const Spelling& spelling = schemaSpelling();
    while (query.next()) {
        const QString table = query.value(0).toString();
        const QString column = query.value(1).toString();
        const QString lowerTable = table.toLower();
        TableInfo& info = catalogue_[lowerTable];
        // The schema file's spelling is preferred; a table the schema does not know keeps the name
        // the server gives.
        if (info.name.isEmpty())
            info.name = spelling.tables.value(lowerTable, table);
        info.columnsRead = true;
        // Columns are keyed in lower case and spelled as the schema file spells them, or as the
        // server gives them when the schema does not list them.
        info.columns.insert(column.toLower(),
                            spelling.columns.value(lowerTable).value(column.toLower(), column));
    }
}

// A pattern around a field name, compiled once: a window re-reads the same columns on every move.
static const QRegularExpression& fieldPattern(const QString& pattern, const QString& fieldName)
{
    // Each thread keeps its own cache, so no lock is needed; entries are never removed.
    thread_local QHash<QString, QRegularExpression> compiled;
    // QChar(0) separates the two parts, so "a" + "bc" and "ab" + "c" give different keys.
    const QString key = pattern + QChar(0) + fieldName;
    auto it = compiled.constFind(key);
    if (it == compiled.constEnd()) {
        // The field name is escaped, so every character in it matches literally.
        QRegularExpression re(pattern.arg(QRegularExpression::escape(fieldName)),
                              QRegularExpression::CaseInsensitiveOption);
        re.optimize();
        it = compiled.insert(key, re);
    }
    return *it;
}

QString Database::resultColumnName(const QString& fieldName, const QString& sql, const QString& table) const
{
    if (!isServer())
        return fieldName;
    // As the query text writes it: an alias, or a column named with its table.
    for (const QString& pattern : {QStringLiteral("\\bAS\\s+(%1)\\b"), QStringLiteral("\\.(%1)\\b")}) {
        const QRegularExpressionMatch m = fieldPattern(pattern, fieldName).match(sql);
        if (m.hasMatch())
            return m.captured(1);
    }
    // As the schema spells the column.
    const Spelling& spelling = schemaSpelling();
    const QString lower = fieldName.toLower();
    const QString inTable = spelling.columns.value(table.toLower()).value(lower);
    if (!inTable.isEmpty())
        return inTable;
    // A column this table does not list takes the spelling it has in any other table.
    const QString inAnyTable = spelling.anyColumn.value(lower);
    if (!inAnyTable.isEmpty())
        return inAnyTable;
    // As a last resort, any whole-word occurrence in the query text is used; failing that,
    // fieldName comes back unchanged.
    const QRegularExpressionMatch m = fieldPattern(QStringLiteral("\\b(%1)\\b"), fieldName).match(sql);
    return m.hasMatch() ? m.captured(1) : fieldName;
}

namespace {

// Runs work on a connection of its own in one transaction, committed when work returns no failure
// text; the connection is removed again. Returns the failure text (empty on success).
QString inServerTransaction(const QString& name, const QString& location, const QString& password,
                            const std::function<QString(QSqlQuery&)>& work)
{
    QString failure;
    {
        QSqlDatabase db = openServerConnection(name, location, password);
        // An Error from openServerConnection is raised before this try and reaches the caller;
        // only failures inside the transaction become returned text.
        try {
            WriteTransaction transaction(db);
            QSqlQuery query(db);
            failure = work(query);
            query.finish();
            // Without a commit, the transaction is left unfinished when its scope ends.
            if (failure.isEmpty())
                transaction.commit();
        } catch (const Error& e) {
            failure = e.message();
        }
        db.close();
    }
    // The inner block has ended, so no QSqlDatabase handle is left when the connection is removed.
    QSqlDatabase::removeDatabase(name);
    return failure;
}

// Runs each statement in turn; the engine's message of the first that fails.
QString runStatements(QSqlQuery& query, const QStringList& statements)
{
    for (const QString& statement : statements) {
        // Statements after the first failure do not run, and the caller then leaves the
        // transaction uncommitted.
        if (!query.exec(statement))
            return engineMessage(query.lastError());
    }
    return {};
}

} // namespace

void Database::createOnServer(const std::function<void(Database&)>& fill)
{
    if (!isServer())
        throw Error(QStringLiteral("%1 is not a server database.").arg(path_));
    // Earlier session state is cleared, so the new connection starts writable and without an old
    // notice.
    close();
    openNotice_.clear();
    readOnly_ = false;
    QSqlDatabase db = openServerConnection(connectionName_, path_, password_);
    try {
        // PostgreSQL's DDL is transactional: tables, rows and all commit together or not at all.
        WriteTransaction transaction(db);
        QSqlQuery query(db);
        if (!query.exec(kCountTables) || !query.next())
            throw Error(engineMessage(query.lastError()));
        // Any table, view or other relation in the current schema stops the creation before
        // anything is written.
        if (query.value(0).toInt() > 0)
            throw DatabaseNotEmpty(
                QStringLiteral("The database %1 already holds tables; nothing was changed.").arg(path_));
        const QString failure = runStatements(query, schemaStatements(serverSchemaText()));
        if (!failure.isEmpty())
            throw Error(failure);
        query.finish();
        // The catalogue is read inside the transaction on the same connection, so fill sees the
        // new tables.
        loadServerCatalogue();
        // fill runs in the same transaction, so a throw from it leaves the tables uncommitted
        // along with the rows.
        if (fill)
            fill(*this);
        transaction.commit();
    } catch (...) {
        close();
        throw;
    }
}

void createServerSchema(const QString& location, const QString& password)
{
    // A Database under a fixed connection name, used for creation only and with no fill.
    Database db(QStringLiteral("strativa-create-server"));
    db.setPassword(password);
    db.setPath(location);
    db.createOnServer();
}

void dropServerSchema(const QString& location, const QString& password)
{
    // What the schema makes, last first: its tables (their indexes, keys and triggers go with
    // them) and its functions. The extension may be used by others and stays.
    QStringList drops;
    // Only statements beginning with CREATE TABLE or CREATE FUNCTION and a plain word name are
    // picked up.
    const QRegularExpression made(QStringLiteral("^\\s*CREATE\\s+(TABLE|FUNCTION)\\s+(\\w+)"),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : schemaStatements(serverSchemaText())) {
        const QRegularExpressionMatch m = made.match(statement);
        if (!m.hasMatch())
            continue;
        const bool table = m.captured(1).compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0;
        // prepend reverses the order: a schema that makes A and then B drops B first. Functions
        // are dropped by their signature with no arguments.
        drops.prepend(table ? QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(m.captured(2))
                            : QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE").arg(m.captured(2)));
    }
    const QString failure =
        inServerTransaction(QStringLiteral("strativa-drop-server"), location, password,
                            [&](QSqlQuery& query) { return runStatements(query, drops); });
    if (!failure.isEmpty())
        throw Error(failure);
}

bool serverDatabaseHasTables(const QString& location, const QString& password)
{
    const QString name = QStringLiteral("strativa-probe-server");
    QString failure;
    bool any = false;
    {
        // The probe uses a connection name of its own, so it never replaces the connection a
        // Database holds.
        QSqlDatabase db = openServerConnection(name, location, password);
        QSqlQuery query(db);
        if (query.exec(kCountTables) && query.next())
            any = query.value(0).toInt() > 0;
        else
            failure = engineMessage(query.lastError());
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The failure is thrown only after the connection is removed, so no probe connection stays
    // registered.
    if (!failure.isEmpty())
        throw Error(failure);
    return any;
}

} // namespace strativa
