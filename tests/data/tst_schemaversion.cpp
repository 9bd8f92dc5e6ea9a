#include "Error.h"
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"
#include "data/SchemaVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace strativa;

namespace {

// The two numbers as the SQLite header holds them (big-endian at offsets 60 and 68), read from
// the file itself rather than through the engine.
struct Header {
    quint32 userVersion = 0;
    quint32 applicationId = 0;
};

Header headerOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(72);
    if (bytes.size() < 72)
        return {};
    const auto be32 = [&bytes](int offset) {
        return quint32(quint8(bytes[offset])) << 24 | quint32(quint8(bytes[offset + 1])) << 16 |
               quint32(quint8(bytes[offset + 2])) << 8 | quint32(quint8(bytes[offset + 3]));
    };
    return {be32(60), be32(68)};
}

int materialCount(Database& db)
{
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM MATERIAL")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace

class SchemaVersionTest final : public QObject {
    Q_OBJECT
private slots:
    void newDatabasesAreStamped_data();
    void newDatabasesAreStamped();
    void schemaThatFailsLeavesNoFile();
    void newerVersionIsOpenedReadOnly();
    void olderVersionIsUpgradedWithABackupBeside();
    void backupNeverReplacesAFile();
    void otherApplicationsFilesAreRefused();
};

void SchemaVersionTest::newDatabasesAreStamped_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("empty template") << QStringLiteral("dbgwempty.dll");
    QTest::newRow("full template") << QStringLiteral("dbgwfull.dll");
    QTest::newRow("made from the schema") << QString();
}

void SchemaVersionTest::newDatabasesAreStamped()
{
    QFETCH(QString, source);
    test::TestEnvironment env;
    QString path;
    if (source.isEmpty()) {
        path = env.filePath(QStringLiteral("fresh.sqlite"));
        QFile schema(
            QDir(test::TestEnvironment::sourceDir()).filePath(QStringLiteral("src/data/schema.sql")));
        QVERIFY2(schema.open(QIODevice::ReadOnly), qPrintable(schema.fileName()));
        Database::createFromSchema(path, QString::fromUtf8(schema.readAll()));
    } else {
        path = QDir(test::TestEnvironment::templateDir()).filePath(source);
    }
    const Header header = headerOf(path);
    QCOMPARE(header.applicationId, quint32(kApplicationId));
    QCOMPARE(header.userVersion, quint32(kSchemaVersion));
    // "STRV" in the file, where a file-type sniffer looks for it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(72).mid(68, 4), QByteArray("STRV"));
}

// A statement the engine refuses ends the making: the engine's words, no file left behind, and the
// next database is made as if nothing had happened.
void SchemaVersionTest::schemaThatFailsLeavesNoFile()
{
    test::TestEnvironment env;
    const QString path = env.filePath(QStringLiteral("broken.sqlite"));
    QString message;
    try {
        Database::createFromSchema(path, QStringLiteral("-- two tables\nCREATE TABLE A (X INTEGER);\n"
                                                        "CREATE TABLE A (Y INTEGER);\n"));
    } catch (const Error& e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("already exists")), qPrintable(message));
    QVERIFY(!QFileInfo::exists(path));

    Database::createFromSchema(path, QStringLiteral("CREATE TABLE MATERIAL (Cod_Material INTEGER);"));
    QCOMPARE(headerOf(path).userVersion, quint32(kSchemaVersion));
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("strativa-create")));
}

void SchemaVersionTest::newerVersionIsOpenedReadOnly()
{
    test::TestEnvironment env;
    const QString path = env.copyTemplate();
    QCOMPARE(test::runStatements(path, {QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1)}),
             QString());
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    Database db;
    db.setPath(path);
    db.open();
    QVERIFY(db.isReadOnly());
    QCOMPARE(
        db.takeOpenNotice(),
        QStringLiteral("The database %1 was made by a newer version of Strativa (schema version %2; this "
                       "version knows up to %3). It is opened read-only: nothing can be changed in it "
                       "until Strativa is updated.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
            .arg(kSchemaVersion + 1)
            .arg(kSchemaVersion));
    QCOMPARE(db.takeOpenNotice(), QString()); // said once
    QCOMPARE(materialCount(db), 0);           // reading works

    QSqlQuery insert(db.connection());
    QVERIFY(!insert.exec(QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand')")));
    QVERIFY2(insert.lastError().text().contains(QStringLiteral("readonly")),
             qPrintable(insert.lastError().text()));
    db.close();

    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QVERIFY2(after.readAll() == before, "the newer file was changed");
    QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("*backup*")}, QDir::Files), QStringList());
}

void SchemaVersionTest::olderVersionIsUpgradedWithABackupBeside()
{
    test::TestEnvironment env;
    const QString path = env.filePath(QStringLiteral("site.sqlite"));
    // A file from before the numbers were kept, holding data of its own.
    QFile schema(QDir(test::TestEnvironment::sourceDir())
                     .filePath(QStringLiteral("tests/data/fixtures/schema-v1.sql")));
    QVERIFY2(schema.open(QIODevice::ReadOnly), qPrintable(schema.fileName()));
    QCOMPARE(
        test::runStatements(
            path,
            schemaStatements(QString::fromUtf8(schema.readAll())) +
                QStringList{
                    QStringLiteral("PRAGMA application_id = 0"), QStringLiteral("PRAGMA user_version = 0"),
                    QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand')")}),
        QString());

    Database db;
    db.setPath(path);
    db.open();
    QVERIFY(!db.isReadOnly());
    const QString backup = env.filePath(QStringLiteral("site-backup-v0.sqlite"));
    QCOMPARE(
        db.takeOpenNotice(),
        QStringLiteral("The database %1 was upgraded to schema version %2; the file as it was is kept in %3.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
            .arg(kSchemaVersion)
            .arg(QDir::toNativeSeparators(backup)));
    QCOMPARE(materialCount(db), 1);
    QSqlQuery insert(db.connection());
    QVERIFY2(insert.exec(QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (2, 'Clay')")),
             qPrintable(insert.lastError().text()));
    insert.finish();
    db.close();

    QCOMPARE(headerOf(path).applicationId, quint32(kApplicationId));
    QCOMPARE(headerOf(path).userVersion, quint32(kSchemaVersion));
    // The backup is the file as it was: version 0, its one row.
    QVERIFY2(QFileInfo::exists(backup), qPrintable(backup));
    QCOMPARE(headerOf(backup).userVersion, 0u);
    QCOMPARE(headerOf(backup).applicationId, 0u);
    QCOMPARE(
        test::runStatements(backup, {QStringLiteral("SELECT Material FROM MATERIAL WHERE Cod_Material = 1")}),
        QString());

    // Opened again: current, nothing more to say, no second backup.
    db.open();
    QCOMPARE(db.takeOpenNotice(), QString());
    QCOMPARE(materialCount(db), 2);
    db.close();
    QCOMPARE(QDir(env.dir()).entryList({QStringLiteral("site-backup*")}, QDir::Files),
             QStringList{QStringLiteral("site-backup-v0.sqlite")});
}

void SchemaVersionTest::backupNeverReplacesAFile()
{
    test::TestEnvironment env;
    const QString path = env.filePath(QStringLiteral("site.sqlite"));
    QFile taken(env.filePath(QStringLiteral("site-backup-v0.sqlite")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("someone's file");
    taken.close();
    QCOMPARE(upgradeBackupPath(path, 0), env.filePath(QStringLiteral("site-backup-v0-2.sqlite")));
    QCOMPARE(upgradeBackupPath(env.filePath(QStringLiteral("plain")), 3),
             env.filePath(QStringLiteral("plain-backup-v3")));
}

void SchemaVersionTest::otherApplicationsFilesAreRefused()
{
    test::TestEnvironment env;
    const QString path = env.copyTemplate();
    QCOMPARE(test::runStatements(path, {QStringLiteral("PRAGMA application_id = 1234"),
                                        QStringLiteral("PRAGMA user_version = 0")}),
             QString());
    Database db;
    db.setPath(path);
    try {
        db.open();
        QFAIL("a file of another application was opened");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("is not a Strativa database")), qPrintable(e.message()));
    }
    QVERIFY(!db.isConnected());
    QCOMPARE(headerOf(path).applicationId, 1234u);
}

QTEST_GUILESS_MAIN(SchemaVersionTest)
#include "tst_schemaversion.moc"
