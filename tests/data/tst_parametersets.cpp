// Parameter sets on both engines: storage, selections evaluated on the value rows, calculations
// over other inputs, and the check and update that find and refresh stale inputs.
#include "DatabaseFixture.h"
#include "Error.h"
#include "data/Database.h"
#include "data/ParameterSetCheck.h"
#include "data/ParameterSets.h"
#include "data/QueryHelpers.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

using namespace strativa;

namespace {

// A small site: trichloroethene on sand, with Koc, porosity and half-life rows from three references.
struct Site {
    // Id of the trichloroethene row in CHEMICAL; the Koc and half-life rows below point at it.
    int tce = 0;
    int sand = 0;
    int carbon = 0;
    int refA = 0;
    int refB = 0;
    int refC = 0;
    // The ids of the two Koc rows and the single half-life row are kept so tests can compare them
    // with the row keys an input records, in insertion order.
    int koc1 = 0;
    int koc2 = 0;
    int halfLife1 = 0;
};

// Inserts one row under a new key from NextId and returns that key. There is one "?" for the key
// and one for each column, and the key goes first among the values. For example, inserting into
// CHEMICAL with key Cod_Chemical and columns {"Chemical"} runs "INSERT INTO CHEMICAL
// (Cod_Chemical, Chemical) VALUES (?, ?)" with {id, name}.
int insert(Database& db, const QString& table, const QString& key, const QStringList& columns,
           const QVariantList& values)
{
    const int id = NextId(db, key, table);
    // Adding one to the column count leaves room for the key, which is not among the columns.
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    ExecuteSql(db,
               QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                   .arg(table, key, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               QVariantList{id} + values);
    return id;
}

// The Koc rows (100 and 140 L/kg) belong to organic carbon, not sand, and both come from the same
// reference. The porosity rows (0.25 and 0.35) belong to sand. The single half-life is one year,
// stored in Years.
Site makeSite(Database& db)
{
    Site s;
    s.tce = insert(db, "CHEMICAL", "Cod_Chemical", {"Chemical"}, {"Trichloroethene"});
    s.sand = insert(db, "MATERIAL", "Cod_Material", {"Material"}, {"Medium sand"});
    s.carbon = insert(db, "MATERIAL", "Cod_Material", {"Material"}, {"Organic carbon"});
    s.refA = insert(db, "REFERENCE", "ReferenceID", {"Reference", "Type"},
                    {"Freeze, R.A., and Cherry, J.A., 1979, Groundwater.", "AD"});
    s.refB = insert(db, "REFERENCE", "ReferenceID", {"Reference", "Type"},
                    {"Howard, P.H., 1991, Handbook of environmental degradation rates.", "HL"});
    s.refC = insert(db, "REFERENCE", "ReferenceID", {"Reference", "Type"},
                    {"Morris, D.A., and Johnson, A.I., 1967, Summary of hydrologic properties.", "SP"});
    const QStringList adsorption{"ChemicalId", "MaterialId", "ReferenceId", "BestEstimate",
                                 "BestEstimateUnit"};
    s.koc1 = insert(db, "Adsorption", "AdsorptionId", adsorption, {s.tce, s.carbon, s.refA, 100.0, "L/kg"});
    // Same chemical, material and reference as koc1, so a selection over them holds two rows but
    // only one reference.
    s.koc2 = insert(db, "Adsorption", "AdsorptionId", adsorption, {s.tce, s.carbon, s.refA, 140.0, "L/kg"});
    const QStringList soil{"MaterialId", "ReferenceID", "Parameter", "BestEstimate"};
    insert(db, "SoilParameter", "SoilParameterID", soil, {s.sand, s.refC, "PO", 0.25});
    insert(db, "SoilParameter", "SoilParameterID", soil, {s.sand, s.refC, "PO", 0.35});
    const QStringList halfLife{"ChemicalId", "ReferenceID", "BestEstimateParameterValue", "BestEstimateUnit"};
    // Stored in Years so that a selection read in Days has to convert it: 1 year comes back as
    // 365.
    s.halfLife1 = insert(db, "HalfLife", "HalfLifeID", halfLife, {s.tce, s.refB, 1.0, "Years"});
    return s;
}

// The rows of one item, as a window lists them.
SelectionDefinition selectionOf(const QString& table, int itemId, const QString& itemName,
                                const QString& unit = {})
{
    // Fields not set here keep their defaults; the round-trip test reads the default statistic
    // back as Arithmetic.
    SelectionDefinition d;
    d.table = table;
    d.key.itemId = itemId;
    d.itemName = itemName;
    d.unit = unit;
    return d;
}

// Koc is keyed on the material (organic carbon) as the first item and the chemical as the second;
// both ids must match for a row to be listed.
SelectionDefinition kocSelection(const Site& s)
{
    SelectionDefinition d = selectionOf("Adsorption", s.carbon, "Organic carbon", "L/kg");
    d.key.secondItemId = s.tce;
    d.secondItemName = "Trichloroethene";
    return d;
}

SelectionDefinition porositySelection(const Site& s)
{
    // No unit is given, so the porosity input keeps an empty unit, which the round-trip test
    // checks.
    SelectionDefinition d = selectionOf("SoilParameter", s.sand, "Medium sand");
    d.key.parameterCode = "PO";
    return d;
}

SelectionDefinition halfLifeSelection(const Site& s)
{
    // Asks for Days while the stored row is in Years, so the conversion is always exercised.
    return selectionOf("HalfLife", s.tce, "Trichloroethene", "Days");
}

// The set of the site: Koc, foc, Kd, rho_b, n, R, t1/2, lambda.
int makeSet(Database& db, const Site& s)
{
    // Inputs are added in order and take positions 1 to 8. Each calculation names only inputs
    // added before it, and its map links the calculation's argument names (such as "koc") to input
    // labels in the set (such as "Koc").
    const int set = createParameterSet(db, "Site B", "TCE plume");
    addSelectionInput(db, set, "Koc", kocSelection(s));
    addSiteInput(db, set, "foc", Figure{0.002, {}}, "site soil analysis");
    addCalculationInput(db, set, "Kd", CalculationDefinition{"kd", {{"koc", "Koc"}, {"foc", "foc"}}});
    addSiteInput(db, set, "rho_b", Figure{1.6, "g/cm3"});
    addSelectionInput(db, set, "n", porositySelection(s));
    addCalculationInput(db, set, "R",
                        CalculationDefinition{"retardation", {{"rhob", "rho_b"}, {"kd", "Kd"}, {"n", "n"}}});
    addSelectionInput(db, set, "t1/2", halfLifeSelection(s));
    addCalculationInput(db, set, "lambda", CalculationDefinition{"decay-rate", {{"half-life", "t1/2"}}});
    return set;
}

std::optional<double> valueOf(Database& db, int set, const QString& label)
{
    // The result of findParameterInput is dereferenced without a check, so callers pass only
    // labels that makeSet or the test itself has added.
    return findParameterInput(parameterInputs(db, set), label)->value;
}

} // namespace

class ParameterSetsTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt runs every test function once for each global row added here, so each test covers each
    // engine.
    void initTestCase_data();
    void init();
    void cleanup();
    void setsAndInputsRoundTrip();
    void setNamesAreUniqueWithoutLetterCase();
    void calculationChainGivesTheWorkedFigures();
    void statisticsOfASelection_data();
    void statisticsOfASelection();
    void selectionTakesTheRowsItsFilterLists_data();
    void selectionTakesTheRowsItsFilterLists();
    void refusedInputs_data();
    void refusedInputs();
    void checkMarksExactlyTheChangedInputs();
    void updateBringsStaleInputsBackToCurrent();
    void checkReportsASelectionWhoseRowsAreGone();
    void renamingAnInputKeepsCalculationsTakingIt();
    void removeAndMoveKeepPositionsDense();

private:
    std::unique_ptr<test::DatabaseFixture> f_;
    Site site_;
};

void ParameterSetsTest::initTestCase_data()
{
    test::addEngineRows();
}

void ParameterSetsTest::init()
{
    // A fresh fixture and site for every test function, so ids and rows never carry over from one
    // test to the next.
    f_ = std::make_unique<test::DatabaseFixture>();
    site_ = makeSite(f_->db);
}

void ParameterSetsTest::cleanup()
{
    // Dropping the fixture before the next init gives each test its own database.
    f_.reset();
}

void ParameterSetsTest::setsAndInputsRoundTrip()
{
    const int set = makeSet(f_->db, site_);
    // Read back through a second connection: what is stored, not what was kept in memory.
    Database other(QStringLiteral("second"));
    other.setPath(f_->db.path());
    other.open();
    // Looked up in lower case while stored as "Site B", so the lookup ignores letter case.
    const ParameterSet stored = requireParameterSet(other, "site b");
    QCOMPARE(stored.id, set);
    QCOMPARE(stored.name, QStringLiteral("Site B"));
    QCOMPARE(stored.comments, QStringLiteral("TCE plume"));
    const QList<ParameterInput> inputs = parameterInputs(other, set);
    QStringList labels;
    for (const ParameterInput& input : inputs) {
        labels << input.label;
        // The label has just been appended, so the list size is the expected 1-based position:
        // positions run 1, 2, … with no gaps.
        QCOMPARE(input.position, int(labels.size()));
        QCOMPARE(input.takenOn, QDate::currentDate().toString(Qt::ISODate));
    }
    QCOMPARE(labels, (QStringList{"Koc", "foc", "Kd", "rho_b", "n", "R", "t1/2", "lambda"}));

    const ParameterInput koc = inputs.at(0);
    QCOMPARE(koc.source, InputSource::Selection);
    QCOMPARE(koc.selection.table, QStringLiteral("Adsorption"));
    QCOMPARE(koc.selection.key.itemId, site_.carbon);
    QCOMPARE(koc.selection.key.secondItemId, site_.tce);
    QCOMPARE(koc.selection.secondItemName, QStringLiteral("Trichloroethene"));
    QCOMPARE(koc.selection.statistic, SelectionStatistic::Arithmetic);
    // The mean of the two Koc rows: (100 + 140) / 2.
    QCOMPARE(*koc.value, 120.0);
    QCOMPARE(koc.unit, QStringLiteral("L/kg"));
    QCOMPARE(*koc.rowCount, 2);
    QCOMPARE(koc.rowKeys, (QList<int>{site_.koc1, site_.koc2}));
    // Two rows share refA, and the reference appears once.
    QCOMPARE(koc.referenceKeys, QList<int>{site_.refA});

    const ParameterInput foc = inputs.at(1);
    QCOMPARE(foc.source, InputSource::Site);
    QCOMPARE(*foc.value, 0.002);
    QVERIFY(foc.unit.isEmpty());
    QCOMPARE(foc.note, QStringLiteral("site soil analysis"));
    // A typed site value comes from no rows, so it has no row count.
    QVERIFY(!foc.rowCount);

    const ParameterInput r = inputs.at(5);
    QCOMPARE(r.source, InputSource::Calculation);
    QCOMPARE(r.calculation.calculation, QStringLiteral("retardation"));
    QCOMPARE(r.calculation.inputs.value("kd"), QStringLiteral("Kd"));
    QCOMPARE(r.calculation.inputs.size(), 3);

    const ParameterInput n = inputs.at(4);
    QCOMPARE(n.selection.key.parameterCode, QStringLiteral("PO"));
    QVERIFY(n.unit.isEmpty());

    // Deleting the set also removes its inputs; the ParameterInput table is left empty.
    deleteParameterSet(f_->db, set);
    QVERIFY(parameterSets(f_->db).isEmpty());
    QCOMPARE(test::countRows(f_->db.connection(), f_->db.requireTable("ParameterInput")), 0);
}

void ParameterSetsTest::setNamesAreUniqueWithoutLetterCase()
{
    const int a = createParameterSet(f_->db, "Site B");
    const int b = createParameterSet(f_->db, "another");
    try {
        // Differs from "Site B" only in letter case, so it must throw; reaching QFAIL means it did
        // not.
        createParameterSet(f_->db, "site b");
        QFAIL("a second set of the same name was made");
    } catch (const InputRefused& e) {
        // The message names the stored set in its stored spelling, not the spelling just typed.
        QCOMPARE(e.message(), QStringLiteral("There is already a parameter set \"Site B\"."));
    }
    QVERIFY_THROWS_EXCEPTION(InputRefused, renameParameterSet(f_->db, b, "SITE B"));
    // A name of only spaces is refused as well.
    QVERIFY_THROWS_EXCEPTION(InputRefused, createParameterSet(f_->db, "  "));
    // Renaming a set to its own name in another case is allowed, because the only clash is with
    // itself.
    renameParameterSet(f_->db, a, "SITE B"); // its own name in another letter case
    QStringList names;
    for (const ParameterSet& set : parameterSets(f_->db))
        names << set.name;
    // The expected order puts "another" before "SITE B", which plain code-point order would
    // reverse, since 'S' sorts before 'a'.
    QCOMPARE(names, (QStringList{"another", "SITE B"}));
}

void ParameterSetsTest::calculationChainGivesTheWorkedFigures()
{
    const int set = makeSet(f_->db, site_);
    // Koc = (100 + 140) / 2 = 120 L/kg; Kd = 120 x 0.002 = 0.24 L/kg; n = (0.25 + 0.35) / 2 = 0.3;
    // R = 1 + 1.6 kg/L x 0.24 L/kg / 0.3 = 2.28; t1/2 = 365 d, lambda = 0.693147 / 365 = 0.00189903 1/d.
    QCOMPARE(*valueOf(f_->db, set, "Koc"), 120.0);
    // Products and quotients of decimal fractions are not exact in binary, so these values are
    // compared within a tolerance.
    QVERIFY(std::fabs(*valueOf(f_->db, set, "Kd") - 0.24) < 1e-12);
    QVERIFY(std::fabs(*valueOf(f_->db, set, "n") - 0.3) < 1e-12);
    QVERIFY(std::fabs(*valueOf(f_->db, set, "R") - 2.28) < 1e-12);
    QCOMPARE(*valueOf(f_->db, set, "t1/2"), 365.0);
    QVERIFY(std::fabs(*valueOf(f_->db, set, "lambda") - 0.0018990333) < 1e-10);
    const QList<ParameterInput> inputs = parameterInputs(f_->db, set);
    // Koc's L/kg times a dimensionless foc gives Kd in L/kg. R is a ratio with no unit, and lambda
    // comes out per day because the half-life was read in Days.
    QCOMPARE(findParameterInput(inputs, "Kd")->unit, QStringLiteral("L/kg"));
    QVERIFY(findParameterInput(inputs, "R")->unit.isEmpty());
    QCOMPARE(findParameterInput(inputs, "lambda")->unit, QStringLiteral("1/d"));
    // A fresh set checks clean.
    QVERIFY(!anyStale(checkParameterSet(f_->db, set)));
}

void ParameterSetsTest::statisticsOfASelection_data()
{
    QTest::addColumn<QString>("statistic");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("n");
    // Rows 100 and 140 L/kg: geometric sqrt(14000) = 118.321596; logarithmic the same.
    QTest::newRow("arithmetic") << "arithmetic" << 120.0 << 2;
    // sqrt(100 × 140) = sqrt(14000) = 118.3216, so the geometric and logarithmic rows expect the
    // same figure.
    QTest::newRow("geometric") << "geometric" << 118.32159566199232 << 2;
    QTest::newRow("logarithmic") << "logarithmic" << 118.32159566199232 << 2;
    // With two rows the median is their mean, 120.
    QTest::newRow("median") << "median" << 120.0 << 2;
    QTest::newRow("minimum") << "minimum" << 100.0 << 2;
    QTest::newRow("maximum") << "maximum" << 140.0 << 2;
    // "row" takes only the row set in rowId (koc2 = 140), so the count is 1.
    QTest::newRow("row") << "row" << 140.0 << 1;
}

void ParameterSetsTest::statisticsOfASelection()
{
    QFETCH(QString, statistic);
    QFETCH(double, expected);
    QFETCH(int, n);
    SelectionDefinition d = kocSelection(site_);
    // Every name in the data rows is a known statistic, so the optional is dereferenced directly.
    d.statistic = *selectionStatisticFromName(statistic);
    // rowId is set for every statistic, but only the "row" statistic's expected figure (140, one
    // row) depends on it.
    d.rowId = site_.koc2;
    const SelectionResult r = evaluateSelection(f_->db, d);
    // The tolerance scales with the expected value; on failure the message prints the value to 17
    // significant digits.
    QVERIFY2(std::fabs(r.value - expected) < 1e-9 * expected, qPrintable(QString::number(r.value, 'g', 17)));
    QCOMPARE(r.rowCount, n);
    QCOMPARE(r.rowKeys.size(), n);
    // In another unit: 1 L/kg = 1 ml/g.
    d.unit = "ml/g";
    // The factor from L/kg to ml/g is 1, so the same expected figure must hold.
    QVERIFY(std::fabs(evaluateSelection(f_->db, d).value - expected) < 1e-9 * expected);
}

void ParameterSetsTest::selectionTakesTheRowsItsFilterLists_data()
{
    QTest::addColumn<QJsonObject>("filters");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("n");
    // Half-lives of the fixture: 1 year (no fields), 10 d aerobic single, 100 d anaerobic single,
    // < 5 d aerobic (below a limit: never in a mean). In days: 365, 10, 100.
    QTest::newRow("every row") << QJsonObject{} << (365.0 + 10.0 + 100.0) / 3 << 3;
    QTest::newRow("aerobic") << QJsonObject{{"conditions", QJsonArray{"aerobic"}}} << 10.0 << 1;
    QTest::newRow("single, either condition")
        << QJsonObject{{"kinds", QJsonArray{"single"}}} << (10.0 + 100.0) / 2 << 2;
    QTest::newRow("anaerobic laboratory")
        << QJsonObject{{"conditions", QJsonArray{"anaerobic"}}, {"origins", QJsonArray{"laboratory"}}}
        << 100.0 << 1;
}

void ParameterSetsTest::selectionTakesTheRowsItsFilterLists()
{
    QFETCH(QJsonObject, filters);
    QFETCH(double, expected);
    QFETCH(int, n);
    const QStringList columns{"ChemicalId",       "ReferenceID", "BestEstimateParameterValue",
                              "BestEstimateUnit", "Kind",        "Qualifier",
                              "Origin",           "Condition"};
    // A null QString variant leaves Qualifier empty, unlike the "<" of the censored row.
    const QVariant none(QMetaType(QMetaType::QString));
    insert(f_->db, "HalfLife", "HalfLifeID", columns,
           {site_.tce, site_.refB, 10.0, "Days", "single", none, "field", "aerobic"});
    insert(f_->db, "HalfLife", "HalfLifeID", columns,
           {site_.tce, site_.refB, 100.0, "Days", "single", none, "laboratory", "anaerobic"});
    // This row is aerobic, single and laboratory, so it would pass every filter here. Its "<"
    // qualifier must keep it out even of "every row" and "aerobic".
    const int censored = insert(f_->db, "HalfLife", "HalfLifeID", columns,
                                {site_.tce, site_.refB, 5.0, "Days", "single", "<", "laboratory", "aerobic"});
    SelectionDefinition d = halfLifeSelection(site_);
    d.filters = filters;
    const SelectionResult r = evaluateSelection(f_->db, d);
    QVERIFY2(std::fabs(r.value - expected) < 1e-9 * expected, qPrintable(QString::number(r.value, 'g', 17)));
    QCOMPARE(r.rowCount, n);
    QCOMPARE(r.rowKeys.size(), n);
    QVERIFY(!r.rowKeys.contains(censored));
    // The filter is kept with the input and read back.
    const int set = createParameterSet(f_->db, "Filtered", QString());
    addSelectionInput(f_->db, set, "t1/2", d);
    QCOMPARE(findParameterInput(parameterInputs(f_->db, set), "t1/2")->selection.filters, filters);
}

void ParameterSetsTest::refusedInputs_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("kd of a velocity")
        << "kd-velocity"
        << "kd: koc must be a distribution coefficient (ml/g, L/kg), not \"m/s\".";
    QTest::newRow("foc with a unit") << "kd-foc-unit"
                                     << "kd: foc must be dimensionless, not \"m/s\".";
    QTest::newRow("missing label") << "missing-label"
                                   << "kd: there is no input \"Kow\" in the set.";
    QTest::newRow("missing input") << "missing-input"
                                   << "kd: the input foc is missing.";
    QTest::newRow("unknown calculation")
        << "unknown"
        << "There is no calculation \"kdd\"; the calculations are kd, retardation, decay-rate, "
           "seepage-velocity, retarded-velocity, dimensionless-henry, permeability.";
    QTest::newRow("unknown unit") << "site-unit"
                                  << "Unknown unit \"furlongs\".";
    QTest::newRow("label taken") << "label"
                                 << "The parameter set already has an input \"K\".";
    QTest::newRow("selection in a wrong unit")
        << "selection-unit"
        << "The values of Adsorption cannot be converted into \"m/s\".";
    QTest::newRow("selection without rows") << "no-rows"
                                            << "Half-Life has no value for Medium sand in \"Days\".";
}

void ParameterSetsTest::refusedInputs()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    // Three site inputs give the calculations something to refer to: K in m/s, foc dimensionless,
    // Koc in L/kg.
    const int set = createParameterSet(f_->db, "Site");
    addSiteInput(f_->db, set, "K", Figure{1e-4, "m/s"});
    addSiteInput(f_->db, set, "foc", Figure{0.002, {}});
    addSiteInput(f_->db, set, "Koc", Figure{120, "L/kg"});
    // Three inputs; each refused attempt must leave the count at three.
    const int before = int(parameterInputs(f_->db, set).size());
    try {
        // The "koc" argument is given K, whose m/s is not a distribution coefficient.
        if (what == "kd-velocity")
            addCalculationInput(f_->db, set, "Kd", {"kd", {{"koc", "K"}, {"foc", "foc"}}});
        else if (what == "kd-foc-unit")
            addCalculationInput(f_->db, set, "Kd", {"kd", {{"koc", "Koc"}, {"foc", "K"}}});
        else if (what == "missing-label")
            addCalculationInput(f_->db, set, "Kd", {"kd", {{"koc", "Kow"}, {"foc", "foc"}}});
        else if (what == "missing-input")
            addCalculationInput(f_->db, set, "Kd", {"kd", {{"koc", "Koc"}}});
        else if (what == "unknown")
            addCalculationInput(f_->db, set, "Kd", {"kdd", {{"koc", "Koc"}}});
        else if (what == "site-unit")
            addSiteInput(f_->db, set, "L", Figure{3, "furlongs"});
        else if (what == "label")
            addSiteInput(f_->db, set, " k ", Figure{3, {}});
        else if (what == "selection-unit") {
            SelectionDefinition d = kocSelection(site_);
            d.unit = "m/s";
            addSelectionInput(f_->db, set, "Koc2", d);
        } else if (what == "no-rows") {
            SelectionDefinition d = halfLifeSelection(site_);
            // No rows exist for this id. The message quotes itemName ("Medium sand") as passed,
            // not a name looked up from the id.
            d.key.itemId = site_.tce + 1000; // a chemical without rows
            d.itemName = "Medium sand";
            addSelectionInput(f_->db, set, "t", d);
        }
        // Reached only when the chosen call did not throw.
        QFAIL("the input was taken");
    } catch (const InputRefused& e) {
        QCOMPARE(e.message(), message);
    }
    // A refused input writes nothing, so the count stays as it was.
    QCOMPARE(int(parameterInputs(f_->db, set).size()), before);
}

void ParameterSetsTest::checkMarksExactlyTheChangedInputs()
{
    // Edits koc2 from 140 to 180 and moves it to refC, then adds a two-year half-life. Koc becomes
    // (100 + 180) / 2 = 140, and t1/2 becomes (365 + 730) / 2.
    const int set = makeSet(f_->db, site_);
    // One Koc row edited (and now from another reference), one half-life row added.
    ExecuteSql(f_->db, "UPDATE Adsorption SET BestEstimate = ?, ReferenceId = ? WHERE AdsorptionId = ?",
               {180.0, site_.refC, site_.koc2});
    insert(f_->db, "HalfLife", "HalfLifeID",
           {"ChemicalId", "ReferenceID", "BestEstimateParameterValue", "BestEstimateUnit"},
           {site_.tce, site_.refB, 2.0, "Years"});

    const QList<InputCheck> checks = checkParameterSet(f_->db, set);
    QStringList stale;
    for (const InputCheck& c : checks) {
        if (c.stale)
            stale << c.label;
    }
    // Kd, R and lambda are stale only through the inputs they take. foc, rho_b and n do not
    // change.
    QCOMPARE(stale, (QStringList{"Koc", "Kd", "R", "t1/2", "lambda"}));

    const InputCheck& koc = checks.at(0);
    // The figure changed and the reference set grew; the row count did not, since it is still two
    // rows.
    QCOMPARE(koc.changes, (QStringList{"figure", "references"}));
    QCOMPARE(*koc.oldValue, 120.0);
    QCOMPARE(*koc.newValue, 140.0);
    QCOMPARE(*koc.oldCount, 2);
    QCOMPARE(*koc.newCount, 2);
    QCOMPARE(koc.newReferences, (QList<int>{site_.refA, site_.refC}));
    const InputCheck& r = checks.at(5);
    // R's own inputs did not change as rows; it is stale because the Kd it takes now has a new
    // figure.
    QCOMPARE(r.changes, (QStringList{"figure", "inputs"}));
    // R = 1 + 1.6 x (140 x 0.002) / 0.3 = 2.493333
    QVERIFY(std::fabs(*r.newValue - 2.4933333333333333) < 1e-12);
    QVERIFY(std::fabs(*r.oldValue - 2.28) < 1e-12);
    const InputCheck& t = checks.at(6);
    // "n" here is the change in row count, from 1 to 2.
    QCOMPARE(t.changes, (QStringList{"figure", "n"}));
    QCOMPARE(*t.newValue, 547.5); // (365 + 730) / 2
    QCOMPARE(*t.newCount, 2);
    // Nothing was written.
    QCOMPARE(*valueOf(f_->db, set, "Koc"), 120.0);
}

void ParameterSetsTest::updateBringsStaleInputsBackToCurrent()
{
    const int set = makeSet(f_->db, site_);
    ExecuteSql(f_->db, "UPDATE Adsorption SET BestEstimate = ? WHERE AdsorptionId = ?", {180.0, site_.koc2});
    const int added = insert(f_->db, "HalfLife", "HalfLifeID",
                             {"ChemicalId", "ReferenceID", "BestEstimateParameterValue", "BestEstimateUnit"},
                             {site_.tce, site_.refB, 2.0, "Years"});
    // The update refreshes stale selections, then the calculations that take them, so every input
    // is current again afterwards.
    updateParameterSet(f_->db, set);
    QVERIFY(!anyStale(checkParameterSet(f_->db, set)));
    QCOMPARE(*valueOf(f_->db, set, "Koc"), 140.0);
    // 140 × 0.002 = 0.28.
    QVERIFY(std::fabs(*valueOf(f_->db, set, "Kd") - 0.28) < 1e-12);
    QVERIFY(std::fabs(*valueOf(f_->db, set, "R") - 2.4933333333333333) < 1e-12);
    const ParameterInput t = *findParameterInput(parameterInputs(f_->db, set), "t1/2");
    QCOMPARE(*t.rowCount, 2);
    // The new row key follows the original half-life row's.
    QCOMPARE(t.rowKeys, (QList<int>{site_.halfLife1, added}));
    // lambda = ln 2 / 547.5 d
    QVERIFY(std::fabs(*valueOf(f_->db, set, "lambda") - std::log(2.0) / 547.5) < 1e-15);
    // A site value typed anew leaves its calculations to the check.
    const ParameterInput foc = *findParameterInput(parameterInputs(f_->db, set), "foc");
    // Only Kd and R take foc, directly or through Kd. The edited site value itself is not reported
    // as stale.
    setSiteFigure(f_->db, foc.id, Figure{0.004, {}});
    QStringList stale;
    for (const InputCheck& c : checkParameterSet(f_->db, set)) {
        if (c.stale)
            stale << c.label;
    }
    QCOMPARE(stale, (QStringList{"Kd", "R"}));
}

void ParameterSetsTest::checkReportsASelectionWhoseRowsAreGone()
{
    const int set = makeSet(f_->db, site_);
    // Removes every half-life row of the chemical, including halfLife1, so the selection finds no
    // rows.
    ExecuteSql(f_->db, "DELETE FROM HalfLife WHERE ChemicalId = ?", {site_.tce});
    const QList<InputCheck> checks = checkParameterSet(f_->db, set);
    const InputCheck& t = checks.at(6);
    QVERIFY(t.stale);
    QCOMPARE(t.problem, QStringLiteral("Half-Life has no value for Trichloroethene in \"Days\"."));
    // lambda is stale because the t1/2 it takes cannot be worked out, not because of its own rows.
    QVERIFY(checks.at(7).stale);
    QCOMPARE(checks.at(7).problem, QStringLiteral("t1/2 has no figure of today."));
    // Update keeps what it cannot replace.
    updateParameterSet(f_->db, set);
    // The stored figures are kept: t1/2 is still 365 days and lambda still ln 2 / 365.
    QCOMPARE(*valueOf(f_->db, set, "t1/2"), 365.0);
    QVERIFY(std::fabs(*valueOf(f_->db, set, "lambda") - 0.0018990333) < 1e-10);
}

void ParameterSetsTest::renamingAnInputKeepsCalculationsTakingIt()
{
    const int set = makeSet(f_->db, site_);
    const ParameterInput kd = *findParameterInput(parameterInputs(f_->db, set), "Kd");
    // Changes the label and the note of Kd; R's argument map must follow the new label.
    editParameterInput(f_->db, kd.id, "Kd sand", "from Koc");
    const QList<ParameterInput> inputs = parameterInputs(f_->db, set);
    QCOMPARE(findParameterInput(inputs, "R")->calculation.inputs.value("kd"), QStringLiteral("Kd sand"));
    QCOMPARE(findParameterInput(inputs, "Kd sand")->note, QStringLiteral("from Koc"));
    // The rename changes no figure, so the set still checks clean.
    QVERIFY(!anyStale(checkParameterSet(f_->db, set)));
    try {
        removeParameterInput(f_->db, kd.id);
        QFAIL("an input a calculation takes was removed");
    } catch (const InputRefused& e) {
        // While R takes it, Kd sand cannot be removed; the message names both inputs.
        QCOMPARE(e.message(), QStringLiteral("Kd sand is taken by the calculation R."));
    }
}

void ParameterSetsTest::removeAndMoveKeepPositionsDense()
{
    const int set = makeSet(f_->db, site_);
    // The list is read once before the changes; the ids found in it still name the same inputs
    // after each move.
    const QList<ParameterInput> inputs = parameterInputs(f_->db, set);
    // No calculation takes lambda, so it can be removed.
    removeParameterInput(f_->db, findParameterInput(inputs, "lambda")->id);
    moveParameterInput(f_->db, findParameterInput(inputs, "n")->id, 1);
    // 99 lies beyond the seven remaining inputs, and foc ends up last, at position 7.
    moveParameterInput(f_->db, findParameterInput(inputs, "foc")->id, 99);
    QStringList labels;
    QList<int> positions;
    for (const ParameterInput& input : parameterInputs(f_->db, set)) {
        labels << input.label;
        positions << input.position;
    }
    // foc now stands after Kd, which takes it.
    QCOMPARE(labels, (QStringList{"n", "Koc", "Kd", "rho_b", "R", "t1/2", "foc"}));
    // After a removal and two moves the positions still run 1 to 7 with no gaps or repeats.
    QCOMPARE(positions, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    // Calculations are made after the inputs they take, wherever those stand.
    QVERIFY(!anyStale(checkParameterSet(f_->db, set)));
}

// Builds a main that runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ParameterSetsTest)
#include "tst_parametersets.moc"
