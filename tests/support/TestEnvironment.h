#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace strativa::test {

// The engines a database can be on. Data-driven tests add one row per engine (engines()).
enum class Engine { SQLite, PostgreSQL };
const QList<QPair<QByteArray, Engine>>& engines();
// One global data row per engine (column "engine"), for initTestCase_data().
void addEngineRows();
// The engine of the running case's global data row (addEngineRows).
Engine currentEngine();

// A temporary config folder (STRATIVA_CONFIG_DIR) and a database copied from the empty
// template, both removed when the fixture goes away. Tests never touch a user's files.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    // The folder used for config files and any file a test writes.
    QString dir() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // A fresh copy of "dbgwempty.dll" (or "dbgwfull.dll") under name; returns its path.
    QString copyTemplate(const QString& name = QStringLiteral("test.sqlite"), bool full = false) const;

    // A database made from the empty (or full) template on the engine: a file copy, or a new
    // database on the test server (STRATIVA_TEST_PG, started by scripts/pg-test-server.sh) with the
    // template's rows. Returns its location. Fails (throws) when the server is not reachable.
    QString database(Engine engine, bool full = false);
    // A new, empty database (no tables) on the test server; its location.
    QString emptyServerDatabase();
    // The test server's maintenance location; throws when STRATIVA_TEST_PG is not set.
    static QString serverLocation();

    // Where the build put the templates and the executables.
    static QString templateDir();
    static QString sourceDir();

private:
    QTemporaryDir dir_;
    QByteArray previousConfig_;
    QStringList serverDatabases_;
};

// The number of rows of table on connection; a failing query stops the test with the engine's
// message instead of passing for an empty table.
int countRows(const QSqlDatabase& connection, const QString& table);

// Runs statements on the database at location (a file or a server database) with a connection of
// its own, as another program or an older version would. Returns the first failure with its
// statement, or nothing.
QString runStatements(const QString& location, const QStringList& statements);

} // namespace strativa::test

Q_DECLARE_METATYPE(strativa::test::Engine)

// Ends a case of an engine-driven test on every engine but the one named, saying why: cases
// about files on disk run on SQLite only, cases about roles on the server only.
#define STRATIVA_ENGINE_ONLY(only, why)                                                                      \
    do {                                                                                                     \
        if (strativa::test::currentEngine() != (only))                                                       \
            QSKIP(why);                                                                                      \
    } while (false)
#define SQLITE_ONLY(why) STRATIVA_ENGINE_ONLY(strativa::test::Engine::SQLite, why)
#define SERVER_ONLY(why) STRATIVA_ENGINE_ONLY(strativa::test::Engine::PostgreSQL, why)
