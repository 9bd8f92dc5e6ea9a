// A database on a PostgreSQL server: locations, passwords, the schema, copies, many users at once.
// Runs against the test server of scripts/pg-test-server.sh (STRATIVA_TEST_PG); fails without it.
#include "Error.h"
#include "TestEnvironment.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseLocation.h"
#include "data/Dataset.h"
#include "data/NameKeys.h"
#include "data/QueryHelpers.h"
#include "data/RowCheck.h"
#include "data/SchemaVersion.h"
#include "data/ServerDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <limits>

using namespace strativa;

namespace {

// Every row of every table, in key order, as text: two databases hold the same data when equal.
QStringList dump(Database& db)
{
    QStringList lines;
    for (const QString& table : Database::requiredTables()) {
        const QString t = db.requireTable(table);
        const QSqlRecord record = db.connection().record(db.isServer() ? t.toLower() : t);
        QStringList columns;
        for (int i = 0; i < record.count(); ++i) {
            // A copy makes the name keys its own (tst_namekeys); the names themselves are compared.
            if (record.fieldName(i).compare(QLatin1String("NameKey"), Qt::CaseInsensitive) != 0)
                columns << db.requireColumn(t, record.fieldName(i));
        }
        columns.sort(Qt::CaseInsensitive);
        QSqlQuery query(db.connection());
        QStringList rows;
        if (!query.exec(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(", "), t)))
            throw Error(table + ": " + query.lastError().text() + " " + query.lastQuery());
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = query.value(i);
                values << (v.isNull()                               ? QStringLiteral("NULL")
                           : v.metaType().id() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                    : v.toString());
            }
            rows << table + ": " + values.join(" | ");
        }
        // Engines sort text differently; the rows are compared as a set.
        rows.sort();
        lines += rows;
    }
    return lines;
}

// Runs statement on a server database through a connection of its own.
void runOn(const QString& location, const QString& statement)
{
    {
        QSqlDatabase db = openServerConnection("strativa-test-run", location, QString());
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw Error(query.lastError().text());
    }
    QSqlDatabase::removeDatabase("strativa-test-run");
}

QString withDatabaseUser(const QString& location, const QString& user, const QString& password = QString())
{
    QString text = location;
    text.replace(QRegularExpression("user='[^']*'"), "user='" + user + "'");
    if (!password.isEmpty())
        text += " password='" + password + "'";
    return text;
}

// The indexes of a file database with their statements, by name.
QStringList indexesOf(Database& db)
{
    QStringList indexes;
    QSqlQuery query(db.connection());
    if (!query.exec("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name"))
        throw Error(query.lastError().text());
    while (query.next())
        indexes << query.value(0).toString() + ": " + query.value(1).toString();
    return indexes;
}

} // namespace

class ServerDatabaseTest final : public QObject {
    Q_OBJECT
private slots:
    void locationsKeepNoPassword_data();
    void locationsKeepNoPassword();
    void opensTheSchemaWithEveryTable();
    void missingPasswordNamesPgpass();
    void passwordFromPgpassOrLocation();
    void newSchemaRefusesADatabaseWithTables();
    void namesAreUniqueRegardlessOfCase();
    void copyRoundTripKeepsEveryRow();
    void copyRefusesATargetWithRowsUnlessReplacing();
    void copyBackToAFileKeepsOddValues_data();
    void copyBackToAFileKeepsOddValues();
    void failedCopyToAFileKeepsItsIndexes();
    void concurrentInsertsNeverClash();
    void readerBrowsesAndAveragesButCannotWrite();
    void lostConnectionFailsOnceThenReconnects();
    void secondEditorIsRefused_data();
    void secondEditorIsRefused();
};

void ServerDatabaseTest::locationsKeepNoPassword_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    QTest::newRow("file") << "/home/ann/data/soils.sqlite" << false << "/home/ann/data/soils.sqlite"
                          << "";
    QTest::newRow("file with equals sign") << "/data/a=b.sqlite" << false << "/data/a=b.sqlite"
                                           << "";
    QTest::newRow("uri") << "postgresql://ann@db.example.org:5432/strativa?sslmode=require" << true
                         << "postgresql://ann@db.example.org:5432/strativa?sslmode=require"
                         << "";
    QTest::newRow("uri with password") << "postgresql://ann:s3cret@db.example.org/strativa?sslmode=require"
                                       << true << "postgresql://ann@db.example.org/strativa?sslmode=require"
                                       << "s3cret";
    QTest::newRow("password parameter first") << "postgres://ann@host/db?password=s3cret&sslmode=verify-full"
                                              << true << "postgres://ann@host/db?sslmode=verify-full"
                                              << "s3cret";
    QTest::newRow("password parameter last") << "postgresql://ann@host/db?sslmode=disable&password=s3cret"
                                             << true << "postgresql://ann@host/db?sslmode=disable"
                                             << "s3cret";
    // A password holding '@' or '/' unencoded is malformed (libpq would read a part of it as the
    // host): none of it is kept, and none is used.
    QTest::newRow("password holding @")
        << "postgresql://ann:p@ss-Leak99@host/db" << true << "postgresql://ann@host/db"
        << "";
    QTest::newRow("password holding /")
        << "postgresql://ann:pa/ss@host/db" << true << "postgresql://ann@host/db"
        << "";
    QTest::newRow("encoded parameter name") << "postgresql://ann@host/db?pass%77ord=s3cret&sslmode=require"
                                            << true << "postgresql://ann@host/db?sslmode=require"
                                            << "s3cret";
    QTest::newRow("unterminated keyword value") << "host=db password='s3 cret user=ann" << true << "host=db"
                                                << "";
    QTest::newRow("service") << "service=team" << true << "service=team"
                             << "";
    QTest::newRow("keywords with password")
        << "host=db dbname=strativa password='p w' user=ann" << true << "host=db dbname=strativa user=ann"
        << "p w";
}

void ServerDatabaseTest::locationsKeepNoPassword()
{
    QFETCH(QString, location);
    QFETCH(bool, server);
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QCOMPARE(isServerLocation(location), server);
    QCOMPARE(locationWithoutPassword(location), stored);
    QCOMPARE(passwordOfLocation(location), password);
    Database db;
    db.setPath(location);
    QCOMPARE(db.path(), stored);
    QCOMPARE(db.password(), password);
}

void ServerDatabaseTest::opensTheSchemaWithEveryTable()
{
    test::TestEnvironment env;
    Database db;
    db.setPath(env.database(test::Engine::PostgreSQL));
    db.open();
    QVERIFY(db.isServer());
    for (const QString& table : Database::copiedTables())
        QCOMPARE(db.tableName(table.toLower()), table);
    QCOMPARE(db.columnName("adsorption", "referenceid"), QString("ReferenceId"));
    QSqlQuery query(db.connection());
    QVERIFY(query.exec("SELECT Version FROM StrativaSchema"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), kSchemaVersion);
    db.close();

    // A server database without the tables is no Strativa database.
    Database bare(QStringLiteral("bare"));
    bare.setPath(env.emptyServerDatabase());
    try {
        bare.open();
        QFAIL("open succeeded");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains("is not a Strativa database"), qPrintable(e.message()));
    }
    QVERIFY(!bare.isConnected());
}

void ServerDatabaseTest::missingPasswordNamesPgpass()
{
    test::TestEnvironment env;
    const QString location = withDatabaseUser(env.database(test::Engine::PostgreSQL), "strativa_pw");
    qputenv("PGPASSFILE", env.filePath("no-such-pgpass").toUtf8());
    Database db;
    db.setPath(location);
    try {
        db.open();
        QFAIL("open succeeded");
    } catch (const PasswordRequired& e) {
        QVERIFY2(e.message().contains(".pgpass"), qPrintable(e.message()));
    }
    // A wrong password gives the server's refusal, and shows no password.
    Database wrong(QStringLiteral("wrong"));
    wrong.setPath(location + " password='wrong-one'");
    try {
        wrong.open();
        QFAIL("open succeeded");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains("password authentication failed"), qPrintable(e.message()));
        QVERIFY(!e.message().contains("wrong-one"));
    }
    qunsetenv("PGPASSFILE");
}

void ServerDatabaseTest::passwordFromPgpassOrLocation()
{
    test::TestEnvironment env;
    const QString location = env.database(test::Engine::PostgreSQL);
    runOn(location, "GRANT SELECT ON ALL TABLES IN SCHEMA public TO strativa_pw");
    const QString asUser = withDatabaseUser(location, "strativa_pw");

    // Written in the location: used for the session, kept out of the path.
    Database direct;
    direct.setPath(withDatabaseUser(location, "strativa_pw", "secret"));
    direct.open();
    QVERIFY(direct.isConnected());
    QVERIFY(!direct.path().contains("secret"));
    direct.close();

    // Found by libpq in the password file.
    const QString pgpass = env.filePath("pgpass");
    QFile file(pgpass);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("*:*:*:strativa_pw:secret\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", pgpass.toUtf8());
    Database viaFile(QStringLiteral("viafile"));
    viaFile.setPath(asUser);
    viaFile.open();
    QVERIFY(viaFile.isConnected());
    QCOMPARE(LookupCode(viaFile, "Material", "nothing", "MATERIAL"), -1);
    qunsetenv("PGPASSFILE");
}

void ServerDatabaseTest::newSchemaRefusesADatabaseWithTables()
{
    test::TestEnvironment env;
    const QString location = env.emptyServerDatabase();
    runOn(location, "CREATE TABLE Survey (Id INTEGER)");
    try {
        createServerSchema(location);
        QFAIL("the schema was created");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains("already holds tables; nothing was changed"), qPrintable(e.message()));
    }
    QSqlDatabase db = openServerConnection("strativa-test-check", location, QString());
    QCOMPARE(db.tables(), QStringList{"survey"});
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("strativa-test-check");

    // An empty one gets the tables.
    const QString empty = env.emptyServerDatabase();
    createServerSchema(empty);
    Database made;
    made.setPath(empty);
    made.open();
    QVERIFY(isDatabaseEmpty(made));
}

void ServerDatabaseTest::namesAreUniqueRegardlessOfCase()
{
    test::TestEnvironment env;
    Database db;
    db.setPath(env.database(test::Engine::PostgreSQL));
    // The name's folded key decides, as on a file.
    ExecuteSql(db, "INSERT INTO MATERIAL (Cod_Material, Material, NameKey) VALUES (?, ?, ?)",
               {NextId(db, "Cod_Material", "MATERIAL"), "Fine Sand", nameKeyOf(QStringLiteral("Fine Sand"))});
    QVERIFY_THROWS_EXCEPTION(
        Error, ExecuteSql(db, "INSERT INTO MATERIAL (Cod_Material, Material, NameKey) VALUES (?, ?, ?)",
                          {NextId(db, "Cod_Material", "MATERIAL"), "FINE SAND",
                           nameKeyOf(QStringLiteral("FINE SAND"))}));
    QVERIFY(RecordExists(db, "Material", "fine sand", "MATERIAL"));
    // Prefix searches ignore letter case as on a file.
    QSqlQuery query(db.connection());
    QVERIFY(query.prepare("SELECT Material FROM MATERIAL WHERE Material LIKE ? ESCAPE '\\'"));
    query.addBindValue("fine%");
    QVERIFY(query.exec());
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("Fine Sand"));
}

void ServerDatabaseTest::copyRoundTripKeepsEveryRow()
{
    test::TestEnvironment env;
    Database file(QStringLiteral("file"));
    file.setPath(env.copyTemplate("full.sqlite", true));
    file.open();
    // A few values that are easy to lose: nulls, apostrophes, long decimals, line breaks.
    ExecuteSql(file, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)",
               {90001, "O'Brien's \"till\""});
    ExecuteSql(file, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (?, ?, ?)",
               {90001, "Line one\nLine two", QVariant()});
    ExecuteSql(
        file,
        "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, Unit, "
        "Comments) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {90001, 90001, 90001, "HC", 0.1 + 0.2, "m/s", QVariant()});
    const QStringList original = dump(file);
    QVERIFY(original.size() > 100);

    const QString serverLocation = env.emptyServerDatabase();
    createServerSchema(serverLocation);
    Database server(QStringLiteral("server"));
    server.setPath(serverLocation + " password='never-written'");
    server.open();
    copyDatabase(file, server, false);
    QCOMPARE(dump(server), original);
    // The copy keeps keys, and new keys come after them.
    QCOMPARE(NextId(server, "Cod_Material", "MATERIAL"), 90002);

    Database back(QStringLiteral("back"));
    back.setPath(env.copyTemplate("back.sqlite"));
    back.open();
    copyDatabase(server, back, false);
    QCOMPARE(dump(back), original);
    file.close();
    back.close();
    for (const QString& name : QDir(env.dir()).entryList(QDir::Files)) {
        QFile written(env.filePath(name));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY2(!written.readAll().contains("never-written"), qPrintable(name));
    }
}

void ServerDatabaseTest::copyRefusesATargetWithRowsUnlessReplacing()
{
    test::TestEnvironment env;
    Database source(QStringLiteral("source"));
    source.setPath(env.copyTemplate("source.sqlite"));
    ExecuteSql(source, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand')");
    Database target(QStringLiteral("target"));
    target.setPath(env.database(test::Engine::PostgreSQL, true));
    const int before = dump(target).size();
    QVERIFY_THROWS_EXCEPTION(Error, copyDatabase(source, target, false));
    QCOMPARE(dump(target).size(), before);
    copyDatabase(source, target, true);
    QCOMPARE(dump(target), dump(source));
}

// A server's rows come back into a file many to a statement, with the plain indexes built after
// them: row counts around the batch size, and values that are easy to lose on the way.
void ServerDatabaseTest::copyBackToAFileKeepsOddValues_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one row") << 1;
    QTest::newRow("one batch less one") << 63;
    QTest::newRow("one batch") << 64;
    QTest::newRow("one batch and one") << 65;
    QTest::newRow("two batches and some") << 150;
}

void ServerDatabaseTest::copyBackToAFileKeepsOddValues()
{
    QFETCH(int, rows);
    test::TestEnvironment env;
    Database file(QStringLiteral("file"));
    file.setPath(env.copyTemplate("odd.sqlite"));
    ExecuteSql(file, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical, CAS) VALUES (?, ?, ?)",
               {7, QString::fromUtf8("1,4-Dioxan (Ölçüm — 測定 🌍)"), QVariant()});
    ExecuteSql(file, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical, CAS) VALUES (?, ?, ?)",
               {2000000000, "Benzene", "71-43-2"});
    ExecuteSql(file, "INSERT INTO REFERENCE (ReferenceID, Reference) VALUES (?, ?)",
               {3, QString(20000, QLatin1Char('r')) + QString::fromUtf8(" – ende")});
    const QList<QVariant> numbers{std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::infinity(),
                                  0.1 + 0.2,
                                  QVariant(),
                                  -1e-300};
    const QList<QVariant> texts{QVariant(),
                                QString(),
                                QString::fromUtf8("naïve ∂ 😀"),
                                "tab\\there\\nback\\\\slash",
                                "line\nbreak\ttab",
                                QString(70000, QLatin1Char('x')),
                                "O'Brien \"quoted\""};
    for (int i = 0; i < rows; ++i) {
        ExecuteSql(file,
                   "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                   "BestEstimateUnit, Comments) VALUES (?, ?, ?, ?, ?, ?)",
                   {i == rows - 1 ? 2000000000 : i + 1, i % 2 ? 7 : 2000000000,
                    i % 3 ? QVariant(3) : QVariant(), numbers[i % numbers.size()],
                    texts[(i + 1) % texts.size()], texts[i % texts.size()]});
    }
    const QStringList original = dump(file);

    const QString serverLocation = env.emptyServerDatabase();
    createServerSchema(serverLocation);
    Database server(QStringLiteral("server"));
    server.setPath(serverLocation);
    copyDatabase(file, server, false);

    Database back(QStringLiteral("back"));
    back.setPath(env.copyTemplate("back.sqlite"));
    const QStringList indexes = indexesOf(back);
    copyDatabase(server, back, false);
    QCOMPARE(dump(back), original);
    QCOMPARE(indexesOf(back), indexes);
    QSqlQuery check(back.connection());
    QVERIFY(check.exec("PRAGMA integrity_check") && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    // The rebuilt indexes find the rows.
    QVERIFY(check.exec("SELECT COUNT(*) FROM HalfLife INDEXED BY HalfLife_ChemicalId WHERE ChemicalId = 7"));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toInt(), rows / 2);
}

// A row the file refuses (here one naming a chemical the server lost) ends the copy with nothing
// written; the indexes dropped for the rows are back.
void ServerDatabaseTest::failedCopyToAFileKeepsItsIndexes()
{
    test::TestEnvironment env;
    const QString location = env.emptyServerDatabase();
    createServerSchema(location);
    runOn(location, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')");
    runOn(location, "INSERT INTO HalfLife (HalfLifeID, ChemicalId, BestEstimateParameterValue) "
                    "SELECT n, 1, n FROM generate_series(1, 200) AS n");
    runOn(location, "ALTER TABLE HalfLife DROP CONSTRAINT halflife_chemicalid_fkey");
    runOn(location, "INSERT INTO HalfLife (HalfLifeID, ChemicalId) VALUES (201, 999)");
    Database server(QStringLiteral("server"));
    server.setPath(location);
    Database target(QStringLiteral("target"));
    target.setPath(env.copyTemplate("target.sqlite"));
    const QStringList indexes = indexesOf(target);
    const QStringList empty = dump(target);
    QVERIFY_THROWS_EXCEPTION(Error, copyDatabase(server, target, false));
    QCOMPARE(indexesOf(target), indexes);
    QCOMPARE(dump(target), empty);
}

void ServerDatabaseTest::concurrentInsertsNeverClash()
{
    test::TestEnvironment env;
    const QString location = env.database(test::Engine::PostgreSQL);
    QList<QProcess*> processes;
    for (int i = 0; i < 10; ++i) {
        auto* process = new QProcess(this);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {"--insert-materials", location, QString::number(i), "1000"});
        processes << process;
    }
    for (QProcess* process : processes) {
        QVERIFY(process->waitForFinished(300000));
        QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                 process->readAll().constData());
        delete process;
    }
    Database db;
    db.setPath(location);
    QSqlQuery query(db.connection());
    QVERIFY(query.exec("SELECT COUNT(*), COUNT(DISTINCT Cod_Material) FROM MATERIAL"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 10000);
    QCOMPARE(query.value(1).toInt(), 10000);
}

void ServerDatabaseTest::readerBrowsesAndAveragesButCannotWrite()
{
    test::TestEnvironment env;
    const QString location = env.database(test::Engine::PostgreSQL, true);
    runOn(location, "GRANT SELECT ON ALL TABLES IN SCHEMA public TO strativa_reader");
    Database owner(QStringLiteral("owner"));
    owner.setPath(location);
    owner.open();
    QVERIFY(!owner.isReadOnly());

    Database reader;
    reader.setPath(withDatabaseUser(location, "strativa_reader"));
    reader.open();
    QVERIFY(reader.isReadOnly());
    Dataset rows(reader);
    rows.setSql({"SELECT HalfLifeID, BestEstimateParameterValue AS Valor, BestEstimateUnit FROM HalfLife",
                 "WHERE ChemicalId = 1"});
    rows.setUpdateTable("HalfLife", "HalfLifeID");
    rows.setFieldAlias("Valor", "BestEstimateParameterValue");
    rows.open();
    QVERIFY(!rows.isEmpty());
    const AverageResult mean = AverageArithmetic(reader, "BestEstimateParameterValue", "HalfLife",
                                                 "BestEstimateUnit", "Days", "WHERE ChemicalId = 1");
    QVERIFY(mean.used > 0);

    const QString refusal = "You have no right to change this database. ";
    try {
        ExecuteSql(reader, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)", {99999, "Loam"});
        QFAIL("the reader wrote a row");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(refusal) && e.message().contains("permission denied"),
                 qPrintable(e.message()));
    }
    rows.edit();
    rows.setValue("Valor", 1.5);
    try {
        rows.post();
        QFAIL("the reader saved a row");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(refusal), qPrintable(e.message()));
    }
    QCOMPARE(rows.state(), Dataset::State::Edit); // what was typed stays in the form
}

void ServerDatabaseTest::lostConnectionFailsOnceThenReconnects()
{
    test::TestEnvironment env;
    const QString location = env.database(test::Engine::PostgreSQL);
    Database db;
    db.setPath(location);
    ExecuteSql(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')");
    Dataset ds(db);
    ds.setSql({"SELECT Cod_Chemical, Chemical FROM CHEMICAL"});
    ds.setUpdateTable("CHEMICAL", "Cod_Chemical");
    ds.open();
    ds.edit();
    ds.setValue("Chemical", "Benzene (typed)");

    // The server ends this client's session, as a restart or a network failure would.
    runOn(location,
          "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'Strativa' "
          "AND datname = current_database() AND pid <> pg_backend_pid()");
    QVERIFY_THROWS_EXCEPTION(Error, ds.post());
    // What was typed stays; the next action connects again and stores it.
    QCOMPARE(ds.state(), Dataset::State::Edit);
    QCOMPARE(ds.value("Chemical").toString(), QString("Benzene (typed)"));
    ds.post();
    QVERIFY(RecordExists(db, "Chemical", "Benzene (typed)", "CHEMICAL"));
}

void ServerDatabaseTest::secondEditorIsRefused_data()
{
    QTest::addColumn<test::Engine>("engine");
    QTest::addColumn<bool>("deleteFirst");
    for (const auto& [name, engine] : test::engines()) {
        QTest::newRow(name + " changed") << engine << false;
        QTest::newRow(name + " deleted") << engine << true;
    }
}

void ServerDatabaseTest::secondEditorIsRefused()
{
    QFETCH(test::Engine, engine);
    QFETCH(bool, deleteFirst);
    test::TestEnvironment env;
    const QString location = env.database(engine);
    Database first(QStringLiteral("first"));
    first.setPath(location);
    ExecuteSql(first, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')");
    ExecuteSql(first, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Howard 1991', 'HL')");
    ExecuteSql(first,
               "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
               "BestEstimateUnit, Comments) VALUES (1, 1, 1, 10, 'Days', NULL), (2, 1, 1, 3, 'Years', 'x')");
    Database second(QStringLiteral("second"));
    second.setPath(location);

    const auto open = [](Dataset& ds) {
        ds.setSql({"SELECT HalfLifeID, BestEstimateParameterValue AS Valor, BestEstimateUnit, Comments",
                   "FROM HalfLife", "WHERE ChemicalId = 1", "ORDER BY HalfLifeID"});
        ds.setUpdateTable("HalfLife", "HalfLifeID");
        ds.setFieldAlias("Valor", "BestEstimateParameterValue");
        ds.open();
    };
    Dataset mine(first);
    Dataset theirs(second);
    open(mine);
    open(theirs);

    if (deleteFirst) {
        mine.remove();
    } else {
        mine.edit();
        mine.setValue("Valor", 12.5);
        mine.post();
    }
    theirs.edit();
    theirs.setValue("Comments", "overwrites?");
    try {
        theirs.post();
        QFAIL("the second save was stored");
    } catch (const Error& e) {
        QCOMPARE(e.message(), rowChangedMessage());
    }
    // The refused window shows the stored rows; nothing of its change was stored or re-created.
    QCOMPARE(theirs.state(), Dataset::State::Browse);
    QCOMPARE(theirs.rowCount(), deleteFirst ? 1 : 2);
    QSqlQuery query(first.connection());
    QVERIFY(query.exec("SELECT COUNT(*) FROM HalfLife WHERE Comments = 'overwrites?'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    query.finish(); // a file keeps a read lock while a result is pending
    if (!deleteFirst) {
        QCOMPARE(theirs.value("Valor").toDouble(), 12.5);
        // An unchanged row still saves.
        theirs.edit();
        theirs.setValue("Comments", "second try");
        theirs.post();
        mine.refresh();
        QCOMPARE(mine.value("Comments").toString(), QString("second try"));
    } else {
        QVERIFY(!RecordExists(first, "HalfLifeID", 1, "HalfLife"));
    }
}

// As a child process: inserts rows into MATERIAL as the windows do (a key from NextId, then a post).
static int insertMaterials(const QString& location, const QString& tag, int count)
{
    try {
        Database db;
        db.setPath(location);
        Dataset ds(db);
        ds.setSql({"SELECT Cod_Material, Material FROM MATERIAL WHERE Cod_Material = -1"});
        ds.setUpdateTable("MATERIAL", "Cod_Material");
        ds.open();
        for (int i = 0; i < count; ++i) {
            ds.append();
            ds.setValue("Cod_Material", NextId(db, "Cod_Material", "MATERIAL"));
            ds.setValue("Material", QStringLiteral("Material %1-%2").arg(tag).arg(i));
            ds.post();
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == "--insert-materials")
        return insertMaterials(args.at(2), args.at(3), args.at(4).toInt());
    ServerDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_serverdatabase.moc"
