/*
 * Tests importLiterature, which reads a folder of CSV files into the database and returns an
 * ImportSummary of what it added or skipped. The folder holds references, materials and chemicals
 * plus six files of parameter values. Each test function runs once per engine row on a fresh
 * database, so the keys a new database hands out are predictable. Folders are either the shipped
 * data/literature folder or small ones written by writeFolder from smallLiteratureFolder, with
 * whole files swapped in. The tests check that rows land column for column, that stored names are
 * reused, that repeated rows are skipped, that errors name file, line and column, and that any
 * failure leaves every table count unchanged.
 */
#include "Error.h"
#include "ImportFixtures.h"
#include "TestEnvironment.h"
#include "data/ChemicalIdentity.h"
#include "data/Database.h"
#include "data/ParameterTables.h"
#include "import/CsvReader.h"
#include "import/LiteratureImport.h"

#include <QDir>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using strativa::Database;
using strativa::exportSqlOf;
using strativa::importLiterature;
using strativa::ImportSummary;
using strativa::ParameterKind;
using strativa::ParameterTable;
using strativa::parameterTable;
using namespace strativa::test;

using strativa::test::currentEngine;

namespace {

// What a row of a table test counts in a summary.
using Count = int (*)(const ImportSummary&);
// Each per-kind count becomes a plain function, so Count can name it in a data row just like the
// summary fields below.
template <ParameterKind kind> int rowsOf(const ImportSummary& summary)
{
    return summary.rowsOf(kind);
}
int referencesOf(const ImportSummary& summary)
{
    return summary.references;
}
int materialsOf(const ImportSummary& summary)
{
    return summary.materials;
}
int chemicalsOf(const ImportSummary& summary)
{
    return summary.chemicals;
}

// Expected values come from the shipped files themselves, so these tests hold whatever data the
// folder currently has.
QString shippedFolder()
{
    return QDir(TestEnvironment::sourceDir()).filePath(QStringLiteral("data/literature"));
}

// Data rows of a shipped CSV file (the header left out).
QList<strativa::CsvRecord> csvRows(const QString& file)
{
    QList<strativa::CsvRecord> records = strativa::readCsvFile(QDir(shippedFolder()).filePath(file));
    // readCsvFile gives the header as the first record, which csvHeader also relies on. The file
    // therefore needs at least a header line.
    records.removeFirst();
    return records;
}

QStringList csvHeader(const QString& file)
{
    return strativa::readCsvFile(QDir(shippedFolder()).filePath(file)).first().fields;
}

// Maps each ref_key to its citation by position: field 0 is the key and field 1 the citation,
// matching the ref_key,citation,type header used throughout.
QHash<QString, QString> shippedCitations()
{
    QHash<QString, QString> citations;
    for (const auto& row : csvRows(QStringLiteral("references.csv")))
        citations.insert(row.fields[0], row.fields[1]);
    return citations;
}

// A failing setup statement stops the whole run with qFatal and prints the statement, since the
// checks after it would mean nothing.
void exec(Database& db, const QString& statement)
{
    QSqlQuery query(db.connection());
    if (!query.exec(statement))
        qFatal("%s", qPrintable(statement));
}

// QVariantMap::insert replaces the value of an existing key. Each named file therefore replaces
// the small folder's file of that name, or is added, and the other files stay as they are.
QVariantMap withChanges(const QVariantMap& changes)
{
    QVariantMap files = smallLiteratureFolder();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        files.insert(it.key(), it.value());
    return files;
}

} // namespace

class LiteratureImportTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { strativa::test::addEngineRows(); }
    void shippedDataLandsRowForRow_data();
    void shippedDataLandsRowForRow();
    void shippedChemicalPropertiesLinkEveryListedReference();
    void smallFolderStoresEveryColumn();
    void existingCatalogueEntriesAreReused();
    void chemicalsKeepTheirCasNumbersAndSynonyms();
    void invalidInputStoresNothing_data();
    void invalidInputStoresNothing();
    void folderWithoutLiteratureIsRefused();
    void engineFailureRollsBackEverything();
    void importingTwiceAddsNothingNew();
    void secondImportAddsOnlyWhatChanged();
    void identicalRowsInOneFileAreAllKept();
    void manyRowsLandWithTheirLinksAndNumbers();
    void unitsAreStoredAsTheWindowsWriteThem();
    void namesMatchTheDatabaseByUnicodeCaseFolding();
    void namesFoldAlikeOnEveryEngine_data();
    void namesFoldAlikeOnEveryEngine();
    void everyErrorOfEveryFileIsReportedTogether();
    void errorsBeyondTheCapAreCounted();
    void controlCharactersAndOverlongTextsAreRefused_data();
    void controlCharactersAndOverlongTextsAreRefused();
    void textsAtTheLimitsAreStoredAsWritten();
    void valueFieldsAreStoredAndExported();
};

// Each row names a shipped file and a query that reads its table back in key order. It also gives
// the header names in the same order as the query's columns, and the summary count for that file.
// For soil properties, query column 5 is the citation reached through REFERENCE, and it is
// compared with the ref_key cell turned into its citation.
void LiteratureImportTest::shippedDataLandsRowForRow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<Count>("counter");

    // COALESCE turns a missing DOI into an empty string, so it compares equal to an empty doi
    // cell.
    QTest::newRow("references")
        << "references.csv"
        << "SELECT Reference, Type, COALESCE(Doi, '') FROM REFERENCE ORDER BY ReferenceID"
        << QStringList{"citation", "type", "doi"} << Count(referencesOf);
    QTest::newRow("materials") << "materials.csv"
                               << "SELECT Material FROM MATERIAL ORDER BY Cod_Material"
                               << QStringList{"material"} << Count(materialsOf);
    QTest::newRow("chemicals") << "chemicals.csv"
                               << "SELECT Chemical FROM CHEMICAL ORDER BY Cod_Chemical"
                               << QStringList{"chemical"} << Count(chemicalsOf);
    // The joins turn stored keys back into the material name and the citation. A row whose join
    // found nothing would drop out, and the final row count would then catch it.
    QTest::newRow("soil properties")
        << "soil_properties.csv"
        << "SELECT m.Material, s.Parameter, s.BestEstimate, s.Unit, s.Comments, r.Reference FROM "
           "SoilParameter s "
           "INNER JOIN MATERIAL m ON m.Cod_Material = s.MaterialId INNER JOIN REFERENCE r ON r.ReferenceID = "
           "s.ReferenceID ORDER BY s.SoilParameterID"
        << QStringList{"material", "parameter", "value", "unit", "comment", "ref_key"}
        << Count(rowsOf<ParameterKind::SoilProperties>);
    QTest::newRow("adsorption")
        << "adsorption.csv"
        << "SELECT c.Chemical, m.Material, a.BestEstimate, a.BestEstimateUnit, a.Comments, r.Reference FROM "
           "Adsorption a INNER JOIN CHEMICAL c ON c.Cod_Chemical = a.ChemicalId INNER JOIN MATERIAL m ON "
           "m.Cod_Material = a.MaterialId INNER JOIN REFERENCE r ON r.ReferenceID = a.ReferenceId ORDER BY "
           "a.AdsorptionId"
        << QStringList{"chemical", "material", "value", "unit", "comment", "ref_key"}
        << Count(rowsOf<ParameterKind::Adsorption>);
    QTest::newRow("dispersivity")
        << "dispersivity.csv"
        << "SELECT m.Material, d.DistanceBestEstimate, d.DistanceBestEstimateUnit, d.DispersityBestEstimate, "
           "d.DispersityBestEstimateUnit, d.Comments, r.Reference FROM Dispersity d INNER JOIN MATERIAL m ON "
           "m.Cod_Material = d.MaterialId INNER JOIN REFERENCE r ON r.ReferenceID = d.ReferenceID ORDER BY "
           "d.DispersityID"
        << QStringList{"material",          "distance", "distance_unit", "dispersivity",
                       "dispersivity_unit", "comment",  "ref_key"}
        << Count(rowsOf<ParameterKind::Dispersivity>);
    QTest::newRow("half-life")
        << "half_life.csv"
        << "SELECT c.Chemical, h.BestEstimateParameterValue, h.BestEstimateUnit, h.Comments, r.Reference "
           "FROM "
           "HalfLife h INNER JOIN CHEMICAL c ON c.Cod_Chemical = h.ChemicalId INNER JOIN REFERENCE r ON "
           "r.ReferenceID = h.ReferenceID ORDER BY h.HalfLifeID"
        << QStringList{"chemical", "value", "unit", "comment", "ref_key"}
        << Count(rowsOf<ParameterKind::HalfLife>);
    QTest::newRow("drinking water")
        << "drinking_water.csv"
        << "SELECT c.Chemical, w.MaximumContaminantLevelStandard, w.MaximumContaminantLevelStandardType, "
           "w.MaximumContaminantLevelUnit, w.Comments, r.Reference FROM DrinkingWaterStandard w INNER JOIN "
           "CHEMICAL "
           "c ON c.Cod_Chemical = w.ChemicalID INNER JOIN REFERENCE r ON r.ReferenceID = w.ReferenceID ORDER "
           "BY "
           "w.DrinkingWaterStandardID"
        << QStringList{"chemical", "value", "standard_type", "unit", "comment", "ref_key"}
        << Count(rowsOf<ParameterKind::DrinkingWater>);
    // This file has no single ref_key column. Its references are links in EPA_REF, which the next
    // test checks.
    QTest::newRow("chemical properties")
        << "chemical_properties.csv"
        << "SELECT c.Chemical, p.CAS, p.ChemicalType, p.KinematicViscosity, p.DensityEstimate, "
           "p.DensityUnit, "
           "p.SolubilityEstimate, p.SolubilityUnit, p.LogKowEstimate, p.VapourPressureEstimate, "
           "p.HenrysCoefficientEstimate, p.Comments FROM PriorityPollutants p INNER JOIN CHEMICAL c ON "
           "c.Cod_Chemical = p.ChemicalId ORDER BY p.EPAPriorityPollutantsID"
        << QStringList{"chemical",
                       "cas",
                       "chemical_type",
                       "kinematic_viscosity_cp",
                       "density",
                       "density_unit",
                       "solubility",
                       "solubility_unit",
                       "log_kow",
                       "vapour_pressure_mmhg",
                       "henrys_atm_m3_per_mol",
                       "comments"}
        << Count(rowsOf<ParameterKind::ChemicalProperties>);
}

// Every CSV row is one database row, in file order, with every cell in its column.
void LiteratureImportTest::shippedDataLandsRowForRow()
{
    QFETCH(QString, file);
    QFETCH(QString, query);
    QFETCH(QStringList, columns);
    QFETCH(Count, counter);

    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // The database is new for each run, so the summary counts every row as added and nothing as
    // skipped.
    const ImportSummary summary = importLiterature(db, shippedFolder());

    const QList<strativa::CsvRecord> rows = csvRows(file);
    const QStringList header = csvHeader(file);
    const QHash<QString, QString> citations = shippedCitations();
    QVERIFY(!rows.isEmpty());
    // Each CSV row must add exactly one database row.
    QCOMPARE(counter(summary), int(rows.size()));

    QSqlQuery stored(db.connection());
    QVERIFY2(stored.exec(query), qPrintable(query));
    int index = 0;
    // Stored rows are read in key order and matched to CSV rows by index, which proves that the
    // file order is kept.
    while (stored.next()) {
        QVERIFY2(index < rows.size(), "more database rows than CSV rows");
        const strativa::CsvRecord& row = rows[index];
        for (int c = 0; c < columns.size(); ++c) {
            // Cells are trimmed before comparing, so stored texts must have no surrounding spaces.
            // header.indexOf finds the field by name, whatever the column order of the file.
            QString cell = row.fields[header.indexOf(columns[c])].trimmed();
            // The query returns citations while the file holds keys, so the key is looked up in
            // references.csv.
            if (columns[c] == QLatin1String("ref_key"))
                cell = citations.value(cell);
            const QVariant value = stored.value(c);
            const QByteArray where = QStringLiteral("%1 line %2 column %3: stored '%4', file '%5'")
                                         .arg(file)
                                         .arg(row.line)
                                         .arg(columns[c], value.toString(), cell)
                                         .toUtf8();
            // Doubles are compared as numbers, because the file may spell a value differently from
            // how it reads back, for example 1e-4 against 0.0001. All other columns are compared
            // as text.
            if (value.typeId() == QMetaType::Double)
                QVERIFY2(value.toDouble() == cell.toDouble(), where.constData());
            else
                QVERIFY2(value.toString() == cell, where.constData());
        }
        ++index;
    }
    // This catches a database with fewer rows than the file, which the loop on its own would not
    // notice.
    QCOMPARE(index, int(rows.size()));
}

void LiteratureImportTest::shippedChemicalPropertiesLinkEveryListedReference()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    const ImportSummary summary = importLiterature(db, shippedFolder());

    const QHash<QString, QString> citations = shippedCitations();
    const QStringList header = csvHeader(QStringLiteral("chemical_properties.csv"));
    // The ref_keys cell lists several keys separated by semicolons.
    const int keysColumn = int(header.indexOf(QStringLiteral("ref_keys")));
    int links = 0;
    int rowId = 0;
    for (const auto& row : csvRows(QStringLiteral("chemical_properties.csv"))) {
        ++rowId; // an empty database numbers the rows from 1 in file order
        QStringList expected;
        // Each key is trimmed before lookup, so a spaced list such as "PP1; PP2" finds both
        // references.
        for (const QString& key : row.fields[keysColumn].split(QLatin1Char(';')))
            expected << citations.value(key.trimmed());
        // Duplicates are removed and both lists are sorted, so links compare as a set: one link
        // per distinct citation, in any order.
        expected.removeDuplicates();
        expected.sort();
        QSqlQuery query(db.connection());
        query.prepare(
            QStringLiteral("SELECT r.Reference FROM EPA_REF e INNER JOIN REFERENCE r ON r.ReferenceID = "
                           "e.ReferenceID WHERE e.EPAPriorityPollutantsID = ?"));
        query.addBindValue(rowId);
        QVERIFY(query.exec());
        QStringList stored;
        while (query.next())
            stored << query.value(0).toString();
        stored.sort();
        QVERIFY2(stored == expected, qPrintable(QStringLiteral("line %1").arg(row.line)));
        // Summing the expected links row by row means that neither the EPA_REF table nor
        // summary.referenceLinks may hold one link more or less.
        links += int(expected.size());
    }
    QCOMPARE(rowCount(db, QStringLiteral("EPA_REF")), links);
    QCOMPARE(summary.referenceLinks, links);
}

void LiteratureImportTest::smallFolderStoresEveryColumn()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    const ImportSummary summary =
        importLiterature(db, writeFolder(env.dir(), QStringLiteral("lit"), smallLiteratureFolder()));

    // These numbers are the same ones importReportsWhatWasAdded expects in its information message
    // for this folder.
    QCOMPARE(summary.describe(),
             QStringLiteral("Added to the database:\nReferences: 8\nMaterials: 2\nChemicals: 2\n"
                            "Soil Properties: 3\nAdsorption: 1\nDispersivity: 1\nHalf-Life: 1\n"
                            "Drinking Water Standard: 1\nChemical Properties: 1\n"
                            "References of chemical properties: 2"));
    QSqlQuery query(db.connection());
    // Type codes are stored in capitals; an empty type stays empty.
    QVERIFY(query.exec("SELECT Type FROM REFERENCE ORDER BY ReferenceID"));
    QStringList types;
    while (query.next())
        types << query.value(0).toString();
    // The eighth reference has an empty type. The error message for a bad type says an empty type
    // stands for any kind.
    QCOMPARE(types, (QStringList{"SP", "AD", "DI", "HL", "DW", "PP", "PP", ""}));
    // Porosity has no unit; an empty comment is stored as null.
    QVERIFY(query.exec("SELECT Parameter, BestEstimate, Unit, Comments, ReferenceID FROM SoilParameter "
                       "ORDER BY SoilParameterID"));
    QVERIFY(query.next());
    // The first comment contains a comma inside quotes in the file, and it is stored whole.
    QCOMPARE(query.value(3).toString(), QStringLiteral("lower end, as published"));
    QVERIFY(query.next());
    // The second soil row is porosity. Its unit and comment cells are empty, and both are stored
    // as null, not as empty strings.
    QCOMPARE(query.value(0).toString(), QStringLiteral("PO"));
    QVERIFY(query.value(2).isNull());
    QVERIFY(query.value(3).isNull());
    QVERIFY(query.next());
    // References are numbered from 1 in file order in an empty database, so 8 is the untyped last
    // reference that the third soil row names.
    QCOMPARE(query.value(4).toInt(), 8); // the reference of any kind
    // Columns left out of chemical_properties.csv are null; the given ones are stored.
    QVERIFY(query.exec("SELECT CAS, ChemicalType, KinematicViscosity, DensityEstimate, DensityUnit, "
                       "SolubilityUnit FROM PriorityPollutants"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("71-43-2"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("Aromatic hydrocarbon"));
    QVERIFY(query.value(2).isNull());
    // The value is compared exactly, and on a mismatch the message shows the stored text.
    QVERIFY2(query.value(3).toDouble() == 0.88, qPrintable(query.value(3).toString()));
    QCOMPARE(query.value(4).toString(), QStringLiteral("g/cm3"));
    QVERIFY(query.value(5).isNull());
}

// chemicals.csv's cas and synonyms columns are stored; value rows may name a chemical by a synonym
// or CAS number, of the file or of the database; a second import adds nothing.
void LiteratureImportTest::chemicalsKeepTheirCasNumbersAndSynonyms()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // Toluene exists with key 4 and the synonym Methylbenzene before the import, so matching
    // against the database can be checked.
    exec(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (4, 'Toluene')");
    setChemicalSynonyms(db, 4, {"Methylbenzene"});
    QVariantMap files = smallLiteratureFolder();
    // The spaces around the CAS number are trimmed, and synonyms are split at semicolons and
    // trimmed. "pce" matches "PCE" by case and is dropped. The lowercase "toluene" matches the
    // stored Toluene, which gains this CAS number and Toluol.
    files["chemicals.csv"] = QByteArray("chemical,cas,synonyms\r\n"
                                        "Benzene, 71-43-2 ,Benzol; Cyclohexatriene\r\n"
                                        "Cesium,7440-46-2,\r\n"
                                        "Tetrachloroethylene,127-18-4,PCE;  Perchloroethylene ;pce\r\n"
                                        "toluene,108-88-3,Toluol\r\n");
    // Value rows name a chemical by its name, by a synonym from the file, by CAS number, by a
    // synonym with a leading space and other case, by a synonym from the database, and by a new
    // synonym.
    files["half_life.csv"] = QByteArray("chemical,value,unit,comment,ref_key\r\n"
                                        "Benzene,365,Days,,HL1\r\n"
                                        "benzol,100,Days,,HL1\r\n"
                                        "127-18-4,200,Days,,HL1\r\n"
                                        " PERCHLOROETHYLENE,300,Days,,HL1\r\n"
                                        "methylbenzene,7,Days,,HL1\r\n"
                                        "Toluol,8,Days,,HL1\r\n");
    const QString folder = writeFolder(env.dir(), QStringLiteral("lit"), files);
    importLiterature(db, folder);

    QSqlQuery query(db.connection());
    QVERIFY(query.exec("SELECT Cod_Chemical, Chemical, CAS FROM CHEMICAL ORDER BY Cod_Chemical"));
    QStringList chemicals;
    QHash<QString, int> ids;
    while (query.next()) {
        chemicals << query.value(1).toString() + '=' + query.value(2).toString();
        ids.insert(query.value(1).toString(), query.value(0).toInt());
    }
    // Toluene keeps key 4 and its stored spelling and gains the CAS number. The new chemicals
    // follow it in file order.
    QCOMPARE(chemicals, (QStringList{"Toluene=108-88-3", "Benzene=71-43-2", "Cesium=7440-46-2",
                                     "Tetrachloroethylene=127-18-4"}));
    QCOMPARE(chemicalSynonyms(db, ids["Benzene"]), (QStringList{"Benzol", "Cyclohexatriene"}));
    QCOMPARE(chemicalSynonyms(db, ids["Tetrachloroethylene"]), (QStringList{"PCE", "Perchloroethylene"}));
    // The stored synonym stays first, and the synonym from the file is added after it.
    QCOMPARE(chemicalSynonyms(db, 4), (QStringList{"Methylbenzene", "Toluol"}));
    QVERIFY(query.exec("SELECT ChemicalId FROM HalfLife ORDER BY HalfLifeID"));
    QList<int> rows;
    while (query.next())
        rows << query.value(0).toInt();
    // Benzene and benzol give Benzene. 127-18-4 and PERCHLOROETHYLENE give Tetrachloroethylene.
    // methylbenzene and Toluol give key 4.
    QCOMPARE(rows, (QList<int>{ids["Benzene"], ids["Benzene"], ids["Tetrachloroethylene"],
                               ids["Tetrachloroethylene"], 4, 4}));

    // The synonym count is added to the snapshot, so a second import that added synonyms would
    // show up as a difference.
    const QStringList before = allCounts(db) << QString::number(rowCount(db, "ChemicalSynonym"));
    // The 13 rows are the value rows of this folder: 3 soil, 1 adsorption, 1 dispersivity, 6
    // half-life, 1 drinking water and 1 chemical property row.
    QCOMPARE(importLiterature(db, folder).describe(),
             QStringLiteral("Nothing new was added.\nRows already in the database, not added again: 13"));
    QCOMPARE(allCounts(db) << QString::number(rowCount(db, "ChemicalSynonym")), before);
}

void LiteratureImportTest::existingCatalogueEntriesAreReused()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // The stored names differ in case from the files (SAND, benzene), and the keys leave gaps, so
    // reused and new keys can be told apart.
    exec(db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (2, 'Loam')");
    exec(db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (7, 'SAND')");
    exec(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (4, 'benzene')");
    exec(db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (3, 'Author, A., 2001, Soil "
             "values.', 'SP')");
    // Same citation, other type: a different reference.
    exec(db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (5, 'Adsorption source', 'HL')");

    // Loam is not listed in materials.csv but is in the database, so it may be used.
    QVariantMap files = smallLiteratureFolder();
    // The appended row names Loam only in lower case, and Loam is not in materials.csv.
    files["soil_properties.csv"] = files["soil_properties.csv"].toByteArray() + "loam,HC,1e-6,m/s,,SP1\r\n";
    const ImportSummary summary = importLiterature(db, writeFolder(env.dir(), QStringLiteral("lit"), files));

    // Sand matches SAND and Benzene matches benzene, so only Clay and Cesium are new. SP1 matches
    // reference 3 by citation and type, which leaves 7 of the 8 references to add.
    QCOMPARE(summary.materials, 1);  // Clay
    QCOMPARE(summary.chemicals, 1);  // Cesium
    QCOMPARE(summary.references, 7); // all but the soil reference
    // 2 stored plus 1 new material, 1 plus 1 chemical, and 2 plus 7 references.
    QCOMPARE(rowCount(db, "MATERIAL"), 3);
    QCOMPARE(rowCount(db, "CHEMICAL"), 2);
    QCOMPARE(rowCount(db, "REFERENCE"), 9);

    QSqlQuery query(db.connection());
    QVERIFY(query.exec("SELECT MaterialId, ReferenceID FROM SoilParameter ORDER BY SoilParameterID"));
    QList<int> materials, references;
    while (query.next()) {
        materials << query.value(0).toInt();
        references << query.value(1).toInt();
    }
    // The rows are Sand, Sand, Clay and the appended loam. The new key is one past the highest
    // stored key, 7, not the first free key.
    QCOMPARE(materials, (QList<int>{7, 7, 8, 2})); // Clay got the next key after 7
    // The first soil row uses SP1, which resolves to the stored reference 3.
    QCOMPARE(references.first(), 3);
    QVERIFY(query.exec("SELECT Material FROM MATERIAL WHERE Cod_Material = 7"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("SAND")); // the stored name is kept
    QVERIFY(query.exec("SELECT DISTINCT ChemicalId FROM HalfLife"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 4);
    QVERIFY(query.exec("SELECT ReferenceId FROM Adsorption"));
    QVERIFY(query.next());
    // Reference 5 has the adsorption citation but type HL, so a match needs the type as well as
    // the citation.
    QVERIFY(query.value(0).toInt() != 5);
}

// Each row replaces files of the small folder and gives the first line of the error the import
// must throw.
void LiteratureImportTest::invalidInputStoresNothing_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QString>("message");

    const QByteArray soil("material,parameter,value,unit,comment,ref_key\r\n");
    const QByteArray properties("chemical,cas,chemical_type,density,density_unit,solubility,solubility_unit,"
                                "ref_keys\r\n");
    const QString hcUnits = QStringLiteral("m/s, ft/s, U.S.gal/day/ft2, m/d, cm/s, cm/d, ft/d");
    const QString notANumber =
        QStringLiteral("is not a number; write numbers with a point as decimal separator and "
                       "no thousands separator, e.g. 0.25 or 3e-4");

    QTest::newRow("unit of another quantity")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,HC,1e-4,m/s,,SP1\r\nSand,HC,2e-4,days,,SP1\r\n"}}
        << QStringLiteral("soil_properties.csv, line 3, column \"unit\": \"days\" is not a unit of hydraulic "
                          "conductivity; use one of %1")
               .arg(hcUnits);
    QTest::newRow("spelling of no unit")
        << QVariantMap{{"half_life.csv",
                        QByteArray("chemical,value,unit,comment,ref_key\r\nBenzene,365,fortnights,,HL1\r\n")}}
        << QStringLiteral(
               "half_life.csv, line 2, column \"unit\": \"fortnights\" is not a unit of time; use one of "
               "Days, Month, Years, Decade, Seconds, Minutes, Hours, Weeks");
    // An abbreviation that fits two units is refused and the message names both; it is not
    // resolved to either.
    QTest::newRow("spelling of two units")
        << QVariantMap{{"half_life.csv",
                        QByteArray("chemical,value,unit,comment,ref_key\r\nBenzene,365,Days,,HL1\r\n"
                                   "Benzene,3,m,,HL1\r\n")}}
        << QStringLiteral(
               "half_life.csv, line 3, column \"unit\": \"m\" may mean Month or Minutes; use one of "
               "Days, Month, Years, Decade, Seconds, Minutes, Hours, Weeks");
    // ppt is refused because it is not among the units the message lists for solubility.
    QTest::newRow("unit the window does not offer")
        << QVariantMap{{"chemical_properties.csv", properties + "Benzene,71-43-2,,,,1750,ppt,PP1\r\n"}}
        << QStringLiteral(
               "chemical_properties.csv, line 2, column \"solubility_unit\": \"ppt\" is not a unit of "
               "solubility; use one of g/L, g/m3, g/gal, mg/L, mg/m3, mg/gal, lb/L, lb/m3, lb/gal, ppb, "
               "ppm, ug/L, ug/m3, ug/gal, ng/L");
    QTest::newRow("missing unit")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,HC,1e-4,,,SP1\r\n"}}
        << QStringLiteral("soil_properties.csv, line 2, column \"unit\": the unit is missing; use one of %1")
               .arg(hcUnits);
    // A density without a unit is refused, and the units offered are the density ones.
    QTest::newRow("density without its unit")
        << QVariantMap{{"chemical_properties.csv", properties + "Benzene,71-43-2,,0.88,,,,PP1\r\n"}}
        << QStringLiteral(
               "chemical_properties.csv, line 2, column \"density_unit\": the unit is missing; use one of "
               "g/cm3, g/m3, mm/m3, kg/m3");
    // The quotes keep "2,5" as one field, and a decimal comma is still not accepted as a number.
    QTest::newRow("decimal comma")
        << QVariantMap{{"adsorption.csv", QByteArray("chemical,material,value,unit,comment,ref_key\r\nCesium,"
                                                     "Sand,\"2,5\",L/kg,,AD1\r\n")}}
        << QStringLiteral("adsorption.csv, line 2, column \"value\": \"2,5\" %1").arg(notANumber);
    QTest::newRow("words for a number")
        << QVariantMap{{"dispersivity.csv",
                        QByteArray("material,distance,distance_unit,dispersivity,"
                                   "dispersivity_unit,comment,ref_key\r\nSand,eight,m,50,cm,,DI1\r\n")}}
        << QStringLiteral("dispersivity.csv, line 2, column \"distance\": \"eight\" %1").arg(notANumber);
    // Values a double cannot hold, and the texts of non-finite ones, are refused at their cell.
    const QString beyondRange =
        QStringLiteral("is beyond the range of numbers that can be stored (from about "
                       "2.2e-308 to 1.8e308 in size, or 0)");
    const QString notFinite = QStringLiteral("is not a finite number; write the value itself");
    // Each text becomes one data row. 1e999 and -1e999 overflow a double, and 1e-400 is below the
    // smallest value a double holds, so it is refused rather than stored as 0.
    const QList<QPair<QString, QString>> outOfRange{{"1e999", beyondRange},  {"-1e999", beyondRange},
                                                    {"1e-400", beyondRange}, {"inf", notFinite},
                                                    {"-inf", notFinite},     {"nan", notFinite}};
    for (const auto& [text, problem] : outOfRange) {
        QTest::addRow("number %s", qPrintable(text))
            << QVariantMap{{"half_life.csv",
                            QStringLiteral("chemical,value,unit,comment,ref_key\r\nBenzene,%1,Days,,HL1\r\n")
                                .arg(text)
                                .toUtf8()}}
            << QStringLiteral("half_life.csv, line 2, column \"value\": \"%1\" %2").arg(text, problem);
    }
    // An empty cell where a number is required gets its own message, not the not-a-number one.
    QTest::newRow("missing number")
        << QVariantMap{{"drinking_water.csv",
                        QByteArray("chemical,value,standard_type,unit,comment,ref_key\r\n"
                                   "Benzene,,MCL,mg/L,,DW1\r\n")}}
        << QStringLiteral(
               "drinking_water.csv, line 2, column \"value\": the cell is empty but a number is required");
    // Porosity and specific yield must lie between 0 and 1, and the message explains how to write
    // a percentage.
    QTest::newRow("porosity in percent")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,PO,25,,,SP1\r\n"}}
        << QStringLiteral(
               "soil_properties.csv, line 2, column \"value\": porosity must lie between 0 and 1 (25 % "
               "is written 0.25), not 25");
    QTest::newRow("negative specific yield")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,SY,-0.1,,,SP1\r\n"}}
        << QStringLiteral(
               "soil_properties.csv, line 2, column \"value\": specific yield must lie between 0 and 1 "
               "(25 % is written 0.25), not -0.1");
    // Porosity must have an empty unit, even a % sign is refused.
    QTest::newRow("unit for porosity")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,PO,0.3,%,,SP1\r\n"}}
        << QStringLiteral(
               "soil_properties.csv, line 2, column \"unit\": porosity and specific yield are fractions "
               "without a unit; leave the unit empty");
    QTest::newRow("line numbers count line breaks inside quotes")
        << QVariantMap{{"soil_properties.csv",
                        soil +
                            "Sand,HC,1e-4,m/s,\"first line\r\nsecond line\",SP1\r\nSand,HC,x,m/s,,SP1\r\n"}}
        << QStringLiteral("soil_properties.csv, line 4, column \"value\": \"x\" %1").arg(notANumber);
    // A key must exist in references.csv, and its type must fit the file, as the next row shows.
    QTest::newRow("unknown reference key")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,HC,1e-4,m/s,,SP9\r\n"}}
        << QStringLiteral(
               "soil_properties.csv, line 2, column \"ref_key\": the reference key \"SP9\" is not in "
               "references.csv");
    QTest::newRow("reference of another type")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,HC,1e-4,m/s,,HL1\r\n"}}
        << QStringLiteral(
               "soil_properties.csv, line 2, column \"ref_key\": the reference \"HL1\" has the type HL "
               "(Half-Life), but this file needs SP (Soil Properties)");
    // Each key of a reference list is checked against the type the file needs.
    QTest::newRow("listed reference of another type")
        << QVariantMap{{"chemical_properties.csv", properties + "Benzene,71-43-2,,,,,,PP1;DW1\r\n"}}
        << QStringLiteral(
               "chemical_properties.csv, line 2, column \"ref_keys\": the reference \"DW1\" has the type "
               "DW (Drinking Water Standard), but this file needs PP (Chemical Properties)");
    // Two semicolons in a row leave an empty key, and that is refused.
    QTest::newRow("empty key in a reference list")
        << QVariantMap{{"chemical_properties.csv", properties + "Benzene,71-43-2,,,,,,PP1;;PP2\r\n"}}
        << QStringLiteral(
               "chemical_properties.csv, line 2, column \"ref_keys\": an empty key in the list; separate "
               "keys with a single \";\"");
    QTest::newRow("missing required column")
        << QVariantMap{{"adsorption.csv",
                        QByteArray("chemical,material,value,comment,ref_key\r\nCesium,Sand,270,,AD1\r\n")}}
        << QStringLiteral(
               "adsorption.csv, line 1, column \"unit\": this required column is missing from the header");
    // An unknown column is refused, and the message lists every column the file accepts, the
    // required ones first.
    QTest::newRow("misspelt column")
        << QVariantMap{{"drinking_water.csv",
                        QByteArray("chemical,value,standard_type,unit,coment,ref_key\r\n"
                                   "Benzene,0.005,MCL,mg/L,,DW1\r\n")}}
        << QStringLiteral(
               "drinking_water.csv, line 1, column \"coment\": unknown column; this file has the columns "
               "chemical, value, unit, ref_key, standard_type, comment, kind, qualifier, origin, condition");
    QTest::newRow("material not listed")
        << QVariantMap{{"soil_properties.csv", soil + "Snad,HC,1e-4,m/s,,SP1\r\n"}}
        << QStringLiteral("soil_properties.csv, line 2, column \"material\": \"Snad\" is neither listed in "
                          "materials.csv nor in the database");
    // This chemicals.csv leaves out Cesium, so the Cesium row of the unchanged adsorption.csv
    // fails.
    QTest::newRow("chemical not listed")
        << QVariantMap{{"chemicals.csv", QByteArray("chemical,cas\r\nBenzene,71-43-2\r\n")}}
        << QStringLiteral("adsorption.csv, line 2, column \"chemical\": \"Cesium\" is neither listed in "
                          "chemicals.csv nor in the database");
    QTest::newRow("unknown soil parameter")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,KX,1,m/s,,SP1\r\n"}}
        << QStringLiteral(
               "soil_properties.csv, line 2, column \"parameter\": \"KX\" is not a soil parameter; use "
               "HC, PO, SY or SS");
    QTest::newRow("unknown reference type")
        << QVariantMap{{"references.csv", QByteArray("ref_key,citation,type\r\nX1,Some book,XY\r\n")}}
        << QStringLiteral(
               "references.csv, line 2, column \"type\": \"XY\" is not a reference type; use one of SP, "
               "AD, DI, HL, DW, PP, or leave it empty for any kind");
    // The second use of a key is reported, at the line where it appears.
    QTest::newRow("repeated reference key")
        << QVariantMap{{"references.csv",
                        QByteArray("ref_key,citation,type\r\nSP1,Book one,SP\r\nSP1,Book two,SP\r\n")}}
        << QStringLiteral(
               "references.csv, line 3, column \"ref_key\": the key \"SP1\" is used by an earlier row");
    QTest::newRow("not a DOI")
        << QVariantMap{{"references.csv",
                        QByteArray("ref_key,citation,type,doi\r\nX1,Some book,SP,isbn 0-13\r\n")}}
        << QStringLiteral("references.csv, line 2, column \"doi\": \"isbn 0-13\" is not a DOI (10.NNNN/...)");
    QTest::newRow("one DOI for two references")
        << QVariantMap{{"references.csv",
                        QByteArray("ref_key,citation,type,doi\r\nX1,Book one,SP,10.1029/91WR00241\r\n"
                                   "X2,Book two,DI,https://doi.org/10.1029/91wr00241\r\n")}}
        << QStringLiteral(
               "references.csv, line 3, column \"doi\": the DOI \"10.1029/91wr00241\" is given for "
               "\"X1\" already");
    // The record has 4 fields against a header of 5, because the comment cell is missing.
    QTest::newRow("row narrower than the header")
        << QVariantMap{{"half_life.csv",
                        QByteArray("chemical,value,unit,comment,ref_key\r\nBenzene,365,Days,HL1\r\n")}}
        << QStringLiteral("half_life.csv, line 2: the row has 4 fields, but the header has 5");
    // The last file's record never closes its quote, and the error names the line where that
    // record starts.
    QTest::newRow("broken quoting in the last file")
        << QVariantMap{{"chemical_properties.csv", properties + "Benzene,\"71-43-2,,,,,,PP1\r\n"}}
        << QStringLiteral("chemical_properties.csv, line 2: a quoted field has no closing quote");

    // This header adds the optional columns kind, qualifier, origin and condition.
    const QByteArray halfLife("chemical,value,unit,comment,ref_key,kind,qualifier,origin,condition\r\n");
    // A near miss gets a suggestion as well as the full list of kinds.
    QTest::newRow("unknown kind")
        << QVariantMap{{"half_life.csv", halfLife + "Benzene,365,Days,,HL1,singel,,,aerobic\r\n"}}
        << QStringLiteral(
               "half_life.csv, line 2, column \"kind\": \"singel\" is not a known kind; did you mean "
               "\"single\"? Use one of single, mean, geometric mean, median, minimum, maximum, "
               "representative or limit");
    QTest::newRow("unknown origin")
        << QVariantMap{{"half_life.csv", halfLife + "Benzene,365,Days,,HL1,mean,,labratory,\r\n"}}
        << QStringLiteral(
               "half_life.csv, line 2, column \"origin\": \"labratory\" is not a known origin; did you "
               "mean \"laboratory\"? Use one of laboratory, field, estimated, compiled or regulatory");
    // A qualifier in the value cell needs a number after it.
    QTest::newRow("qualifier without a number")
        << QVariantMap{{"half_life.csv", halfLife + "Benzene,<,Days,,HL1,,,,\r\n"}}
        << QStringLiteral("half_life.csv, line 2, column \"value\": \"<\" has no number after its qualifier");
    // The value cell carries < and the qualifier column carries >, which contradict each other.
    QTest::newRow("qualifier twice, different")
        << QVariantMap{{"half_life.csv", halfLife + "Benzene,<5,Days,,HL1,,>,,\r\n"}}
        << QStringLiteral(
               "half_life.csv, line 2, column \"qualifier\": \">\" contradicts the qualifier \"<\" "
               "of the value");
    QTest::newRow("unknown qualifier")
        << QVariantMap{{"half_life.csv", halfLife + "Benzene,5,Days,,HL1,,=,,\r\n"}}
        << QStringLiteral(
               "half_life.csv, line 2, column \"qualifier\": \"=\" is not a known qualifier; did you "
               "mean \"<\"? Use one of < or >");

    // A row with several mistakes reports the first in the order of its columns.
    QTest::newRow("first mistake of a soil row")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,KX,lots,m/s,NOPE,SP1\r\n"}}
        << QStringLiteral("soil_properties.csv, line 2, column \"value\": \"lots\" %1").arg(notANumber);
    const QByteArray chemicals("chemical,cas,synonyms\r\n");
    // For 7440-46-2 the digits before the check digit are 744046, and the sum from the right is
    // 6×1+4×2+0×3+4×4+4×5+7×6=92, so the check digit is 2, not 3. Position 9 is the last
    // character.
    QTest::newRow("wrong CAS check digit")
        << QVariantMap{{"chemicals.csv", chemicals + "Benzene,71-43-2,\r\nCesium,7440-46-3,\r\n"}}
        << QStringLiteral("chemicals.csv, line 3, column \"cas\": the CAS number \"7440-46-3\" is wrong at "
                          "position 9: the check digit is 3, but the digits before it give 2");
    // A CAS number may belong to only one chemical in the file.
    QTest::newRow("CAS number of two chemicals")
        << QVariantMap{{"chemicals.csv", chemicals + "Benzene,71-43-2,\r\nCesium,71-43-2,\r\n"}}
        << QStringLiteral("chemicals.csv, line 3, column \"cas\": the CAS number 71-43-2 is already given to "
                          "the chemical \"Benzene\"");
    // Names and synonyms are compared across chemicals regardless of case, so CESIUM clashes with
    // Cesium.
    QTest::newRow("synonym that is another chemical's name")
        << QVariantMap{{"chemicals.csv",
                        chemicals + "Cesium,7440-46-2,\r\nBenzene,71-43-2,Benzol; CESIUM\r\n"}}
        << QStringLiteral("chemicals.csv, line 3, column \"synonyms\": the synonym \"CESIUM\" is the name of "
                          "another chemical in chemicals.csv");
    // The same clash is reported when the name comes after the synonym.
    QTest::newRow("name that is another chemical's synonym")
        << QVariantMap{{"chemicals.csv",
                        chemicals + "Benzene,71-43-2,Benzol; Cesium\r\nCesium,7440-46-2,\r\n"}}
        << QStringLiteral("chemicals.csv, line 3, column \"chemical\": \"Cesium\" is already a synonym of "
                          "the chemical \"Benzene\"");
    QTest::newRow("first mistake of a property row")
        << QVariantMap{{"chemical_properties.csv", properties + "Benzene,71-43-2,,heavy,furlongs,,,NOPE\r\n"}}
        << QStringLiteral("chemical_properties.csv, line 2, column \"density\": \"heavy\" %1")
               .arg(notANumber);
}

// Each bad file is reported with its file, line and column, and the database keeps exactly
// what it had, although the other files of the folder are valid.
void LiteratureImportTest::invalidInputStoresNothing()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QString, message);

    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // Gravel is stored first, so the before snapshot holds a row that the failed import must leave
    // untouched.
    exec(db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Gravel')");
    const QStringList before = allCounts(db);

    const QString folder = writeFolder(env.dir(), QStringLiteral("lit"), withChanges(changes));
    try {
        importLiterature(db, folder);
        // Reaching this line means the import returned, but it must throw strativa::Error.
        QFAIL("the import did not fail");
    } catch (const strativa::Error& e) {
        // The mistake first; rows that lean on a wrong reference row may follow it.
        QCOMPARE(e.message().section(QLatin1Char('\n'), 0, 0), message);
    }
    // The counts must be exactly as they were, although the other files of the folder were valid.
    QCOMPARE(allCounts(db), before);
}

void LiteratureImportTest::folderWithoutLiteratureIsRefused()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // A folder holding only an unrelated file is refused, and the message lists all nine file
    // names.
    const QString empty = writeFolder(env.dir(), QStringLiteral("empty"), {{"notes.txt", QByteArray("x")}});
    try {
        importLiterature(db, empty);
        QFAIL("no error");
    } catch (const strativa::Error& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("The folder %1 holds no literature data: none of the files references.csv, "
                                "materials.csv, chemicals.csv, soil_properties.csv, adsorption.csv, "
                                "dispersivity.csv, half_life.csv, drinking_water.csv, "
                                "chemical_properties.csv.")
                     .arg(QDir::toNativeSeparators(empty)));
    }
    // A missing folder gets its own message. Both messages show the path with native separators.
    const QString missing = env.filePath(QStringLiteral("no-such-folder"));
    try {
        importLiterature(db, missing);
        QFAIL("no error");
    } catch (const strativa::Error& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(missing)));
    }
}

// A failure while writing (here a refused insert late in the import) undoes the rows written
// before it.
void LiteratureImportTest::engineFailureRollsBackEverything()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // A trigger is written per engine.
    if (currentEngine() == strativa::test::Engine::SQLite) {
        exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON DrinkingWaterStandard BEGIN "
                 "SELECT RAISE(ABORT, 'standards are read-only'); END");
    } else {
        exec(db, "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$ BEGIN RAISE EXCEPTION 'standards are read-only'; END $$");
        exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON DrinkingWaterStandard "
                 "FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    // The snapshot comes after the trigger is created, so only the rows of the import can make a
    // difference.
    const QStringList before = allCounts(db);
    try {
        importLiterature(db, shippedFolder());
        QFAIL("no error");
    } catch (const strativa::Error& e) {
        // The engine's own error text is carried in the Error message.
        QVERIFY2(e.message().contains(QStringLiteral("standards are read-only")), qPrintable(e.message()));
    }
    QCOMPARE(allCounts(db), before);
    // The connection is usable again: no transaction was left open.
    exec(db, currentEngine() == strativa::test::Engine::SQLite
                 ? "DROP TRIGGER refuse"
                 : "DROP TRIGGER refuse ON DrinkingWaterStandard");
    // The same connection imports the shipped folder successfully afterwards, drinking water rows
    // included.
    QVERIFY(importLiterature(db, shippedFolder()).rowsOf(ParameterKind::DrinkingWater) > 0);
}

void LiteratureImportTest::importingTwiceAddsNothingNew()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    const ImportSummary first = importLiterature(db, shippedFolder());
    const QStringList afterFirst = allCounts(db);
    // The second import of the same folder must change no count.
    const ImportSummary second = importLiterature(db, shippedFolder());

    QCOMPARE(allCounts(db), afterFirst);
    int valueRows = 0;
    for (ParameterKind kind : strativa::parameterKinds())
        valueRows += first.rowsOf(kind);
    // Every value row of the first import is counted as skipped in the second. References,
    // materials and chemicals are not value rows.
    QCOMPARE(second.skippedRows, valueRows);
    // The count uses the default locale's formatting, so a large count is written with group
    // separators.
    QCOMPARE(second.describe(),
             QStringLiteral("Nothing new was added.\nRows already in the database, not added "
                            "again: %1")
                 .arg(QLocale().toString(valueRows)));
}

void LiteratureImportTest::secondImportAddsOnlyWhatChanged()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // The first import stores the small folder.
    importLiterature(db, writeFolder(env.dir(), QStringLiteral("first"), smallLiteratureFolder()));

    // One value changed, one new material with a row, one property row with fewer references.
    const QVariantMap changed = withChanges(
        {{"materials.csv", QByteArray("material\r\nSand\r\nClay\r\nSilt\r\n")},
         {"soil_properties.csv", QByteArray("material,parameter,value,unit,comment,ref_key\r\n"
                                            "Sand,HC,2e-4,m/s,\"lower end, as published\",SP1\r\n"
                                            "Sand,PO,0.3,,,SP1\r\n"
                                            "Clay,SS,1e-3,1/m,,ANY\r\n"
                                            "Silt,HC,1e-6,m/s,,SP1\r\n")},
         {"chemical_properties.csv", QByteArray("chemical,cas,chemical_type,density,density_unit,ref_keys\r\n"
                                                "Benzene,71-43-2,Aromatic hydrocarbon,0.88,g/cm3,PP1\r\n")}});
    // Of the second folder's value rows, 2 of the 4 soil rows are new, namely the changed HC row
    // and Silt. The other 2, plus 1 each of adsorption, dispersivity, half-life and drinking
    // water, give 6 skipped. The property row lists only PP1, so it counts as new.
    const ImportSummary second =
        importLiterature(db, writeFolder(env.dir(), QStringLiteral("second"), changed));

    QCOMPARE(second.references, 0);
    QCOMPARE(second.materials, 1);
    QCOMPARE(second.rowsOf(ParameterKind::SoilProperties), 2);
    QCOMPARE(second.rowsOf(ParameterKind::ChemicalProperties), 1);
    QCOMPARE(second.referenceLinks, 1);
    QCOMPARE(second.skippedRows, 6);
    // A changed row is added beside the old one and does not replace it: 3+2 soil rows, 1+1
    // property rows and 2+1 links.
    QCOMPARE(rowCount(db, "REFERENCE"), 8);
    QCOMPARE(rowCount(db, "SoilParameter"), 5);
    QCOMPARE(rowCount(db, "PriorityPollutants"), 2);
    QCOMPARE(rowCount(db, "EPA_REF"), 3);
}

void LiteratureImportTest::identicalRowsInOneFileAreAllKept()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // Both rows are the same, and both must be stored.
    const QVariantMap twice =
        withChanges({{"soil_properties.csv", QByteArray("material,parameter,value,unit,comment,ref_key\r\n"
                                                        "Sand,SY,0.2,,,SP1\r\nSand,SY,0.2,,,SP1\r\n")}});
    const QString folder = writeFolder(env.dir(), QStringLiteral("lit"), twice);
    // Equal rows inside one file are all stored, and only rows already in the database are
    // skipped.
    QCOMPARE(importLiterature(db, folder).rowsOf(ParameterKind::SoilProperties), 2);
    const ImportSummary again = importLiterature(db, folder);
    // On the second run both rows match stored ones, so nothing is added and the count stays 2.
    QCOMPARE(again.rowsOf(ParameterKind::SoilProperties), 0);
    QCOMPARE(rowCount(db, "SoilParameter"), 2);
}

// Rows are stored a batch at a time: more rows than a batch holds (and not a multiple of it),
// each with its links, land whole, their numbers read as QString::toDouble reads them however
// they are spelt; importing them again finds every one.
void LiteratureImportTest::manyRowsLandWithTheirLinksAndNumbers()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // The spellings cycle over 150 rows. 12345678901234567890 is beyond a 64-bit integer, so it
    // must be read as a double.
    const QStringList spellings{
        "0.88", "+1.5", ".25", "7.", "1E3", "-2.5e-3", "0", "3e+2", "12345678901234567890"};
    QByteArray csv = "chemical,cas,chemical_type,density,density_unit,ref_keys\r\n";
    double sum = 0;
    const int rows = 150;
    for (int i = 0; i < rows; ++i) {
        const QString number = spellings[i % spellings.size()];
        sum += number.toDouble();
        // Odd rows list two references and even rows one, so 150 rows give 150+75=225 links.
        csv += "Benzene,71-43-2,Row " + QByteArray::number(i) + "," + number.toLatin1() + ",g/cm3," +
               (i % 2 ? "PP1; PP2" : "PP1") + "\r\n";
    }
    const QString folder =
        writeFolder(env.dir(), QStringLiteral("many"), withChanges({{"chemical_properties.csv", csv}}));
    const ImportSummary first = importLiterature(db, folder);
    QCOMPARE(first.rowsOf(ParameterKind::ChemicalProperties), rows);
    QCOMPARE(first.referenceLinks, rows + rows / 2);

    QSqlQuery query(db.connection());
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*), SUM(DensityEstimate) FROM PriorityPollutants")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), rows);
    QCOMPARE(query.value(1).toDouble(), sum);
    // Every link names a row of this import and the reference its line gave.
    QVERIFY(query.exec(
        QStringLiteral("SELECT COUNT(*) FROM EPA_REF INNER JOIN PriorityPollutants ON "
                       "PriorityPollutants.EPAPriorityPollutantsID = EPA_REF.EPAPriorityPollutantsID")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), rows + rows / 2);

    const QStringList counts = allCounts(db);
    const ImportSummary again = importLiterature(db, folder);
    int valueRows = 0;
    for (ParameterKind kind : strativa::parameterKinds())
        valueRows += first.rowsOf(kind);
    // The second run finds all 150 property rows plus the small folder's other value rows, and
    // stores nothing.
    QCOMPARE(again.skippedRows, valueRows);
    QCOMPARE(allCounts(db), counts);
}

// Units written in another letter case or a common spelling, and the added units, land in the
// database as the windows list them.
void LiteratureImportTest::unitsAreStoredAsTheWindowsWriteThem()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.copyTemplate());
    // The files use other case (M/S, G/CM3, MG/L), long spellings (feet/day, m/day), a spaced U.S.
    // gal, and abbreviations (yr, wk, m-1, µg/L).
    const QVariantMap files =
        withChanges({{"soil_properties.csv", QByteArray("material,parameter,value,unit,comment,ref_key\r\n"
                                                        "Sand,HC,8.64,m/day,,SP1\r\n"
                                                        "Sand,HC,1e-4,M/S,,SP1\r\n"
                                                        "Sand,HC,2000,U.S. gal/day/ft2,,SP1\r\n"
                                                        "Sand,HC,0.01,cm/s,,SP1\r\n"
                                                        "Clay,HC,3e-3,feet/day,,SP1\r\n"
                                                        "Clay,SS,1e-3,m-1,,ANY\r\n")},
                     {"half_life.csv", QByteArray("chemical,value,unit,comment,ref_key\r\n"
                                                  "Benzene,2,yr,,HL1\r\n"
                                                  "Benzene,10,days,,HL1\r\n"
                                                  "Benzene,36,Hours,,HL1\r\n"
                                                  "Benzene,3,wk,,HL1\r\n")},
                     {"drinking_water.csv", QByteArray("chemical,value,standard_type,unit,comment,ref_key\r\n"
                                                       "Benzene,5,MCL,\u00B5g/L,,DW1\r\n"
                                                       "Benzene,4,MCL,ng/L,,DW1\r\n")},
                     {"chemical_properties.csv",
                      QByteArray("chemical,cas,density,density_unit,solubility,solubility_unit,ref_keys\r\n"
                                 "Benzene,71-43-2,0.88,G/CM3,1750,MG/L,PP1\r\n")}});
    importLiterature(db, writeFolder(env.dir(), QStringLiteral("lit"), files));

    // The helper collects the first column of a query and stops the run if the query fails.
    auto texts = [&](const QString& sql) {
        QSqlQuery query(db.connection());
        if (!query.exec(sql))
            qFatal("%s", qPrintable(sql));
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    };
    QCOMPARE(texts("SELECT Unit FROM SoilParameter ORDER BY SoilParameterID"),
             (QStringList{"m/d", "m/s", "U.S.gal/day/ft2", "cm/s", "ft/d", "1/m"}));
    QCOMPARE(texts("SELECT BestEstimateUnit FROM HalfLife ORDER BY HalfLifeID"),
             (QStringList{"Years", "Days", "Hours", "Weeks"}));
    QCOMPARE(texts("SELECT MaximumContaminantLevelUnit FROM DrinkingWaterStandard ORDER BY "
                   "DrinkingWaterStandardID"),
             (QStringList{"ug/L", "ng/L"}));
    QCOMPARE(texts("SELECT DensityUnit || ' ' || SolubilityUnit FROM PriorityPollutants"),
             QStringList{"g/cm3 mg/L"});
}

// "BENZÈNE" in the files is the database's "Benzène": listed in chemicals.csv it adds no second
// chemical, and a value file may name it without listing it.
void LiteratureImportTest::namesMatchTheDatabaseByUnicodeCaseFolding()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.copyTemplate());
    // The stored names contain accented capitals and small letters, and the files write them in
    // other case.
    exec(db, QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (7, 'Benzène')"));
    exec(db, QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (3, 'Écorce')"));
    // The folder has only four files, so the missing ones are allowed. Écorce is named only in
    // adsorption.csv and must be found among the stored materials.
    const QVariantMap files{
        {"references.csv", QByteArray("ref_key,citation,type\r\nHL1,Half-life source,HL\r\nAD1,Ads,AD\r\n")},
        {"chemicals.csv", QByteArray("chemical\r\nBENZÈNE\r\n")},
        {"half_life.csv", QByteArray("chemical,value,unit,comment,ref_key\r\nBENZÈNE,365,Days,,HL1\r\n")},
        {"adsorption.csv", QByteArray("chemical,material,value,unit,comment,ref_key\r\n"
                                      "benzène,ÉCORCE,3,L/kg,,AD1\r\n")}};
    const ImportSummary summary =
        importLiterature(db, writeFolder(env.dir(), QStringLiteral("folded"), files));
    // BENZÈNE folds to the stored Benzène, so no chemical is added and both value rows use key 7.
    QCOMPARE(summary.chemicals, 0);
    QCOMPARE(summary.rowsOf(ParameterKind::HalfLife), 1);
    QCOMPARE(summary.rowsOf(ParameterKind::Adsorption), 1);
    QCOMPARE(rowCount(db, QStringLiteral("CHEMICAL")), 1);
    QSqlQuery query(db.connection());
    QVERIFY(query.exec(QStringLiteral("SELECT ChemicalId FROM HalfLife")) && query.next());
    QCOMPARE(query.value(0).toInt(), 7);
    QVERIFY(query.exec(QStringLiteral("SELECT ChemicalId, MaterialId FROM Adsorption")) && query.next());
    QCOMPARE(query.value(0).toInt(), 7);
    QCOMPARE(query.value(1).toInt(), 3);
}

// Each row gives two spellings and the number of chemicals expected after both imports: 1 when
// folding makes them one name, 2 when it does not.
void LiteratureImportTest::namesFoldAlikeOnEveryEngine_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("chemicals");
    // Final ς and medial σ fold to the same letter, so all three sigma rows expect one chemical.
    QTest::newRow("final sigma") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδος") << 1;
    QTest::newRow("medial sigma at the end") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδοσ") << 1;
    QTest::newRow("final and medial sigma") << QStringLiteral("οδος") << QStringLiteral("οδοσ") << 1;
    QTest::newRow("accented") << QStringLiteral("Benzène") << QStringLiteral("BENZÈNE") << 1;
    // Unicode case folding turns İ into i followed by a combining dot, so it does not equal I, and
    // two chemicals result.
    QTest::newRow("dotted capital I") << QStringLiteral("İsoprene-T") << QStringLiteral("ISOPRENE-t") << 2;
}

// Two imports, each naming one chemical of the pair: the same chemical on a file and on a server
// when the program's folding makes the names one, two on both when it does not.
void LiteratureImportTest::namesFoldAlikeOnEveryEngine()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, chemicals);
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // The two half-life rows get different values, 10 and 20. Otherwise the second import would
    // skip its row as already stored, and HalfLife would not reach 2 rows.
    const auto folder = [&](const QString& name, const QString& chemical) {
        return writeFolder(
            env.dir(), name,
            {{"references.csv", QByteArray("ref_key,citation,type\r\nHL1,Half-life source,HL\r\n")},
             {"chemicals.csv", QStringLiteral("chemical\r\n%1\r\n").arg(chemical).toUtf8()},
             {"half_life.csv",
              QStringLiteral("chemical,value,unit,comment,ref_key\r\n%1,%2,Days,,HL1\r\n")
                  .arg(chemical, name == QLatin1String("first") ? QStringLiteral("10") : QStringLiteral("20"))
                  .toUtf8()}});
    };
    QCOMPARE(importLiterature(db, folder(QStringLiteral("first"), first)).chemicals, 1);
    // The second import adds a chemical only when folding keeps the names apart, so it adds
    // chemicals - 1, which is 0 or 1.
    QCOMPARE(importLiterature(db, folder(QStringLiteral("second"), second)).chemicals, chemicals - 1);
    QCOMPARE(rowCount(db, "CHEMICAL"), chemicals);
    QCOMPARE(rowCount(db, "HalfLife"), 2);
    QCOMPARE(rowCount(db, "REFERENCE"), 1);
    QSqlQuery query(db.connection());
    // The two half-life rows point at one chemical or at two, matching the CHEMICAL count.
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(DISTINCT ChemicalId) FROM HalfLife")) && query.next());
    QCOMPARE(query.value(0).toInt(), chemicals);
}

// One run names every mistake, in file order, each with its file, line and column; a row whose
// reference row is itself wrong is not reported twice; nothing is stored.
void LiteratureImportTest::everyErrorOfEveryFileIsReportedTogether()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.copyTemplate());
    const QStringList before = allCounts(db);
    // HL1 has the bad type XY, so half_life.csv's row, which uses HL1, reports nothing of its own.
    // The adsorption header leaves out comment, and the drinking water header leaves out
    // standard_type and comment, and neither causes an error.
    const QVariantMap changes{
        {"references.csv",
         QByteArray("ref_key,citation,type\r\nSP1,Soil book,SP\r\nHL1,Half-life book,XY\r\n"
                    "DW1,Standards,DW\r\nPP1,Properties,PP\r\nAD1,Sorption,AD\r\nDI1,Field tests,DI\r\n")},
        {"soil_properties.csv", QByteArray("material,parameter,value,unit,comment,ref_key\r\n"
                                           "Sand,HC,1e-4,m/fortnight,,SP1\r\n"
                                           "Sand,PO,0.3,,,SP1\r\n"
                                           "Sand,PO,1.5,,,SP1\r\n")},
        {"adsorption.csv",
         QByteArray("chemical,material,value,unit,ref_key\r\nCesium,Sand,\"1,5\",L/kg,AD1\r\n")},
        {"half_life.csv", QByteArray("chemical,value,unit,comment,ref_key\r\nBenzene,365,Days,,HL1\r\n")},
        {"drinking_water.csv", QByteArray("chemical,value,unit,ref_key\r\nBenzen,0.005,mg/L,DW1\r\n")},
        {"chemical_properties.csv",
         QByteArray("chemical,cas,colour,ref_keys\r\nBenzene,71-43-2,red,PP1\r\n")}};
    const QString folder = writeFolder(env.dir(), QStringLiteral("lit"), withChanges(changes));
    try {
        importLiterature(db, folder);
        QFAIL("the import did not fail");
    } catch (const strativa::Error& e) {
        const QStringList expected{
            "references.csv, line 3, column \"type\": \"XY\" is not a reference type; use one of SP, AD, DI, "
            "HL, DW, PP, or leave it empty for any kind",
            "soil_properties.csv, line 2, column \"unit\": \"m/fortnight\" is not a unit of hydraulic "
            "conductivity; "
            "use one of m/s, ft/s, U.S.gal/day/ft2, m/d, cm/s, cm/d, ft/d",
            "soil_properties.csv, line 4, column \"value\": porosity must lie between 0 and 1 (25 % is "
            "written "
            "0.25), not 1.5",
            "adsorption.csv, line 2, column \"value\": \"1,5\" is not a number; write numbers with a point "
            "as "
            "decimal separator and no thousands separator, e.g. 0.25 or 3e-4",
            "drinking_water.csv, line 2, column \"chemical\": \"Benzen\" is neither listed in chemicals.csv "
            "nor in the database",
            "chemical_properties.csv, line 1, column \"colour\": unknown column; this file has the columns "
            "chemical, cas, ref_keys, chemical_type, kinematic_viscosity_cp, density, density_unit, "
            "solubility, "
            "solubility_unit, log_kow, vapour_pressure_mmhg, henrys_atm_m3_per_mol, comments"};
        // The message has exactly one line per error, in the order of the files, with no extra
        // lines.
        QVERIFY2(e.message().split(QLatin1Char('\n')) == expected, qPrintable(e.message()));
    }
    QCOMPARE(allCounts(db), before);
}

void LiteratureImportTest::errorsBeyondTheCapAreCounted()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.copyTemplate());
    const QStringList before = allCounts(db);
    QByteArray halfLives("chemical,value,unit,comment,ref_key\r\n");
    for (int i = 0; i < 130; ++i)
        halfLives += "Benzene,365,Fortnights,,HL1\r\n";
    const QString folder =
        writeFolder(env.dir(), QStringLiteral("lit"), withChanges({{"half_life.csv", halfLives}}));
    try {
        importLiterature(db, folder);
        QFAIL("the import did not fail");
    } catch (const strativa::Error& e) {
        const QStringList reported = e.message().split(QLatin1Char('\n'));
        // 100 errors are listed, plus one line counting the remaining 30.
        QCOMPARE(reported.size(), 101);
        QVERIFY2(reported.first().startsWith("half_life.csv, line 2, column \"unit\": \"Fortnights\""),
                 qPrintable(reported.first()));
        QVERIFY2(reported.at(99).startsWith("half_life.csv, line 101, column \"unit\""),
                 qPrintable(reported.at(99)));
        QCOMPARE(reported.last(), QStringLiteral("30 more errors are not listed."));
    }
    QCOMPARE(allCounts(db), before);
}

void LiteratureImportTest::controlCharactersAndOverlongTextsAreRefused_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QString>("message");

    const QByteArray soil("material,parameter,value,unit,comment,ref_key\r\n");
    // Names and citations may hold only tabs, while comments may also hold line breaks, as the
    // messages below show.
    const QString tabsOnly = QStringLiteral("only tabs may be written");
    QTest::newRow("NUL in a name")
        << QVariantMap{{"materials.csv", QByteArray("material\r\nSand\r\nBad") + '\0' + "Name\r\n"}}
        << QStringLiteral("materials.csv, line 3, column \"material\": the text holds the control "
                          "character U+0000; %1")
               .arg(tabsOnly);
    QTest::newRow("line break in a citation")
        << QVariantMap{{"references.csv", QByteArray("ref_key,citation,type\r\nSP1,\"Two\nlines\",SP\r\n")}}
        << QStringLiteral("references.csv, line 2, column \"citation\": the text holds the control "
                          "character U+000A; %1")
               .arg(tabsOnly);
    // The escape character is on the second physical line of the quoted comment, and that line is
    // reported.
    QTest::newRow("escape after a line break in a comment")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,PO,0.3,,\"first\r\nsecond \x1b[0m\",SP1\r\n"}}
        << QStringLiteral("soil_properties.csv, line 3, column \"comment\": the text holds the control "
                          "character U+001B; only tabs and line breaks may be written");
    // The two bytes are the UTF-8 form of U+0085, a control character outside ASCII.
    QTest::newRow("C1 control in a value file")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,PO,0.3,,\xC2\x85,SP1\r\n"}}
        << QStringLiteral("soil_properties.csv, line 2, column \"comment\": the text holds the control "
                          "character U+0085; only tabs and line breaks may be written");
    QTest::newRow("name over 255 characters")
        << QVariantMap{{"chemicals.csv", "chemical\r\nBenzene\r\nCesium\r\n" + QByteArray(256, 'x') + "\r\n"}}
        << QStringLiteral("chemicals.csv, line 4, column \"chemical\": the text has 256 characters; at most "
                          "255 can be stored");
    // The length is formatted with the default locale, as the import writes it.
    QTest::newRow("name longer than a server index takes")
        << QVariantMap{{"materials.csv", "material\r\nSand\r\nClay\r\n" + QByteArray(3000, 'y') + "\r\n"}}
        << QStringLiteral("materials.csv, line 4, column \"material\": the text has %1 characters; at most "
                          "255 can be stored")
               .arg(QLocale().toString(3000));
    QTest::newRow("comment over 255 characters")
        << QVariantMap{{"soil_properties.csv", soil + "Sand,PO,0.3,," + QByteArray(300, 'c') + ",SP1\r\n"}}
        << QStringLiteral("soil_properties.csv, line 2, column \"comment\": the text has 300 characters; at "
                          "most 255 can be stored");
    // The CAS cell is checked against a limit of 50 characters, and the length is reported rather
    // than the format.
    QTest::newRow("CAS number over its 50")
        << QVariantMap{{"chemical_properties.csv",
                        "chemical,cas,ref_keys\r\nBenzene," + QByteArray(51, '7') + ",PP1\r\n"}}
        << QStringLiteral("chemical_properties.csv, line 2, column \"cas\": the text has 51 characters; at "
                          "most 50 can be stored");
}

// Stored texts hold no control characters a reader or an export would trip over, and fit the
// schema's widths on both engines; the message names file, line and column, and nothing is stored.
void LiteratureImportTest::controlCharactersAndOverlongTextsAreRefused()
{
    // This runs the shared test body with this function's data rows, which QFETCH reads because
    // the column names are the same.
    invalidInputStoresNothing();
}

// The longest name and comment the schema takes, and a comment with a tab and a line break, are
// stored letter for letter on both engines.
void LiteratureImportTest::textsAtTheLimitsAreStoredAsWritten()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    // The limit counts characters, not bytes, so 255 accented letters must be stored whole.
    const QString name = QString(254, QChar(0x00e9)) + QLatin1Char('Z'); // 255 characters, 510 bytes
    // The comment has 24 characters before the dots and 254 in all, and its tab and line break
    // must be kept.
    const QString comment = QStringLiteral("first\tcolumn\nsecond line") + QString(230, QLatin1Char('.'));
    QByteArray names = "chemical\r\nBenzene\r\nCesium\r\n" + name.toUtf8() + "\r\n";
    // Both cells are quoted, so the comment's line break stays inside one record.
    QByteArray halfLife = "chemical,value,unit,comment,ref_key\r\n\"" + name.toUtf8() + "\",5,Days,\"" +
                          comment.toUtf8() + "\",HL1\r\n";
    const QString folder = writeFolder(env.dir(), QStringLiteral("lit"),
                                       withChanges({{"chemicals.csv", names}, {"half_life.csv", halfLife}}));
    importLiterature(db, folder);
    QSqlQuery query(db.connection());
    // The chemical joined to the half-life row shows that the row found the long name, and the
    // name is read back from there.
    QVERIFY(query.exec("SELECT Chemical, Comments FROM HalfLife JOIN CHEMICAL ON Cod_Chemical = ChemicalId"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), name);
    QCOMPARE(query.value(1).toString(), comment);
}

// The value fields arrive as the vocabularies spell them, a qualifier written before the number
// is stored apart from it, and the export with value fields gives back what the files said; the
// plain export keeps its columns.
void LiteratureImportTest::valueFieldsAreStoredAndExported()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-test"));
    db.setPath(env.database(currentEngine()));
    QVariantMap files = smallLiteratureFolder();
    // The kinds and origins are written in other case. "<0.5" carries its qualifier in the value
    // cell, "> 100" has a space and also gives the same qualifier in its column, and one condition
    // is free text.
    files.insert("half_life.csv",
                 QByteArray("chemical,value,unit,comment,ref_key,kind,qualifier,origin,condition\r\n"
                            "Benzene,2,Days,,HL1,Minimum,,Laboratory,aerobic\r\n"
                            "Benzene,<0.5,Days,,HL1,single,,field,anaerobic\r\n"
                            "Benzene,> 100,Days,,HL1,,>,,\r\n"
                            "Benzene,7,Days,,HL1,geometric mean,,compiled,a condition of its own\r\n"));
    importLiterature(db, writeFolder(env.dir(), QStringLiteral("lit"), files));

    const ParameterTable& table = parameterTable(ParameterKind::HalfLife);
    QSqlQuery query(db.connection());
    // The second argument asks for the export with value fields, and the export's own query is
    // ordered by key here.
    QVERIFY2(query.exec(exportSqlOf(table, true) + " ORDER BY HalfLife.HalfLifeID"),
             qPrintable(query.lastError().text()));
    const QStringList headings{"Value", "Kind", "Qualifier", "Origin", "Condition"};
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        for (const QString& heading : headings)
            cells << query.value(heading).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // Vocabulary words come back in lower case. The qualifier is split from the number, a
    // qualifier given twice is stored once, and free condition text is kept as written.
    QCOMPARE(rows, (QStringList{"2|minimum||laboratory|aerobic", "0.5|single|<|field|anaerobic", "100||>||",
                                "7|geometric mean||compiled|a condition of its own"}));
    // The plain export ends where it always has.
    QVERIFY(query.exec(table.exportSql));
    // The column name is lowercased before comparing, since PostgreSQL reports unquoted column
    // names in lower case.
    QCOMPARE(query.record().fieldName(query.record().count() - 1).toLower(), QStringLiteral("comments"));
}

// These tests open no windows, so a core application is enough.
QTEST_GUILESS_MAIN(LiteratureImportTest)
#include "tst_literatureimport.moc"
