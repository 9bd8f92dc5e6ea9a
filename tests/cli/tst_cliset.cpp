// strativa-cli set on both engines: a set built from the default data, checked after a value row
// changed and one was added, updated, and exported as JSON, CSV and a Markdown report.
#include "CliRunner.h"
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace strativa;
using strativa::test::CliResult;
using strativa::test::describe;
using strativa::test::runCli;

namespace {

// The name the set is created under in init. The "set name taken" refusal shows that "SITE B" also
// matches it.
const char* const kSet = "Site B";

QJsonArray inputsOf(const CliResult& shown)
{
    // If stdout is not a JSON object, the chain yields an empty array rather than failing.
    return QJsonDocument::fromJson(shown.out.toUtf8()).object().value("inputs").toArray();
}

// Returns the first input with that label, or an empty object, whose value() reads then give 0 or
// an empty string.
QJsonObject inputNamed(const QJsonArray& inputs, const QString& label)
{
    for (const QJsonValue& input : inputs) {
        if (input.toObject().value("label").toString() == label)
            return input.toObject();
    }
    return {};
}

} // namespace

// Each test function starts from a set of six inputs built in init with the CLI. It then changes
// the database directly and checks what check, update, show, export and the refusals report.
class CliSetTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void checkMarksChangedInputsAndUpdateTakesThem();
    void exportsHoldEveryInputAndEachReferenceOnce();
    void refusals_data();
    void refusals();

private:
    CliResult set(const QStringList& arguments)
    {
        // The subcommand comes first, then --db, then the rest. For example, {"check", kSet}
        // becomes set check --db <path> Site B. The arguments must not be empty.
        return runCli(QStringList{"set", arguments.first(), "--db", db_} + arguments.mid(1));
    }
    // A value row changed behind the set's back.
    void execute(const QString& statement, const QVariantList& values)
    {
        // Writes straight to the database file, outside the CLI, as a fixture.
        Database db(QStringLiteral("fixture"));
        db.setPath(db_);
        db.open();
        ExecuteSql(db, statement, values);
    }

    std::unique_ptr<test::TestEnvironment> env_;
    QString db_;
};

void CliSetTest::initTestCase_data()
{
    test::addEngineRows();
}

void CliSetTest::init()
{
    QFETCH_GLOBAL(test::Engine, engine);
    env_ = std::make_unique<test::TestEnvironment>();
    // The steps below select Trichloroethylene rows and an Adsorption material, so this database
    // must already hold data for them.
    db_ = env_->database(engine, true);
    // The inputs are created in this order: Koc, foc, Kd, t1/2 low, t1/2 and lambda. Kd is
    // calculated from Koc and foc, and lambda from t1/2. The exports check this order.
    const QList<QStringList> steps{
        {"new", kSet, "--comments", "TCE plume"},
        {"add", kSet, "Koc", "--table", "Adsorption", "--chemical", "Trichloroethylene", "--material",
         "Organic carbon (Koc)", "--unit", "L/kg"},
        {"add", kSet, "foc", "--value", "0.002", "--note", "site soil analysis"},
        {"calc", kSet, "Kd", "kd", "koc=Koc", "foc=foc"},
        {"add", kSet, "t1/2 low", "--table", "HalfLife", "--chemical", "Trichloroethylene", "--unit", "Years",
         "--statistic", "minimum"},
        {"add", kSet, "t1/2", "--table", "HalfLife", "--chemical", "Trichloroethylene", "--unit", "Days",
         "--statistic", "median"},
        {"calc", kSet, "lambda", "decay-rate", "half-life=t1/2"},
    };
    for (const QStringList& step : steps) {
        const CliResult r = set(step);
        // A failing step stops init with the step's own arguments in the message.
        QVERIFY2(r.status == 0, qPrintable(step.join(' ') + "\n" + describe(r)));
    }
}

void CliSetTest::cleanup()
{
    env_.reset();
}

void CliSetTest::checkMarksChangedInputsAndUpdateTakesThem()
{
    // Before any change, check exits 0.
    const CliResult clean = set({"check", kSet});
    QVERIFY2(clean.status == 0, qPrintable(describe(clean)));

    const QJsonArray before = inputsOf(set({"show", kSet, "--json"}));
    const QJsonObject koc = inputNamed(before, "Koc");
    // Koc takes exactly one row, so editing that row changes its figure directly.
    QCOMPARE(koc.value("n").toInt(), 1);
    const int kocRow = koc.value("rows").toArray().at(0).toObject().value("id").toInt();
    const double kd = inputNamed(before, "Kd").value("value").toDouble();
    // Kd = Koc x 0.002
    QVERIFY(std::fabs(kd - koc.value("value").toDouble() * 0.002) < 1e-12);

    // Koc's one row edited; a Koc row of another material and one half-life of another chemical
    // added, which no input takes.
    execute("UPDATE Adsorption SET BestEstimate = ? WHERE AdsorptionId = ?", {200.0, kocRow});
    execute(
        "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
        "BestEstimateUnit) SELECT 9000, Cod_Chemical, 1, 5, 'Days' FROM CHEMICAL WHERE Chemical = 'Benzene'",
        {});

    const CliResult check = set({"check", kSet, "--json"});
    // Exit status 3 is what check returns here, after the changes.
    QVERIFY2(check.status == 3, qPrintable(describe(check)));
    QStringList stale;
    for (const QJsonValue& entry : QJsonDocument::fromJson(check.out.toUtf8()).array()) {
        if (entry.toObject().value("stale").toBool())
            stale << entry.toObject().value("label").toString();
    }
    // Koc is stale for its figure, and Kd because its input changed. The Benzene half-life row
    // touches no input, so neither half-life input nor lambda appears.
    QCOMPARE(stale, (QStringList{"Koc", "Kd"}));
    // Entry 0 is Koc because entries follow the set's input order.
    const QJsonObject kocCheck = QJsonDocument::fromJson(check.out.toUtf8()).array().at(0).toObject();
    QCOMPARE(kocCheck.value("new").toDouble(), 200.0);
    QCOMPARE(kocCheck.value("changes").toArray().at(0).toString(), QStringLiteral("figure"));

    // The text form names old and new.
    const CliResult text = set({"check", kSet});
    QCOMPARE(text.status, 3);
    // The text line for Kd names both reasons, then the old figure, "->", and the new figure 0.4.
    QVERIFY2(text.out.contains(QRegularExpression("\\nKd +stale \\(figure, inputs\\) +\\S+ -> 0\\.4\\n")),
             qPrintable(text.out));

    const CliResult update = set({"update", kSet});
    QVERIFY2(update.status == 0, qPrintable(describe(update)));
    QVERIFY2(update.out.contains("Kd: ") && update.out.contains("-> 0.4\n"), qPrintable(update.out));
    // After update, check is clean again and Kd holds 0.4.
    const CliResult after = set({"check", kSet});
    QVERIFY2(after.status == 0, qPrintable(describe(after)));
    QCOMPARE(inputNamed(inputsOf(set({"show", kSet, "--json"})), "Kd").value("value").toDouble(), 0.4);

    // A half-life row added to the chemical of the set, larger than the others: both half-life
    // selections count one row more (the minimum keeps its figure), and lambda follows the median.
    execute("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
            "BestEstimateUnit) SELECT 9001, Cod_Chemical, 1, 5000, 'Years' FROM CHEMICAL WHERE Chemical = "
            "'Trichloroethylene'",
            {});
    const CliResult second = set({"check", kSet, "--json"});
    QCOMPARE(second.status, 3);
    stale.clear();
    // Labels whose changes include "n", the row count.
    QStringList changedN;
    for (const QJsonValue& entry : QJsonDocument::fromJson(second.out.toUtf8()).array()) {
        const QJsonObject o = entry.toObject();
        if (o.value("stale").toBool())
            stale << o.value("label").toString();
        if (o.value("changes").toArray().contains(QJsonValue("n")))
            changedN << o.value("label").toString();
    }
    // Both half-life selections count one row more; the minimum's figure is the same.
    QCOMPARE(changedN, (QStringList{"t1/2 low", "t1/2"}));
    // t1/2 low is stale although its figure is unchanged, so a change of n alone marks an input
    // stale.
    QCOMPARE(stale, (QStringList{"t1/2 low", "t1/2", "lambda"}));
}

void CliSetTest::exportsHoldEveryInputAndEachReferenceOnce()
{
    const CliResult json = set({"export", kSet, "--format", "json"});
    QVERIFY2(json.status == 0, qPrintable(describe(json)));
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(root.value("name").toString(), QString(kSet));
    const QJsonArray inputs = root.value("inputs").toArray();
    QStringList labels;
    for (const QJsonValue& v : inputs)
        labels << v.toObject().value("label").toString();
    // The same order as the steps in init.
    QCOMPARE(labels, (QStringList{"Koc", "foc", "Kd", "t1/2 low", "t1/2", "lambda"}));
    const QJsonObject halfLife = inputNamed(inputs, "t1/2");
    const QJsonArray rows = halfLife.value("rows").toArray();
    // The exported rows must match n. More than one row shows the median draws on several.
    QCOMPARE(rows.size(), halfLife.value("n").toInt());
    QVERIFY(rows.size() > 1);
    for (const QJsonValue& row : rows) {
        QVERIFY(row.toObject().value("value").isDouble());
        QVERIFY(!row.toObject().value("unit").toString().isEmpty());
    }
    const QJsonArray references = halfLife.value("references").toArray();
    QVERIFY(!references.isEmpty());
    for (const QJsonValue& r : references)
        QVERIFY(!r.toObject().value("citation").toString().isEmpty());
    QCOMPARE(inputNamed(inputs, "Kd").value("definition").toObject().value("calculation").toString(),
             QStringLiteral("kd"));
    QCOMPARE(inputNamed(inputs, "foc").value("note").toString(), QStringLiteral("site soil analysis"));

    // The report: both half-life inputs share their references; the bibliography lists each once.
    const CliResult md = set({"export", kSet, "--format", "md"});
    QVERIFY2(md.status == 0, qPrintable(describe(md)));
    // The report opens with the set name as a heading, then the set's comments, then the input
    // table.
    QVERIFY(md.out.startsWith("# Site B\n\nTCE plume\n\n| Label | Figure | Unit |"));
    // Everything after the References heading is the bibliography, one entry per non-empty line.
    const QString bibliography = md.out.section("\n## References\n\n", 1);
    QStringList entries = bibliography.split('\n', Qt::SkipEmptyParts);
    // Equal sizes mean no entry repeats.
    QSet<QString> distinct(entries.begin(), entries.end());
    QCOMPARE(distinct.size(), entries.size());
    // The expected count is t1/2's references plus Koc's. The other inputs, t1/2 low included, add
    // no entry beyond these.
    QCOMPARE(entries.size(),
             int(references.size()) + int(inputNamed(inputs, "Koc").value("references").toArray().size()));
    for (const QJsonValue& r : references)
        QCOMPARE(bibliography.count(r.toObject().value("citation").toString()), 1);

    // A reference with structured fields is written with them.
    execute(
        "UPDATE REFERENCE SET Doi = '10.1000/strativa.example', EntryType = 'article' WHERE Reference = ?",
        {references.first().toObject().value("citation").toString()});
    const CliResult bibtex = set({"export", kSet, "--bibliography", "bibtex"});
    QVERIFY2(bibtex.status == 0, qPrintable(describe(bibtex)));
    // Each BibTeX entry begins with "@" on a new line, so there is one per bibliography entry.
    QCOMPARE(bibtex.out.count("\n@"), entries.size());
    QVERIFY2(bibtex.out.contains("10.1000/strativa.example"), qPrintable(bibtex.out));

    const CliResult csv = set({"export", kSet, "--format", "csv"});
    QVERIFY2(csv.status == 0, qPrintable(describe(csv)));
    const QStringList lines = csv.out.split("\r\n", Qt::SkipEmptyParts);
    // A header plus one line for each of the six inputs.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0), QStringLiteral("position,label,value,unit,source,statistic,n,taken_on,definition,"
                                         "references,note"));
    // foc is at position 2: value 0.002, no unit, source "site", and empty statistic and n.
    QVERIFY2(lines.at(2).startsWith("2,foc,0.002,,site,,,"), qPrintable(lines.at(2)));
}

void CliSetTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("incompatible units")
        << QStringList{"calc", kSet, "bad", "kd", "koc=t1/2", "foc=foc"}
        << "kd: koc must be a distribution coefficient (ml/g, L/kg), not \"Days\".";
    QTest::newRow("unknown set") << QStringList{"show", "Site C"} << "There is no parameter set \"Site C\".";
    // The message quotes the stored name, not the one typed.
    QTest::newRow("set name taken") << QStringList{"new", "SITE B"}
                                    << "There is already a parameter set \"Site B\".";
    QTest::newRow("option of another subcommand")
        << QStringList{"show", kSet, "--bibliography", "ris"} << "set show takes no --bibliography.";
    // foc cannot be removed while Kd takes it.
    QTest::newRow("input a calculation takes")
        << QStringList{"remove", kSet, "foc"} << "foc is taken by the calculation Kd.";
    QTest::newRow("site value not a number") << QStringList{"add", kSet, "i", "--value", "0,01"}
                                             << "set: --value takes a number written with a dot, not '0,01'.";
    QTest::newRow("row without its key")
        << QStringList{"add",        kSet,      "one",         "--table", "HalfLife",
                       "--chemical", "Benzene", "--statistic", "row"}
        << "set: --statistic row needs --row ID.";
}

void CliSetTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliResult r = set(arguments);
    QCOMPARE(r.status, 2);
    // The whole error text must match exactly, after the "strativa-cli: " prefix.
    QCOMPARE(r.err.trimmed(), QStringLiteral("strativa-cli: ") + message);
    // A refused command leaves the set's six inputs as they were.
    QCOMPARE(inputsOf(set({"show", kSet, "--json"})).size(), 6);
}

QTEST_GUILESS_MAIN(CliSetTest)
#include "tst_cliset.moc"
