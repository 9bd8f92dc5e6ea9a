/*
 * Sets up what tests run in: a temporary config folder pointed to by STRATIVA_CONFIG_DIR,
 * databases copied from template files, or new databases on a PostgreSQL test server. The engine
 * helpers feed QTest global data rows, and currentEngine reads the running row back. All server
 * work goes through one named admin connection. Each server database an environment creates is
 * listed, so the destructor can drop it and restore the earlier config variable. runStatements and
 * countRows reach a database outside the app's own code paths.
 */
#include "TestEnvironment.h"

#include "Error.h"
#include "data/Database.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseLocation.h"
#include "data/ServerDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <stdexcept>

namespace strativa::test {

namespace {
// A test run by hand (not through ctest) stays headless like the ctest run.
const bool headless = [] {
    // This runs during static initialisation, before main makes the application, so the platform
    // plugin is chosen before any widget exists. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();
} // namespace

const QList<QPair<QByteArray, Engine>>& engines()
{
    // The byte-array names become the data-row tags, so a failing case shows as, for example,
    // "sqlite" or "postgresql".
    static const QList<QPair<QByteArray, Engine>> list{{"sqlite", Engine::SQLite},
                                                       {"postgresql", Engine::PostgreSQL}};
    return list;
}

void addEngineRows()
{
    QTest::addColumn<Engine>("engine");
    for (const auto& [name, engine] : engines())
        QTest::newRow(name.constData()) << engine;
}

Engine currentEngine()
{
    // QFETCH_GLOBAL only works while a case runs with the global data from addEngineRows; anywhere
    // else there is no "engine" column to read.
    QFETCH_GLOBAL(Engine, engine);
    return engine;
}

namespace {

const QString kAdmin = QStringLiteral("strativa-test-admin");

// The one maintenance connection of the test process to the test server.
QSqlDatabase adminConnection()
{
    // An open admin connection is reused; a closed or missing one is opened again under the same
    // name.
    if (QSqlDatabase::contains(kAdmin)) {
        QSqlDatabase db = QSqlDatabase::database(kAdmin, false);
        if (db.isOpen())
            return db;
    }
    try {
        return openServerConnection(kAdmin, TestEnvironment::serverLocation(), QString());
    } catch (const Error& e) {
        // The app's Error becomes std::runtime_error with a hint on starting the server, so a
        // missing server fails the test with that message.
        throw std::runtime_error(
            QString("the test server is not reachable: " + e.message() + " (scripts/pg-test-server.sh start)")
                .toStdString());
    }
}

void runAdmin(const QString& statement)
{
    QSqlQuery query(adminConnection());
    if (!query.exec(statement))
        throw std::runtime_error(QString(statement + ": " + query.lastError().text()).toStdString());
}

// The maintenance location with another database name, as a libpq keyword string.
QString locationOf(const QString& database)
{
    const ServerConnection c = parseServerLocation(TestEnvironment::serverLocation());
    QStringList parts;
    // An empty host or user and a port of 0 or less are left out of the keyword string; only
    // dbname is always present.
    if (!c.host.isEmpty())
        parts << QStringLiteral("host='%1'").arg(c.host);
    if (c.port > 0)
        parts << QStringLiteral("port=%1").arg(c.port);
    if (!c.user.isEmpty())
        parts << QStringLiteral("user='%1'").arg(c.user);
    parts << QStringLiteral("dbname='%1'").arg(database);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString TestEnvironment::serverLocation()
{
    const QByteArray env = qgetenv("STRATIVA_TEST_PG");
    if (env.isEmpty())
        throw std::runtime_error("STRATIVA_TEST_PG is not set: the PostgreSQL tests need the test server "
                                 "(eval \"$(scripts/pg-test-server.sh start)\"; scripts/test.sh does it)");
    return QString::fromUtf8(env);
}

QString TestEnvironment::emptyServerDatabase()
{
    // The name joins the process id and a random 32-bit number as eight hex digits. For pid 4242
    // and 0x1a2b it gives "strativa_test_4242_00001a2b", so parallel test processes don't collide.
    const QString name = QStringLiteral("strativa_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    runAdmin(QStringLiteral("CREATE DATABASE %1").arg(name));
    // The name is recorded only after CREATE succeeds, so the destructor drops only databases that
    // exist.
    serverDatabases_ << name;
    return locationOf(name);
}

QString TestEnvironment::database(Engine engine, bool full)
{
    if (engine == Engine::SQLite)
        return copyTemplate(QStringLiteral("test.sqlite"), full);
    const QString location = emptyServerDatabase();
    try {
        // The schema is made first; for a full database the rows then come from a SQLite copy of
        // the full template.
        createServerSchema(location);
        if (full) {
            // Both sides use connection names of their own, apart from the app's default.
            Database source(QStringLiteral("strativa-test-source"));
            source.setPath(copyTemplate(QStringLiteral("template-source.sqlite"), true));
            source.open();
            Database target(QStringLiteral("strativa-test-target"));
            target.setPath(location);
            target.open();
            copyDatabase(source, target, false);
        }
    } catch (const Error& e) {
        // Failures of the app's own code are rethrown as std::runtime_error, like the other setup
        // failures here.
        throw std::runtime_error(e.message().toStdString());
    }
    return location;
}

// The earlier value is saved before the constructor body overrides it, so the destructor can put
// it back.
TestEnvironment::TestEnvironment() : previousConfig_(qgetenv("STRATIVA_CONFIG_DIR"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    qputenv("STRATIVA_CONFIG_DIR", dir_.path().toUtf8());
}

TestEnvironment::~TestEnvironment()
{
    // Server databases go with the fixture (connections still open to them are ended).
    for (const QString& name : std::as_const(serverDatabases_)) {
        try {
            // WITH (FORCE) ends connections still open to the database. Errors are swallowed
            // because a destructor must not throw, and one failed drop shouldn't stop the rest.
            runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const std::exception&) {
        }
    }
    // An unset variable and an empty one both count as unset, and both end up removed.
    if (previousConfig_.isEmpty())
        qunsetenv("STRATIVA_CONFIG_DIR");
    else
        qputenv("STRATIVA_CONFIG_DIR", previousConfig_);
}

QString TestEnvironment::templateDir()
{
    const QByteArray env = qgetenv("STRATIVA_TEMPLATE_DIR");
    // With STRATIVA_TEMPLATE_DIR unset, the templates are looked for beside the test executable.
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(env);
}

QString TestEnvironment::sourceDir()
{
    const QByteArray env = qgetenv("STRATIVA_SOURCE_DIR");
    // With STRATIVA_SOURCE_DIR unset, the path falls back to the build-time default macro.
    return env.isEmpty() ? QStringLiteral(STRATIVA_SOURCE_DIR_DEFAULT) : QString::fromLocal8Bit(env);
}

QString TestEnvironment::copyTemplate(const QString& name, bool full) const
{
    const QString source =
        QDir(templateDir()).filePath(full ? QStringLiteral("dbgwfull.dll") : QStringLiteral("dbgwempty.dll"));
    const QString target = dir_.filePath(name);
    // QFile::copy doesn't overwrite an existing file, so an earlier copy under the same name is
    // removed first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw std::runtime_error(QString("cannot copy template " + source).toStdString());
    // The copy is left readable and writable by its owner, whatever the template's permissions, so
    // tests can write to it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

int countRows(const QSqlDatabase& connection, const QString& table)
{
    QSqlQuery query(connection);
    // A failed query or an empty result aborts the whole test process instead of returning 0.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !query.next())
        qFatal("cannot count the rows of %s: %s", qPrintable(table), qPrintable(query.lastError().text()));
    return query.value(0).toInt();
}

QString runStatements(const QString& location, const QStringList& statements)
{
    const QString name = QStringLiteral("strativa-test-raw");
    QString failure;
    {
        QSqlDatabase db;
        if (isServerLocation(location)) {
            try {
                db = openServerConnection(name, location, QString());
            } catch (const Error& e) {
                // A server connection that doesn't open returns its message at once, without going
                // through the loop.
                return e.message();
            }
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(location);
            if (!db.open())
                failure = db.lastError().text();
        }
        if (db.isOpen()) {
            QSqlQuery query(db);
            for (const QString& statement : statements) {
                // The statements run in order and stop at the first failure, which is returned
                // with its text; later statements don't run.
                if (!query.exec(statement)) {
                    failure = statement + QStringLiteral(": ") + query.lastError().text();
                    break;
                }
            }
            // finish releases the query's result set before the connection closes.
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

} // namespace strativa::test
