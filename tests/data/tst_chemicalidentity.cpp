// A chemical's CAS number and synonyms on both engines: what is stored, what is refused (with the
// chemical that has the name or number), and how a typed name finds its chemical.
#include "Error.h"
#include "TestEnvironment.h"
#include "data/ChemicalIdentity.h"
#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

using namespace strativa;
using strativa::test::currentEngine;
using strativa::test::TestEnvironment;

namespace {

// The ids match the Cod_Chemical values inserted in init(). Pce and Lead start with CAS numbers,
// Pce and Tce start with synonyms, and Benzene and Carbon start with neither, so each test knows
// which chemical already owns a name or number.
enum Chemical { Pce = 1, Tce = 2, Benzene = 3, Lead = 4, Carbon = 5 };

// Runs one unprepared statement on the database's own connection. Any failure stops the whole run
// through qFatal, because a fixture that was only half built would make every later comparison
// meaningless.
void exec(Database& db, const QString& statement)
{
    QSqlQuery query(db.connection());
    if (!query.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
}

} // namespace

// Each slot runs once per engine row added by initTestCase_data, and each run gets the fresh
// database that init() builds.
class ChemicalIdentityTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { strativa::test::addEngineRows(); }
    void init();
    void cleanup();

    void casNumbersAreCheckedAndUnique_data();
    void casNumbersAreCheckedAndUnique();
    void synonymsAreStoredTrimmedOnce();
    void synonymsMeanOneChemical_data();
    void synonymsMeanOneChemical();
    void aChemicalCannotBeNamedAfterAnothersSynonym();
    void everyNameFindsItsChemical_data();
    void everyNameFindsItsChemical();

private:
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<Database> db_;
};

// Builds the shared starting state. The five chemicals must exist before setChemicalCas and
// setChemicalSynonyms refer to their ids. The accented synonym of Pce is what the non-ASCII
// letter-case row of synonymsMeanOneChemical collides with.
void ChemicalIdentityTest::init()
{
    env_ = std::make_unique<TestEnvironment>();
    db_ = std::make_unique<Database>(QStringLiteral("identity"));
    // currentEngine() picks the engine of the global row being run, so every slot gets a database
    // of that engine.
    db_->setPath(env_->database(currentEngine()));
    exec(*db_, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Tetrachloroethylene'), "
               "(2, 'Trichloroethylene'), (3, 'Benzene'), (4, 'Lead'), (5, 'Carbon tetrachloride')");
    setChemicalCas(*db_, Pce, "127-18-4");
    setChemicalSynonyms(
        *db_, Pce, {"PCE", "Perchloroethylene", "Tetrachloroethene", QString::fromUtf8("Perchloroéthylène")});
    setChemicalSynonyms(*db_, Tce, {"TCE"});
    setChemicalCas(*db_, Lead, "7439-92-1");
}

// The Database is released before the environment that supplied its path, the reverse of the order
// in which init() created them.
void ChemicalIdentityTest::cleanup()
{
    db_.reset();
    env_.reset();
}

// A refused number must leave the chemical's CAS as it was, so for Benzene the stored column is
// empty. The "unchanged" row shows that giving Lead its own number again is not reported as a
// duplicate.
void ChemicalIdentityTest::casNumbersAreCheckedAndUnique_data()
{
    QTest::addColumn<int>("chemical");
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("stored"); // what CHEMICAL.CAS holds afterwards
    QTest::addColumn<QString>("error");  // empty: accepted

    QTest::newRow("valid, padded") << int(Benzene) << " 71-43-2  "
                                   << "71-43-2"
                                   << "";
    QTest::newRow("empty removes") << int(Lead) << "  "
                                   << ""
                                   << "";
    QTest::newRow("unchanged") << int(Lead) << "7439-92-1"
                               << "7439-92-1"
                               << "";
    // Check digit: the digits before it, 7143, are weighted from the right 1, 2, 3, 4, giving 3·1
    // + 4·2 + 1·3 + 7·4 = 42, and 42 mod 10 = 2. Position 7 is the 1-based character index of the
    // final 3 in "71-43-3".
    QTest::newRow("wrong check digit")
        << int(Benzene) << "71-43-3"
        << ""
        << "The CAS number '71-43-3' is wrong at position 7: the check digit is 3, but the digits before it "
           "give 2.";
    // 'B' is the fifth character of "71-4B-2", counting the hyphen at position 3.
    QTest::newRow("letter")
        << int(Benzene) << "71-4B-2"
        << ""
        << "The CAS number '71-4B-2' is wrong at position 5: 'B' where a digit belongs; a CAS number is "
           "written NNNNNNN-NN-N (2 to 7 digits, 2 digits, the check digit).";
    QTest::newRow("another chemical's")
        << int(Benzene) << "7439-92-1"
        << ""
        << "The CAS number 7439-92-1 can not be given to 'Benzene' because the chemical 'Lead' already has "
           "it.";
}

// Works for both outcomes. An accepted number must raise no Error, and a refused one must raise
// exactly the listed message. Either way the two closing checks confirm what is stored, including
// that Lead keeps 7439-92-1 unless the row changed Lead itself.
void ChemicalIdentityTest::casNumbersAreCheckedAndUnique()
{
    QFETCH(int, chemical);
    QFETCH(QString, cas);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    try {
        setChemicalCas(*db_, chemical, cas);
        QVERIFY2(error.isEmpty(), "the number was accepted");
    } catch (const Error& e) {
        QCOMPARE(e.message(), error);
    }
    QCOMPARE(chemicalCas(*db_, chemical), stored);
    QCOMPARE(chemicalCas(*db_, Lead), chemical == Lead ? stored : QStringLiteral("7439-92-1"));
}

// Input is trimmed, the blank entry is dropped, "benzol" is dropped as a case-insensitive repeat
// of the first "Benzol", and "BENZENE" is dropped because it is the chemical's own name. That
// leaves three synonyms, in the order given.
void ChemicalIdentityTest::synonymsAreStoredTrimmedOnce()
{
    setChemicalSynonyms(*db_, Benzene,
                        {"  Benzol ", "", "benzol", "BENZENE", "Cyclohexatriene", "Phenyl hydride "});
    QCOMPARE(chemicalSynonyms(*db_, Benzene), (QStringList{"Benzol", "Cyclohexatriene", "Phenyl hydride"}));
    // Replacing keeps the order given; a chemical's own synonyms may change letter case.
    setChemicalSynonyms(*db_, Pce, {"Perchloroethylene", "pce"});
    QCOMPARE(chemicalSynonyms(*db_, Pce), (QStringList{"Perchloroethylene", "pce"}));
    // allChemicalSynonyms is keyed by chemical id, and Benzene's entry holds the same three
    // synonyms stored above.
    QCOMPARE(allChemicalSynonyms(*db_).value(Benzene).size(), 3);
    // splitSynonyms splits on ';', trims each part and skips the empty part between ";;".
    // joinSynonyms puts "; " between entries.
    QCOMPARE(splitSynonyms(" PCE;Perchloroethylene ;; Tetrachloroethene "),
             (QStringList{"PCE", "Perchloroethylene", "Tetrachloroethene"}));
    QCOMPARE(joinSynonyms({"PCE", "Perchloroethylene"}), QStringLiteral("PCE; Perchloroethylene"));
}

void ChemicalIdentityTest::synonymsMeanOneChemical_data()
{
    QTest::addColumn<int>("chemical");
    QTest::addColumn<QStringList>("synonyms");
    QTest::addColumn<QString>("error");

    QTest::newRow("another chemical's name")
        << int(Benzene) << QStringList{"Benzol", "trichloroethylene"}
        << "The synonym 'trichloroethylene' can not be included because it is the name of the chemical "
           "'Trichloroethylene'.";
    // The message quotes the synonym after trimming, and "pce" collides with Pce's "PCE"
    // regardless of letter case.
    QTest::newRow("another chemical's synonym, other case")
        << int(Carbon) << QStringList{" pce "}
        << "The synonym 'pce' can not be included because it is a synonym of the chemical "
           "'Tetrachloroethylene'.";
    // The upper-case É and È must fold to the é and è of Pce's stored accented synonym, so the
    // comparison cannot stop at ASCII.
    QTest::newRow("another chemical's synonym, letter case beyond ASCII")
        << int(Carbon) << QStringList{QString::fromUtf8("PERCHLOROÉTHYLÈNE")}
        << QString::fromUtf8("The synonym 'PERCHLOROÉTHYLÈNE' can not be included because it is a synonym of "
                             "the chemical 'Tetrachloroethylene'.");
}

// The list is read before the attempt and compared afterwards. A refusal must store nothing, not
// even the acceptable "Benzol" given alongside the bad entry in the first row.
void ChemicalIdentityTest::synonymsMeanOneChemical()
{
    QFETCH(int, chemical);
    QFETCH(QStringList, synonyms);
    QFETCH(QString, error);
    const QStringList before = chemicalSynonyms(*db_, chemical);
    try {
        setChemicalSynonyms(*db_, chemical, synonyms);
        QFAIL("the synonyms were stored");
    } catch (const Error& e) {
        QCOMPARE(e.message(), error);
    }
    QCOMPARE(chemicalSynonyms(*db_, chemical), before);
}

// The name is trimmed before it is checked, so " Tce " collides with Tce's "TCE". Passing the
// chemical's own id exempts its own synonyms, and -1 stands for a chemical not yet stored.
void ChemicalIdentityTest::aChemicalCannotBeNamedAfterAnothersSynonym()
{
    try {
        checkChemicalNameFree(*db_, " Tce ", Benzene);
        QFAIL("the name was accepted");
    } catch (const Error& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("The name 'Tce' can not be included because it is a synonym of the chemical "
                                "'Trichloroethylene'."));
    }
    checkChemicalNameFree(*db_, "TCE", Tce); // its own synonym
    checkChemicalNameFree(*db_, "Toluene", -1);
}

// "by" holds a ChemicalMatch kind as an int, "chemical" is -1 when nothing is found, and "matched"
// is the stored spelling that matched, not the typed text.
void ChemicalIdentityTest::everyNameFindsItsChemical_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("by");
    QTest::addColumn<int>("chemical");
    QTest::addColumn<QString>("matched");

    QTest::newRow("stored name") << "Tetrachloroethylene" << int(ChemicalMatch::Name) << int(Pce)
                                 << "Tetrachloroethylene";
    // The tab and the spaces are trimmed away, and the reported match is the stored spelling, not
    // the typed one.
    QTest::newRow("padded, other case")
        << "  tetrachloroETHYLENE \t" << int(ChemicalMatch::Name) << int(Pce) << "Tetrachloroethylene";
    QTest::newRow("synonym") << "PCE" << int(ChemicalMatch::Synonym) << int(Pce) << "PCE";
    QTest::newRow("synonym in another case")
        << " tetrachloroethene" << int(ChemicalMatch::Synonym) << int(Pce) << "Tetrachloroethene";
    QTest::newRow("CAS number") << "127-18-4 " << int(ChemicalMatch::Cas) << int(Pce) << "127-18-4";
    // "PCEE" finds nothing, so matching is on whole names, not prefixes. Blank input also gives
    // None.
    QTest::newRow("unknown") << "PCEE" << int(ChemicalMatch::None) << -1 << "";
    QTest::newRow("empty") << "   " << int(ChemicalMatch::None) << -1 << "";
}

// Every row that finds something points at Pce, so any match must also report Pce's stored name.
void ChemicalIdentityTest::everyNameFindsItsChemical()
{
    QFETCH(QString, typed);
    QFETCH(int, by);
    QFETCH(int, chemical);
    QFETCH(QString, matched);
    const ChemicalMatch match = findChemical(*db_, typed);
    QCOMPARE(int(match.by), by);
    QCOMPARE(match.id, chemical);
    QCOMPARE(match.matched, matched);
    if (match.found())
        QCOMPARE(match.name, QStringLiteral("Tetrachloroethylene"));
}

QTEST_GUILESS_MAIN(ChemicalIdentityTest)
#include "tst_chemicalidentity.moc"
