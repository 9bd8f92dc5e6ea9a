#include "Error.h"
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseLocation.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/SchemaUpgrade.h"
#include "data/SchemaVersion.h"
#include "data/ServerDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace strativa;

namespace {

void runRaw(const QString& location, const QStringList& statements)
{
    const QString failure = test::runStatements(location, statements);
    if (!failure.isEmpty())
        throw Error(failure);
}

QString fixture(const QString& name)
{
    QFile file(
        QDir(test::TestEnvironment::sourceDir()).filePath(QStringLiteral("tests/data/fixtures/") + name));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read ") + file.fileName());
    return QString::fromUtf8(file.readAll());
}

// An empty database as the given version of the program made it, on the engine, filled with rows.
QString olderDatabase(test::TestEnvironment& env, test::Engine engine, int version, const QStringList& rows)
{
    QString location;
    QStringList statements;
    if (engine == test::Engine::SQLite) {
        location = env.filePath(QStringLiteral("site.sqlite"));
        statements = schemaStatements(fixture(QStringLiteral("schema-v%1.sql").arg(version)));
        statements << QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId)
                   << QStringLiteral("PRAGMA user_version = %1").arg(version);
    } else {
        location = env.emptyServerDatabase();
        statements = schemaStatements(fixture(QStringLiteral("schema-v%1-postgresql.sql").arg(version)));
    }
    runRaw(location, statements + rows);
    return location;
}

// A database as version 1 of the program made it, on the engine, with rows in it: chemicals whose
// Chemical Properties rows agree on a CAS number, disagree, give an invalid one, or share one.
QString versionOneDatabase(test::TestEnvironment& env, test::Engine engine)
{
    return olderDatabase(
        env, engine, 1,
        {QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Coarse sand')"),
         QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), "
                        "(2, 'Lead'), (3, 'Toluene'), (4, 'Xylene'), (5, 'Xylenes')"),
         QStringLiteral("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES "
                        "(7, 'Freeze, R.A. & Cherry, J.A. (1979) Groundwater.', 'TB')"),
         QStringLiteral("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, "
                        "BestEstimate, Unit, Comments) VALUES (3, 1, 7, 'HC', 45, 'm/d', 'upper end')"),
         QStringLiteral("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, "
                        "BestEstimateParameterValue, BestEstimateUnit) VALUES (4, 1, 7, 2, 'Days')"),
         QStringLiteral("INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS) VALUES "
                        "(1, 1, ' 71-43-2 '), (2, 1, '71-43-2'), (3, 2, '7439-92-1'), "
                        "(4, 2, '7439-92-2'), (5, 3, '108-88-4'), (6, 4, '1330-20-7'), "
                        "(7, 5, '1330-20-7')"),
         QStringLiteral("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (7, 1)")});
}

// A database of version 2 whose names the engine took as different but the program's folding
// makes one (the server's lower() keeps a final sigma), with a synonym and a value row each.
QString versionTwoDatabaseWithFoldingPairs(test::TestEnvironment& env, test::Engine engine)
{
    return olderDatabase(
        env, engine, 2,
        {QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Coarse sand'), "
                        "(2, 'ΆΜΜΟΣ'), (3, 'άμμος')"),
         QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (4, 'οδος'), (2, 'ΟΔΟΣ'), "
                        "(3, 'Benzene')"),
         QStringLiteral("INSERT INTO ChemicalSynonym (ChemicalSynonymID, ChemicalId, Synonym) VALUES "
                        "(1, 2, 'ΛΟΦΟΣ'), (2, 4, 'λοφος'), (3, 3, 'Benzol')"),
         QStringLiteral(
             "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (7, 'ΟΔΟΣ (1990)', 'TB'), "
             "(8, 'οδος (1990)', 'TB')"),
         QStringLiteral("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, "
                        "BestEstimateParameterValue, BestEstimateUnit) VALUES (1, 2, 7, 2, 'Days'), "
                        "(2, 4, 8, 3, 'Days')")});
}

// The tables, columns and indexes of a database, as one comparable text per table.
QStringList layoutOf(Database& db)
{
    QStringList layout;
    QSqlQuery query(db.connection());
    for (const QString& table : Database::copiedTables()) {
        const QString stored = db.requireTable(table);
        const QSqlRecord record = db.connection().record(db.isServer() ? stored.toLower() : stored);
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i).toLower();
        layout << table + QStringLiteral(": ") + columns.join(QStringLiteral(", "));
    }
    const QString indexes =
        db.isServer()
            ? QStringLiteral("SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema() "
                             "UNION ALL SELECT 'trigger ' || lower(tgname) FROM pg_trigger "
                             "WHERE NOT tgisinternal")
            : QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index' "
                             "AND name NOT LIKE 'sqlite_autoindex%'");
    if (!query.exec(indexes))
        throw Error(query.lastError().text());
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    names.sort();
    layout << QStringLiteral("indexes: ") + names.join(QStringLiteral(", "));
    return layout;
}

QVariant valueOf(Database& db, const QString& sql)
{
    QSqlQuery query(db.connection());
    if (!query.exec(sql) || !query.next())
        throw Error(sql + QStringLiteral(": ") + query.lastError().text());
    return query.value(0);
}

QString withDatabaseUser(const QString& location, const QString& user)
{
    QString text = location;
    text.replace(QRegularExpression(QStringLiteral("user='[^']*'")), QStringLiteral("user='%1'").arg(user));
    return text;
}

} // namespace

class SchemaUpgradeTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void versionOneIsUpgradedWithEveryRowKept();
    void upgradedSchemaIsTheNewSchema_data();
    void upgradedSchemaIsTheNewSchema();
    void namesThatFoldAlikeAreKeptAndNamed();
    void newerServerDatabaseIsReadOnly();
    void roleThatMayNotAlterWorksReadOnly();
};

void SchemaUpgradeTest::versionOneIsUpgradedWithEveryRowKept()
{
    test::TestEnvironment env;
    const QString location = versionOneDatabase(env, test::currentEngine());
    Database db;
    db.setPath(location);
    db.open();
    QVERIFY(!db.isReadOnly());
    QCOMPARE(schemaVersionOf(db), 3);

    const QString notice = db.takeOpenNotice();
    QVERIFY2(notice.contains(QStringLiteral("was upgraded to schema version 3")), qPrintable(notice));
    const QString notes = QStringLiteral(
        "\n\nLead: its Chemical Properties rows give different CAS numbers (7439-92-1, 7439-92-2); "
        "none was taken.\n"
        "Toluene: its Chemical Properties rows give 108-88-4, which is not a valid CAS number; it "
        "was not taken.\n"
        "Xylene, Xylenes: the CAS number 1330-20-7 of the Chemical Properties rows belongs to more "
        "than one chemical; it was not taken.");
    QVERIFY2(notice.endsWith(notes), qPrintable(notice));

    // Every row and key as it was; the new fields empty.
    const QList<QPair<QString, int>> counts{
        {"MATERIAL", 1},      {"CHEMICAL", 5},        {"REFERENCE", 1},
        {"SoilParameter", 1}, {"HalfLife", 1},        {"PriorityPollutants", 7},
        {"EPA_REF", 1},       {"ChemicalSynonym", 0}, {"ParameterSet", 0}};
    for (const auto& [table, count] : counts)
        QCOMPARE(test::countRows(db.connection(), table), count);
    QCOMPARE(valueOf(db, "SELECT BestEstimate FROM SoilParameter WHERE SoilParameterID = 3").toDouble(),
             45.0);
    QCOMPARE(valueOf(db, "SELECT COUNT(*) FROM SoilParameter WHERE Kind IS NULL AND Qualifier IS NULL "
                         "AND Origin IS NULL AND Condition IS NULL")
                 .toInt(),
             1);
    QCOMPARE(valueOf(db, "SELECT COUNT(*) FROM REFERENCE WHERE Doi IS NULL AND Title IS NULL").toInt(), 1);
    // The one CAS number its rows agree on, trimmed; none for the others.
    QCOMPARE(valueOf(db, "SELECT CAS FROM CHEMICAL WHERE Cod_Chemical = 1").toString(),
             QStringLiteral("71-43-2"));
    QCOMPARE(valueOf(db, "SELECT COUNT(*) FROM CHEMICAL WHERE CAS IS NULL").toInt(), 4);
    // Every name has its key, and a name is found by it in any letter case.
    QCOMPARE(valueOf(db, "SELECT NameKey FROM CHEMICAL WHERE Cod_Chemical = 5").toString(),
             QStringLiteral("xylenes"));
    QCOMPARE(valueOf(db, "SELECT NameKey FROM REFERENCE WHERE ReferenceID = 7").toString(),
             QStringLiteral("freeze, r.a. & cherry, j.a. (1979) groundwater."));
    QCOMPARE(
        LookupCode(db, QStringLiteral("Material"), QStringLiteral("COARSE SAND"), QStringLiteral("MATERIAL")),
        1);

    if (!db.isServer()) {
        const QString backup = QFileInfo(location).dir().filePath(QStringLiteral("site-backup-v1.sqlite"));
        QVERIFY2(notice.contains(QDir::toNativeSeparators(backup)), qPrintable(notice));
        QVERIFY(QFileInfo::exists(backup));
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup-read"));
        raw.setDatabaseName(backup);
        QVERIFY(raw.open());
        {
            QSqlQuery query(raw);
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
            QCOMPARE(query.value(0).toInt(), 1);
            QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM PriorityPollutants")) && query.next());
            QCOMPARE(query.value(0).toInt(), 7);
        }
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("backup-read"));
    }

    // Opened again: nothing more to do, nothing to say.
    db.close();
    db.open();
    QCOMPARE(db.takeOpenNotice(), QString());
}

void SchemaUpgradeTest::upgradedSchemaIsTheNewSchema_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("from version 1") << 1;
    QTest::newRow("from version 2") << 2;
}

void SchemaUpgradeTest::upgradedSchemaIsTheNewSchema()
{
    QFETCH(int, version);
    test::TestEnvironment env;
    Database upgraded(QStringLiteral("upgraded"));
    upgraded.setPath(version == 1 ? versionOneDatabase(env, test::currentEngine())
                                  : versionTwoDatabaseWithFoldingPairs(env, test::currentEngine()));
    upgraded.open();
    QCOMPARE(schemaVersionOf(upgraded), kSchemaVersion);
    Database fresh(QStringLiteral("fresh"));
    fresh.setPath(env.database(test::currentEngine()));
    fresh.open();
    QCOMPARE(layoutOf(upgraded), layoutOf(fresh));
}

void SchemaUpgradeTest::namesThatFoldAlikeAreKeptAndNamed()
{
    test::TestEnvironment env;
    const QString location = versionTwoDatabaseWithFoldingPairs(env, test::currentEngine());
    Database db;
    db.setPath(location);
    db.open();
    QVERIFY(!db.isReadOnly());
    QCOMPARE(schemaVersionOf(db), 3);
    const QString notice = db.takeOpenNotice();
    // Each pair named, the earlier row (by key) the one a search by the name finds.
    const QStringList notes{
        QStringLiteral("The materials \"ΆΜΜΟΣ\" and \"άμμος\" have the same name regardless of letter case: "
                       "a search by that name finds \"ΆΜΜΟΣ\"; rename \"άμμος\" to find it by its name."),
        QStringLiteral("The chemicals \"ΟΔΟΣ\" and \"οδος\" have the same name regardless of letter case: "
                       "a search by that name finds \"ΟΔΟΣ\"; rename \"οδος\" to find it by its name."),
        QStringLiteral(
            "The chemical synonyms \"ΛΟΦΟΣ\" and \"λοφος\" have the same name regardless of letter "
            "case: a search by that name finds \"ΛΟΦΟΣ\"; rename \"λοφος\" to find it by its name.")};
    QVERIFY2(notice.endsWith(QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'))), qPrintable(notice));

    // Nothing lost: every row and its values as they were.
    QCOMPARE(test::countRows(db.connection(), QStringLiteral("MATERIAL")), 3);
    QCOMPARE(test::countRows(db.connection(), QStringLiteral("CHEMICAL")), 3);
    QCOMPARE(test::countRows(db.connection(), QStringLiteral("ChemicalSynonym")), 3);
    QCOMPARE(test::countRows(db.connection(), QStringLiteral("HalfLife")), 2);
    QCOMPARE(valueOf(db, "SELECT Chemical FROM CHEMICAL WHERE Cod_Chemical = 4").toString(),
             QStringLiteral("οδος"));
    // References may share a citation: both keep the folded one.
    QCOMPARE(valueOf(db, "SELECT COUNT(*) FROM REFERENCE WHERE NameKey = 'οδοσ (1990)'").toInt(), 2);
    for (const QString& typed : {QStringLiteral("οδος"), QStringLiteral("ΟΔΟΣ"), QStringLiteral("οδοσ")})
        QCOMPARE(LookupCode(db, QStringLiteral("Chemical"), typed, QStringLiteral("CHEMICAL")), 2);
    QCOMPARE(
        LookupCode(db, QStringLiteral("Chemical"), QStringLiteral("BENZENE"), QStringLiteral("CHEMICAL")), 3);

    // The later row is saved with another letter case (keeping a key of its own), and is found by
    // its name once renamed.
    Dataset editor(db);
    editor.setSql({QStringLiteral("SELECT Cod_Chemical, Chemical as Description FROM CHEMICAL"),
                   QStringLiteral(" WHERE Cod_Chemical = 4")});
    editor.setUpdateTable(QStringLiteral("CHEMICAL"), QStringLiteral("Cod_Chemical"));
    editor.setFieldAlias(QStringLiteral("Description"), QStringLiteral("Chemical"));
    editor.open();
    editor.edit();
    editor.setValue(QStringLiteral("Description"), QStringLiteral("Οδος"));
    editor.post();
    QCOMPARE(LookupCode(db, QStringLiteral("Chemical"), QStringLiteral("οδος"), QStringLiteral("CHEMICAL")),
             2);
    editor.edit();
    editor.setValue(QStringLiteral("Description"), QStringLiteral("Οδός Β"));
    editor.post();
    QCOMPARE(LookupCode(db, QStringLiteral("Chemical"), QStringLiteral("ΟΔΌΣ β"), QStringLiteral("CHEMICAL")),
             4);
}

void SchemaUpgradeTest::newerServerDatabaseIsReadOnly()
{
    SERVER_ONLY("a newer file is covered with the file's header");
    test::TestEnvironment env;
    const QString location = env.database(test::Engine::PostgreSQL);
    runRaw(location, {QStringLiteral("UPDATE StrativaSchema SET Version = 4")});
    Database db;
    db.setPath(location);
    db.open();
    QVERIFY(db.isReadOnly());
    QCOMPARE(db.takeOpenNotice(),
             QStringLiteral("The database %1 was made by a newer version of Strativa (schema version 4; this "
                            "version knows up to 3). It is opened read-only: nothing can be changed in it "
                            "until Strativa is updated.")
                 .arg(db.path()));
    QSqlQuery insert(db.connection());
    QVERIFY(!insert.exec(QStringLiteral("INSERT INTO MATERIAL (Material) VALUES ('Loam')")));
    QVERIFY2(insert.lastError().text().contains(QStringLiteral("read-only")),
             qPrintable(insert.lastError().text()));
    QCOMPARE(valueOf(db, "SELECT MAX(Version) FROM StrativaSchema").toInt(), 4);
}

void SchemaUpgradeTest::roleThatMayNotAlterWorksReadOnly()
{
    SERVER_ONLY("a file has no roles");
    test::TestEnvironment env;
    const QString location = versionOneDatabase(env, test::Engine::PostgreSQL);
    // An editor: may write every row, but the tables belong to another role.
    runRaw(location, {QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public "
                                     "TO strativa_reader")});
    {
        Database editor(QStringLiteral("editor"));
        editor.setPath(withDatabaseUser(location, QStringLiteral("strativa_reader")));
        editor.open();
        QVERIFY(editor.isReadOnly());
        QCOMPARE(
            editor.takeOpenNotice(),
            QStringLiteral("The database %1 has schema version 1; this version of Strativa needs version 3. "
                           "Only a role that may change its tables (such as their owner) can upgrade it, by "
                           "opening it once. Until then it is opened read-only.")
                .arg(editor.path()));
        QCOMPARE(schemaVersionOf(editor), 1);
        QCOMPARE(test::countRows(editor.connection(), QStringLiteral("CHEMICAL")), 5);
    }
    Database owner(QStringLiteral("owner"));
    owner.setPath(location);
    owner.open();
    QVERIFY(!owner.isReadOnly());
    QCOMPARE(schemaVersionOf(owner), 3);
}

QTEST_GUILESS_MAIN(SchemaUpgradeTest)
#include "tst_schemaupgrade.moc"
