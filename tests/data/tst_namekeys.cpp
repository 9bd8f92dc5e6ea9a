#include "Error.h"
#include "TestEnvironment.h"
#include "data/ChemicalIdentity.h"
#include "data/Database.h"
#include "data/DatabaseCopy.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/ServerDatabase.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace strativa;

namespace {

// Adds a chemical as the catalogue editor does: through a dataset over CHEMICAL.
int addChemical(Database& db, const QString& name)
{
    Dataset ds(db);
    ds.setSql({QStringLiteral("SELECT Cod_Chemical, Chemical as Description FROM Chemical"),
               QStringLiteral(" ORDER BY Chemical")});
    ds.setUpdateTable(QStringLiteral("Chemical"), QStringLiteral("Cod_Chemical"));
    ds.setFieldAlias(QStringLiteral("Description"), QStringLiteral("Chemical"));
    ds.open();
    ds.append();
    const int id = NextId(db, QStringLiteral("Cod_Chemical"), QStringLiteral("CHEMICAL"));
    ds.setValue(QStringLiteral("Cod_Chemical"), id);
    ds.setValue(QStringLiteral("Description"), name);
    ds.post();
    return id;
}

// Renames a chemical as the editor does.
void renameChemical(Database& db, int id, const QString& name)
{
    Dataset ds(db);
    ds.setSql({QStringLiteral("SELECT Cod_Chemical, Chemical as Description FROM Chemical"),
               QStringLiteral(" WHERE Cod_Chemical = %1").arg(id)});
    ds.setUpdateTable(QStringLiteral("Chemical"), QStringLiteral("Cod_Chemical"));
    ds.setFieldAlias(QStringLiteral("Description"), QStringLiteral("Chemical"));
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("Description"), name);
    ds.post();
}

QString text(Database& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query = RunQuery(db, sql, values);
    return query.next() ? query.value(0).toString() : QStringLiteral("(none)");
}

// Names the program's folding makes one pair by pair, and one it keeps apart (a server's lower()
// joins "İ" and "I" but keeps a final sigma).
const QStringList kStoredNames{QStringLiteral("ΟΔΟΣ"), QStringLiteral("İsoprene-T"),
                               QStringLiteral("ISOPRENE-t"), QStringLiteral("Benzène")};

// Two chemicals written around the program (another program, raw SQL) whose names clash.
void addClashingPair(const QString& location, const QString& first, const QString& second)
{
    const QString failure = test::runStatements(
        location,
        {QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (101, '%1'), (102, '%2')")
             .arg(first, second)});
    if (!failure.isEmpty())
        throw Error(failure);
}

} // namespace

class NameKeysTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void lookupsFoldAsTheProgramDoes_data();
    void lookupsFoldAsTheProgramDoes();
    void secondNameIsRefusedOnlyWhenItFoldsAlike_data();
    void secondNameIsRefusedOnlyWhenItFoldsAlike();
    void renamedRowIsFoundByItsNewName();
    void copyRefusesNamesThatFoldAlike_data();
    void copyRefusesNamesThatFoldAlike();
    void copyTakenElsewhereFindsEveryRowByName();
};

void NameKeysTest::lookupsFoldAsTheProgramDoes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("final sigma typed") << "ΟΔΟΣ"
                                       << "οδος" << true;
    QTest::newRow("medial sigma typed") << "ΟΔΟΣ"
                                        << "οδοσ" << true;
    QTest::newRow("stored lower case") << "οδος"
                                       << "ΟΔΟΣ" << true;
    QTest::newRow("accented capitals") << "Benzène"
                                       << "BENZÈNE" << true;
    QTest::newRow("same letters") << "İsoprene-T"
                                  << "İSOPRENE-t" << true;
    QTest::newRow("dotted I is not I") << "İsoprene-T"
                                       << "ISOPRENE-t" << false;
    QTest::newRow("I is not dotted I") << "ISOPRENE-t"
                                       << "İsoprene-T" << false;
}

// A name stored through the program is found by any letter case the program folds alike, by name
// and as a synonym, on both engines; one it keeps apart is not found on either.
void NameKeysTest::lookupsFoldAsTheProgramDoes()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    test::TestEnvironment env;
    Database db;
    db.setPath(env.database(test::currentEngine()));
    const int carrier = addChemical(db, QStringLiteral("Carrier"));
    setChemicalSynonyms(db, carrier, {stored});
    QCOMPARE(text(db, QStringLiteral("SELECT NameKey FROM ChemicalSynonym WHERE ChemicalId = ?"), {carrier}),
             stored.toCaseFolded());
    const ChemicalMatch bySynonym = findChemical(db, QStringLiteral(" %1 ").arg(typed));
    QCOMPARE(bySynonym.by, found ? ChemicalMatch::Synonym : ChemicalMatch::None);
    QCOMPARE(bySynonym.id, found ? carrier : -1);

    const int id = addChemical(db, stored);
    QCOMPARE(text(db, QStringLiteral("SELECT NameKey FROM CHEMICAL WHERE Cod_Chemical = ?"), {id}),
             stored.toCaseFolded());
    QCOMPARE(LookupCode(db, QStringLiteral("Chemical"), typed, QStringLiteral("CHEMICAL")), found ? id : -1);
    const ChemicalMatch byName = findChemical(db, typed);
    QCOMPARE(byName.by, found ? ChemicalMatch::Name : ChemicalMatch::None);
    QCOMPARE(byName.id, found ? id : -1);
}

void NameKeysTest::secondNameIsRefusedOnlyWhenItFoldsAlike_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("refused");
    QTest::newRow("final sigma") << "ΟΔΟΣ"
                                 << "οδος" << true;
    QTest::newRow("medial sigma") << "οδος"
                                  << "οδοσ" << true;
    QTest::newRow("dotted capital I") << "İsoprene-T"
                                      << "ISOPRENE-t" << false;
}

// The engine's unique key says what the program's folding says: a second chemical whose name
// folds to the first one's is refused even when written around the program's own check.
void NameKeysTest::secondNameIsRefusedOnlyWhenItFoldsAlike()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, refused);
    test::TestEnvironment env;
    Database db;
    db.setPath(env.database(test::currentEngine()));
    addChemical(db, first);
    bool threw = false;
    try {
        addChemical(db, second);
    } catch (const Error&) {
        threw = true;
    }
    QCOMPARE(threw, refused);
    QCOMPARE(test::countRows(db.connection(), QStringLiteral("CHEMICAL")), refused ? 1 : 2);
}

void NameKeysTest::renamedRowIsFoundByItsNewName()
{
    test::TestEnvironment env;
    Database db;
    db.setPath(env.database(test::currentEngine()));
    const int id = addChemical(db, QStringLiteral("Tetrachloroethene"));
    renameChemical(db, id, QStringLiteral("ΟΔΟΣ"));
    QCOMPARE(LookupCode(db, QStringLiteral("Chemical"), QStringLiteral("οδος"), QStringLiteral("CHEMICAL")),
             id);
    QCOMPARE(LookupCode(db, QStringLiteral("Chemical"), QStringLiteral("tetrachloroethene"),
                        QStringLiteral("CHEMICAL")),
             -1);
}

void NameKeysTest::copyRefusesNamesThatFoldAlike_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("target"); // "file", "new file" or "server"
    QTest::newRow("to the other engine") << "ΟΔΟΣ"
                                         << "οδος"
                                         << "other";
    QTest::newRow("to a file") << "ΟΔΟΣ"
                               << "οδοσ"
                               << "file";
    QTest::newRow("to a new file") << "Benzène"
                                   << "BENZÈNE"
                                   << "new file";
}

// A source holding two chemicals whose names fold alike (written around the program) is refused
// before anything is written, naming both; the target is left as it was.
void NameKeysTest::copyRefusesNamesThatFoldAlike()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, target);
    test::TestEnvironment env;
    const test::Engine engine = test::currentEngine();
    if (target == QLatin1String("new file"))
        SQLITE_ONLY("a new file is copied from a file by the engine itself");
    const QString sourceLocation = env.database(engine);
    addClashingPair(sourceLocation, first, second);
    Database source(QStringLiteral("source"));
    source.setPath(sourceLocation);
    source.open();
    const QString expected =
        QStringLiteral("The database %1 holds names that are the same regardless of letter case: the "
                       "chemicals \"%2\" and \"%3\". Nothing was copied: rename one of each pair first.")
            .arg(source.path(), first, second);

    QString message;
    if (target == QLatin1String("new file")) {
        const QString path = env.filePath(QStringLiteral("copy.sqlite"));
        try {
            copyFileDatabase(source, path);
        } catch (const Error& e) {
            message = e.message();
        }
        QCOMPARE(message, expected);
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    const test::Engine targetEngine = target == QLatin1String("file")  ? test::Engine::SQLite
                                      : engine == test::Engine::SQLite ? test::Engine::PostgreSQL
                                                                       : test::Engine::SQLite;
    Database copy(QStringLiteral("target"));
    copy.setPath(env.database(targetEngine));
    copy.open();
    const int chemicals = test::countRows(copy.connection(), QStringLiteral("CHEMICAL"));
    try {
        copyDatabase(source, copy, true);
    } catch (const Error& e) {
        message = e.message();
    }
    QCOMPARE(message, expected);
    QCOMPARE(test::countRows(copy.connection(), QStringLiteral("CHEMICAL")), chemicals);
}

// Names stored through the program on one engine and copied to the other: every row is found
// there by its name in any letter case, and the keys are the program's.
void NameKeysTest::copyTakenElsewhereFindsEveryRowByName()
{
    test::TestEnvironment env;
    const test::Engine engine = test::currentEngine();
    Database source(QStringLiteral("source"));
    source.setPath(env.database(engine));
    QHash<QString, int> ids;
    for (const QString& name : kStoredNames)
        ids.insert(name, addChemical(source, name));
    // A row another program wrote without a key is still found, and gets its key in the copy.
    ExecuteSql(source, QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (?, ?)"),
               {900, QStringLiteral("Écorce")});
    ids.insert(QStringLiteral("Écorce"), 900);

    Database copy(QStringLiteral("copy"));
    copy.setPath(
        env.database(engine == test::Engine::SQLite ? test::Engine::PostgreSQL : test::Engine::SQLite));
    copyDatabase(source, copy, true);
    for (Database* db : {&source, &copy}) {
        for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
            for (const QString& typed : {it.key(), it.key().toUpper(), it.key().toCaseFolded()}) {
                const int found =
                    LookupCode(*db, QStringLiteral("Chemical"), typed, QStringLiteral("CHEMICAL"));
                QVERIFY2(found == it.value(), qPrintable(typed + QStringLiteral(" on ") + db->path()));
            }
        }
    }
    QCOMPARE(text(copy, QStringLiteral("SELECT NameKey FROM CHEMICAL WHERE Cod_Chemical = 900")),
             QStringLiteral("écorce"));
}

QTEST_GUILESS_MAIN(NameKeysTest)
#include "tst_namekeys.moc"
