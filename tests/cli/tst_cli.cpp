/*
 * Runs the strativa-cli program as a child process and checks its exit status, standard output and
 * standard error, and the files and databases it leaves behind. initTestCase builds two fixture
 * databases with the same rows through fill(): an SQLite file and a PostgreSQL database. The
 * global data rows name the engine, and fixture(), emptyDatabase(), kindsDatabase() and
 * edgeDatabase() give each case the database of its row. Helpers in the unnamed namespace start
 * the tool under a decimal-comma locale, run code in the child before it starts (resource limits,
 * umask, redirected descriptors), kill it mid-run, and compare its JSON with figures worked out by
 * hand. Failures are checked to be one line on standard error: status 2 for bad usage, 1 when the
 * work itself fails.
 */
#include "CliRunner.h"
#include "Error.h"
#include "TestEnvironment.h"
#include "XlsxReader.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"
#include "data/SchemaVersion.h"
#include "export/ExportQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace strativa;
using strativa::test::TestEnvironment;

namespace {

using Result = strativa::test::CliResult;
using strativa::test::describe;

using strativa::test::currentEngine;

// The tool is looked for in the folder of the running test binary. initTestCase stops the run when
// nothing executable is there.
QString cliPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("strativa-cli"));
}

// Runs the tool under a locale that writes numbers with a comma, so every test shows the output
// does not depend on the user's locale.
Result runCli(const QStringList& arguments, const QProcessEnvironment& extra = {},
              const std::function<void()>& inChild = {})
{
    // This environment holds only the two locale variables and the extra ones. extra is inserted
    // afterwards, so a caller's value for the same key replaces the locale set here.
    QProcessEnvironment env;
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    // inChild goes to the shared runner unchanged. The callers here use it for setrlimit, umask,
    // dup2 and close, which are meant to affect the tool and not this process.
    return strativa::test::runCli(arguments, env, inChild);
}

// Bad usage: status 2, nothing on standard output, one line on standard error.
bool isUsageError(const Result& r)
{
    // There must be exactly one newline, at the end. An empty standard error fails, as do a
    // message over two lines and one without its final newline.
    return r.status == 2 && r.out.isEmpty() && r.err.endsWith(QLatin1Char('\n')) &&
           r.err.count(QLatin1Char('\n')) == 1;
}

bool near(double actual, double expected)
{
    // The tolerance is relative above 1 and absolute below it. Expected 455 allows 4.55e-7;
    // expected 0 or 0.325 allows 1e-9. Near 1e-310 this accepts any tiny value, which is why
    // statsAtTheEdgesOfTheNumberRange checks its SD with a purely relative bound.
    return std::abs(actual - expected) <= 1e-9 * std::max(1.0, std::abs(expected));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int count(const QString& path, const QString& table)
{
    // Each call opens its own Database under the connection name 'count'. The location may be the
    // file or the server database of the current row, as the server fixture is counted too.
    Database db(QStringLiteral("count"));
    db.setPath(path);
    db.open();
    return strativa::test::countRows(db.connection(), table);
}

// A database made from the empty template on the engine of the current global row.
QString emptyDatabase(TestEnvironment& env)
{
    // The engine column of the current global row decides which template database is made, so the
    // case gets a database of the engine it runs on.
    QFETCH_GLOBAL(test::Engine, engine);
    return env.database(engine);
}

// The row count of every table of the database at location.
QStringList allCounts(const QString& location)
{
    // Each entry reads 'table=count', e.g. 'HalfLife=5' for the fixture, in the order of
    // requiredTables(). Comparing two lists shows which table a run changed.
    QStringList counts;
    for (const QString& table : Database::requiredTables())
        counts << table + QLatin1Char('=') + QString::number(count(location, table));
    return counts;
}

// Files under name in parent, one literature folder.
QString writeFolder(const QString& parent, const QString& name, const QMap<QString, QByteArray>& files)
{
    // mkpath keeps an existing folder and WriteOnly truncates existing files. A second call with
    // the same name therefore replaces the named files and leaves any others.
    QDir(parent).mkpath(name);
    const QString folder = QDir(parent).filePath(name);
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QFile file(QDir(folder).filePath(it.key()));
        // qFatal ends the whole run: an input file that could not be written would make every
        // later check in the case meaningless.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(it.value());
    }
    return folder;
}

// A literature folder in three files: the reference HL1, one chemical, and one half-life row of
// 365 Days citing HL1, with CRLF line ends. Cases copy this map and replace half_life.csv with
// rows of their own.
const QMap<QString, QByteArray> literature{
    {"references.csv", "ref_key,citation,type\r\nHL1,Half-life source,HL\r\n"},
    {"chemicals.csv", "chemical,cas\r\nChloroform,67-66-3\r\n"},
    {"half_life.csv", "chemical,value,unit,comment,ref_key\r\nChloroform,365,Days,,HL1\r\n"}};

// Run in the child: files may grow to bytes only. The signal of the limit keeps its default
// action (ending the process): the tool itself must turn it into failed writes it reports.
std::function<void()> fileSizeLimit(rlim_t bytes)
{
    // The byte count is captured by value, as the lambda runs later in the child.
    return [bytes] {
        // The core-file limit of 0 comes first, so a child ended by SIGXFSZ leaves no core file.
        // Resource limits outlast exec. Resetting SIGXFSZ to SIG_DFL undoes an ignored disposition
        // the child would otherwise inherit from this process.
        const struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        const struct rlimit limit {
            bytes, bytes
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
    };
}

// Starts the tool and kills it (SIGKILL) as soon as stop() holds; the status is -1 when it was
// killed, its own when it finished first.
Result runKilledWhen(const QStringList& arguments, const std::function<bool()>& stop)
{
    // This QProcess gets no environment of its own, so the tool inherits the test process's
    // environment instead of runCli's locale variables.
    QProcess process;
    process.start(cliPath(), arguments);
    // When the tool cannot be started, a default Result comes back.
    if (!process.waitForStarted())
        return {};
    // Each pass checks stop() before anything else, so a predicate that is true from the start
    // kills the tool right after it starts. waitForFinished(0) lets QProcess notice an exit and
    // update state(); the 200 µs sleep keeps the loop from spinning.
    while (process.state() == QProcess::Running) {
        // SIGKILL cannot be caught, so the tool does no cleanup: its temporary files stay as a
        // crash would leave them.
        if (stop()) {
            ::kill(pid_t(process.processId()), SIGKILL);
            break;
        }
        // A run that ends before stop() holds leaves the loop through state() and keeps its own
        // status.
        process.waitForFinished(0);
        ::usleep(200);
    }
    // Waits for the end so exitStatus and both output streams are final before they are read.
    process.waitForFinished();
    Result r;
    // A process ended by a signal has CrashExit and maps to -1. A normal exit keeps its code, so
    // callers can tell a kill (-1) from a run that finished first (e.g. 0).
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

// Every file of a folder, hidden ones included.
QStringList filesIn(const QString& folder)
{
    // QDir::Hidden is needed because part files start with a dot. Only files are listed, so an
    // untouched folder gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool isPartFileName(const QString& name)
{
    // Matches a hidden name ending in '.strativa-', digits, '-', six lowercase letters or digits,
    // and '.part', e.g. '.killed.xlsx.strativa-4711-a1b2c3.part'. The static regex is compiled
    // once for all calls.
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.strativa-\\d+-[0-9a-z]{6}\\.part$"));
    return pattern.match(name).hasMatch();
}

// One line on standard error, naming the file, with nothing of the spreadsheet library's own
// reports or of temporary names.
bool isOneLineNaming(const Result& r, const QString& file)
{
    // contains(file) looks for the path exactly as given on the command line, so the message must
    // show it unchanged.
    return r.err.count(QLatin1Char('\n')) == 1 && r.err.endsWith(QLatin1Char('\n')) && r.err.contains(file) &&
           !r.err.contains(QStringLiteral("[ERROR]")) && !r.err.contains(QStringLiteral(".part"));
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // The 07777 mask keeps the permission bits and the set-user-id, set-group-id and sticky bits,
    // and drops the file-type bits: a file written 0640 gives 0640. A path that cannot be stat'ed
    // gives 0, which matches none of the expected modes.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

} // namespace

// Holds one TestEnvironment for the whole run, made in initTestCase, together with the two fixture
// locations. The private helpers build further databases inside that environment.
class TestCli final : public QObject {
    Q_OBJECT

private slots:
    // Every case that reads or writes a database runs once per engine; those that need no database,
    // or are about files on disk (modes, part files, locks, a damaged file), run on the SQLite row.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase();

    void convertPrintsTheGeneralForm_data();
    void convertPrintsTheGeneralForm();
    void convertRefusesBadInput_data();
    void convertRefusesBadInput();
    void unitsListsEveryQuantity();
    void helpAndVersion_data();
    void helpAndVersion();

    void averageOfTheListedRows_data();
    void averageOfTheListedRows();
    void averageOfNoRowsIsNoMean();
    void averageFailureOfTheCalculationIsExitOne();
    void statsAsJsonLeavesOutMissingFigures_data();
    void statsAsJsonLeavesOutMissingFigures();
    void statsAsText();
    void statsFollowTheValueFilter_data();
    void statsFollowTheValueFilter();
    void averageLeavesOutCensoredRows();
    void valueFilterWordsAreChecked_data();
    void valueFilterWordsAreChecked();
    void exportAddsTheValueFieldsOnRequest();
    void badItemOptionsAreUsageErrors_data();
    void badItemOptionsAreUsageErrors();

    void listWritesTheRows_data();
    void listWritesTheRows();
    void listAsJsonKeepsKindsAndLinkedReferences();

    void exportWritesEachFormat_data();
    void exportWritesEachFormat();
    void exportRunsEveryMenuQuery_data();
    void exportRunsEveryMenuQuery();
    void exportRefusesBadOutput_data();
    void exportRefusesBadOutput();
    void exportReplacesAnExistingFile();

    void newMakesADatabaseFromATemplate_data();
    void newMakesADatabaseFromATemplate();
    void newNeverReplacesAFile();
    void newReportsAMissingTemplate();

    void importAddsOnlyWhatIsNew();
    void importOfBadFilesChangesNothing();

    void missingDatabaseIsNotCreated_data();
    void missingDatabaseIsNotCreated();
    void fileThatIsNotADatabaseFails();
    void lockedDatabaseFailsAndIsLeftAlone();

    // Numbers in files under a decimal-comma locale.
    void workbookNumbersIgnoreTheLocale();
    // Results beyond the range of numbers.
    void convertBeyondTheRangeIsAnError_data();
    void convertBeyondTheRangeIsAnError();
    void averageBeyondTheRangeIsAnError_data();
    void averageBeyondTheRangeIsAnError();
    void averageOfLargeValuesWhoseSumOverflows();
    // Names compare by Unicode case folding.
    void namesMatchWithUnicodeCaseFolding_data();
    void namesMatchWithUnicodeCaseFolding();
    // Temporary files.
    void killedExportLeavesOneRecognisableFileSweptNextTime_data();
    void killedExportLeavesOneRecognisableFileSweptNextTime();
    // Atomic new.
    void newStoppedByAFileSizeLimitLeavesNoDatabase();
    void stoppedCopyLeavesNoDatabase_data();
    void stoppedCopyLeavesNoDatabase();
    void copyRefusesANewerSchema();
    void copyBetweenFilesKeepsEveryByte();
    void longImportShowsProgressOnATerminalOnly_data();
    void longImportShowsProgressOnATerminalOnly();
    // Lock wait.
    void writerWaitsForAnotherWriter();
    // File modes.
    void exportKeepsTheUmaskAndTheReplacedMode_data();
    void exportKeepsTheUmaskAndTheReplacedMode();
    // Messages.
    void fullDiskDuringExportIsOneLine_data();
    void fullDiskDuringExportIsOneLine();
    void damagedDatabaseIsNamed();
    void readOnlyFolderIsNamed();
    void fileSizeLimitDuringCopyAndImportIsReported_data();
    void fileSizeLimitDuringCopyAndImportIsReported();
    void damagedCopySourceIsNamedAsTheSource();
    void copyOntoAReadOnlyFolderSaysWhy();
    void readerHoldingTheFileIsNotCalledAWriter();
    void importMessagesShowACellOnOneLine();

    // Figures at the edges of the number range, rows that hold no number.
    void statsAtTheEdgesOfTheNumberRange_data();
    void statsAtTheEdgesOfTheNumberRange();
    void rowsHoldingNoNumberAreNamed_data();
    void rowsHoldingNoNumberAreNamed();
    // Standard output that refuses the text.
    void refusedStandardOutputFails_data();
    void refusedStandardOutputFails();
    // Secrets in locations.
    void passwordsInLocationsNeverShow_data();
    void passwordsInLocationsNeverShow();
    // Conventions of the command line.
    void jsonInEitherSpelling_data();
    void jsonInEitherSpelling();
    void optionValuesAreNeverOptions_data();
    void optionValuesAreNeverOptions();
    void namesTypedWithBlanksAreFound();
    // A server that goes away in the middle of a read.
    void lostServerIsOneLineOfTheProgram_data();
    void lostServerIsOneLineOfTheProgram();
    void failedCopyToAServerIsOneLine();
    void helpAndUnitsFitEightyColumns();
    void listFitsTheWidth_data();
    void listFitsTheWidth();

private:
    // A database with rows for the cases above.
    QString edgeDatabase();
    QString kindsDatabase();
    void exec(Database& db, const QString& sql);
    void fill(const QString& location);
    Result runAsOrdinaryUser(const QStringList& arguments);
    // The fixture database of the engine of the current global row.
    QString fixture() const;

    // Made in initTestCase. Every file and database the cases create lives under it. It outlasts
    // each case, so databases built once (edgeDatabase) are reused by later cases.
    std::unique_ptr<TestEnvironment> env_;
    // The filled SQLite fixture. edgeDatabase and the damaged-source and read-only copy cases copy
    // this file rather than write to it.
    QString fixture_;
    // The server counterpart, filled by the same fill(), so the same expected figures hold on both
    // engines.
    QString serverFixture_;
};

QString TestCli::fixture() const
{
    QFETCH_GLOBAL(test::Engine, engine);
    // Any engine other than SQLite gets the server fixture.
    return engine == test::Engine::SQLite ? fixture_ : serverFixture_;
}

// The superuser may write anywhere: the tool runs as an ordinary user then. The build folder may
// be closed to other users (a clone in a private temporary folder), so that user runs a copy of
// the tool from the test's own folder.
Result TestCli::runAsOrdinaryUser(const QStringList& arguments)
{
    // Without root, permissions already apply to this process, so the usual runner and its comma
    // locale are used.
    if (::geteuid() != 0)
        return runCli(arguments);
    Result r;
    ::chmod(QFile::encodeName(env_->dir()).constData(), 0755);
    // The test folder is opened to others (0755) before anything else, so the unprivileged user
    // can reach the copied tool and the files below it.
    const QString tool = env_->filePath("strativa-cli");
    // The copy is made on the first call only; later calls reuse the tool and templates already in
    // the folder.
    if (!QFileInfo::exists(tool)) {
        QFile::copy(cliPath(), tool);
        ::chmod(QFile::encodeName(tool).constData(), 0755);
        // The templates are looked for beside the tool.
        for (const char* name : {"dbgwempty.dll", "dbgwfull.dll"}) {
            const QString copy = env_->filePath(name);
            // Each template is copied from the build folder and made readable (0644) for the
            // unprivileged user.
            QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(name), copy);
            ::chmod(QFile::encodeName(copy).constData(), 0644);
        }
    }
    QProcess process;
    // Runs in the child before the tool starts. The group is dropped before the user, since setgid
    // is no longer permitted once setuid has dropped root.
    process.setChildProcessModifier([] {
        // Exit code 99 marks a failed drop, so the caller sees a distinct status rather than a run
        // that still has root's rights.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    });
    // Unlike runCli, this passes the test process's own environment unchanged.
    process.start(tool, arguments);
    // After 60 s the default Result is returned. QProcess's destructor then kills the
    // still-running tool.
    if (!process.waitForFinished(60000))
        return r;
    // A signal-ended run maps to -1, as in runKilledWhen.
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

void TestCli::exec(Database& db, const QString& sql)
{
    // Runs one statement on the Database's connection. On failure, QFAIL records the statement
    // with the driver's message and returns from exec only: the caller carries on with its next
    // statement.
    QSqlQuery query(db.connection());
    if (!query.exec(sql))
        QFAIL(qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
}

void TestCli::initTestCase()
{
    // Stops the whole run at once when the tool is not built beside the test.
    QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
    // Every test runs under a decimal-comma locale (the test's environment sets de_DE.UTF-8, as
    // runCli does for the tool): make sure it is installed and in effect.
    QVERIFY2(std::setlocale(LC_ALL, "") != nullptr, "the locale of the environment is not installed");
    // setlocale with "" adopts LC_ALL from the environment; a null result means the locale is not
    // installed. The C library and QLocale are checked separately because each takes its decimal
    // point from its own source, and either could be the one formatting a number.
    QVERIFY2(QByteArray(std::localeconv()->decimal_point) == ",",
             qPrintable(QStringLiteral("the C library's decimal point is '%1', not a comma: is de_DE.UTF-8 "
                                       "installed and LC_ALL set?")
                            .arg(QString::fromLocal8Bit(std::localeconv()->decimal_point))));
    QVERIFY2(QLocale::system().decimalPoint() == QStringLiteral(","),
             qPrintable(QStringLiteral("QLocale's decimal point is '%1', not a comma")
                            .arg(QLocale::system().decimalPoint())));
    // The environment is created only after the locale checks pass. The fixtures live inside it.
    env_ = std::make_unique<TestEnvironment>();
    // The SQLite fixture is a copy of the template named fixture.sqlite. The server fixture comes
    // from env_->database for PostgreSQL. fill() then gives both the same rows.
    fixture_ = env_->copyTemplate(QStringLiteral("fixture.sqlite"));
    fill(fixture_);
    serverFixture_ = env_->database(test::Engine::PostgreSQL);
    fill(serverFixture_);
}

// The rows of the cases below, the same on every engine.
void TestCli::fill(const QString& location)
{
    // The location is opened through Database, so the same code fills a file path or a server
    // database.
    Database db(QStringLiteral("fixture"));
    db.setPath(location);
    db.open();
    // SQLite spells the character function char() and PostgreSQL chr(). It puts a line break into
    // the comment of soil row 4, which list and export must then quote or flatten.
    const QString newline = db.isServer() ? QStringLiteral("chr(10)") : QStringLiteral("char(10)");
    exec(
        db,
        "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'Toluene'), (3, 'Xylene')");
    // Sand (1) and Clay (2) are the materials of the soil, adsorption and dispersity rows below.
    exec(db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand'), (2, 'Clay')");
    // Reference 1 holds a comma and reference 2 double quotes, so CSV output has to quote them.
    // References 3 and 4 are linked to the priority-pollutant row through EPA_REF below.
    exec(db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Handbook, 1990', 'HL'), "
             "(2, 'Soil \"A\" study', 'SP'), (3, 'Ref PP one', 'PP'), (4, 'Ref PP two', 'PP'), "
             "(5, 'Sorption data', 'AD'), (6, 'Field tests', 'DI'), (7, 'Standards', 'DW')");
    // Benzene: 2 Years and 6 Month; Toluene: 5 Days and a row in a unit of another quantity.
    exec(db,
         "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
         "BestEstimateUnit, Comments) VALUES (1, 1, 1, 2, 'Years', 'first'), (2, 1, 1, 6, 'Month', NULL), "
         "(3, 2, 1, 5, 'Days', NULL), (4, 2, 1, 3, 'm', NULL), (5, 2, 1, NULL, 'Days', 'no value')");
    // Sand has two HC rows, 1e-4 m/s and 2e-4 ft/s, and two porosities, 0.3 and 0.35, each with a
    // comment (one with a comma, one with a line break). Clay has HC 1e-9 m/s and a porosity of
    // exactly 0, which has no logarithm.
    exec(
        db,
        "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, Unit, "
        "Comments) VALUES (1, 1, 2, 'HC', 1e-4, 'm/s', NULL), (2, 1, 2, 'HC', 2e-4, 'ft/s', NULL), "
        "(3, 1, 2, 'PO', 0.3, NULL, 'sieved, dry'), (4, 1, 2, 'PO', 0.35, NULL, 'two' || " +
            newline +
            " || 'lines'), "
            "(5, 2, 2, 'HC', 1e-9, 'm/s', NULL), (6, 2, 2, 'PO', 0, NULL, NULL)");
    // Benzene in Sand has 2 ml/g and 4 L/kg, which are equal units. The Clay row of 100 ml/g
    // belongs to another pair.
    exec(db, "INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
             "BestEstimateUnit) VALUES (1, 1, 1, 5, 2, 'ml/g'), (2, 1, 1, 5, 4, 'L/kg'), (3, 1, 2, 5, 100, "
             "'ml/g')");
    // Clay's two dispersity rows are the same distance, 10 m and 1000 cm, and dispersivities of 1
    // m and 300 cm.
    exec(db, "INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID, DistanceBestEstimate, "
             "DistanceBestEstimateUnit, DispersityBestEstimate, DispersityBestEstimateUnit) VALUES "
             "(1, 2, 6, 10, 'm', 1, 'm'), (2, 2, 6, 1000, 'cm', 300, 'cm')");
    // 0.005 mg/L and 5 ug/L are the same concentration, so their mean in ug/L is 5.
    exec(db,
         "INSERT INTO DrinkingWaterStandard (DrinkingWaterStandardID, ChemicalID, ReferenceID, "
         "MaximumContaminantLevelStandard, MaximumContaminantLevelStandardType, MaximumContaminantLevelUnit) "
         "VALUES (1, 1, 7, 0.005, 'MCL', 'mg/L'), (2, 1, 7, 5, 'MCL', 'ug/L')");
    // One row for Benzene: its density is 0.88 g/cm3 and its viscosity 0.65, in the one viscosity
    // unit.
    exec(db,
         "INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS, ChemicalType, "
         "KinematicViscosity, DensityEstimate, DensityUnit, SolubilityEstimate, SolubilityUnit, "
         "LogKowEstimate, "
         "VapourPressureEstimate, HenrysCoefficientEstimate, Comments) VALUES (1, 1, '71-43-2', 'VOC', 0.65, "
         "0.88, 'g/cm3', 1.8, 'g/L', 2.13, 95.2, 0.0055, NULL)");
    // Two references point at the same pollutant row, and list joins them into one Reference
    // value.
    exec(db, "INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (3, 1), (4, 1)");
}

// ---- stats ----

// The figures worked out apart from the program: Benzene 2 Years and 6 Month are 730 and 180
// Days; Toluene 5 Days (a row in m left out); Clay's porosity one value of 0.
void TestCli::statsAsJsonLeavesOutMissingFigures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QVariantMap>("expected");
    // kinds is an empty object and censored is 0, because the fixture's half-life rows carry no
    // Kind or Qualifier.
    QTest::newRow("two rows converted")
        << QStringList{"--table", "HalfLife", "--chemical", "benzene", "--unit", "Days"}
        << QVariantMap{{"unit", "Days"},
                       {"used", 2},
                       {"leftOut", 0},
                       {"min", 180.0},
                       {"median", 455.0},
                       {"max", 730.0},
                       {"mean", 455.0},
                       {"sd", 388.90872965260115},
                       {"geometricMean", 362.4913792078373},
                       {"geometricSd", 2.6912654084918106},
                       {"kinds", QVariantMap{}},
                       {"censored", 0}};
    // With one value the spread figures sd and geometricSd are absent. compareStats compares key
    // lists, so this row also checks that they are left out.
    QTest::newRow("one row, one left out")
        << QStringList{"--table", "HalfLife", "--chemical", "Toluene"}
        << QVariantMap{{"unit", "Days"},         {"used", 1},    {"leftOut", 1}, {"min", 5.0},
                       {"median", 5.0},          {"max", 5.0},   {"mean", 5.0},  {"geometricMean", 5.0},
                       {"kinds", QVariantMap{}}, {"censored", 0}};
    // A porosity of 0 has no logarithm, so the geometric figures are missing. The unit is JSON
    // null because porosity has no unit.
    QTest::newRow("a value of 0, no unit")
        << QStringList{"--table", "SoilParameter", "--material", "Clay", "--parameter", "PO"}
        << QVariantMap{{"unit", QVariant()}, {"used", 1},  {"leftOut", 0}, {"min", 0.0},
                       {"median", 0.0},      {"max", 0.0}, {"mean", 0.0},  {"kinds", QVariantMap{}},
                       {"censored", 0}};
}

namespace {
// Declared here so the test just below can call it; the definition follows in a second unnamed
// namespace of the same file.
void compareStats(const Result& r, const QVariantMap& expected);
} // namespace

void TestCli::statsAsJsonLeavesOutMissingFigures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QVariantMap, expected);
    // --json comes before the filter arguments, so the tool must accept options in any order.
    const Result r = runCli(QStringList{"stats", "--db", fixture(), "--json"} + arguments);
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    compareStats(r, expected);
}

namespace {

// The JSON object of a stats run against the expected members: texts and kind counts exactly,
// numbers to 1e-9 relative, null where expected.
void compareStats(const Result& r, const QVariantMap& expected)
{
    // A parse error fails with the raw output shown, so a message printed in place of JSON is
    // visible.
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(r.out));
    // QJsonObject keys and QVariantMap keys both come out sorted, so the joined lists compare the
    // sets of members. A missing or extra member fails here, before any value is looked at.
    QCOMPARE(QStringList(object.keys()).join(','), QStringList(expected.keys()).join(','));
    // For each expected member: a null QVariant means JSON null, a map is compared as a variant
    // map (JSON counts become doubles, hence 3.0 in the data), a string must match exactly, and
    // anything else, the counts used and censored included, is a number compared with near().
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        const QJsonValue value = object.value(it.key());
        if (it.value().isNull())
            QVERIFY2(value.isNull(), qPrintable(it.key()));
        else if (it.value().typeId() == QMetaType::QVariantMap)
            QCOMPARE(value.toObject().toVariantMap(), it.value().toMap());
        else if (it.value().typeId() == QMetaType::QString)
            QCOMPARE(value.toString(), it.value().toString());
        else
            QVERIFY2(value.isDouble() && near(value.toDouble(), it.value().toDouble()),
                     qPrintable(QStringLiteral("%1: %2").arg(it.key(), r.out)));
    }
}

} // namespace

void TestCli::statsAsText()
{
    // Text output: each label padded to 16 columns, then the figure. The figures here show 15
    // significant digits, e.g. 388.908729652601 for 388.90872965260115.
    const Result r = runCli(
        {"stats", "--db", fixture(), "--table", "HalfLife", "--chemical", "Benzene", "--unit", "Days"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QCOMPARE(r.out, QString("unit            Days\n"
                            "used            2\n"
                            "left out        0\n"
                            "min             180\n"
                            "median          455\n"
                            "max             730\n"
                            "mean            455\n"
                            "SD              388.908729652601\n"
                            "geometric mean  362.491379207837\n"
                            "geometric SD    2.69126540849181\n"));
    // Clay's only porosity is 0. The run still succeeds: the geometric mean shows as '-', and the
    // reason goes to standard error.
    const Result zero = runCli(
        {"stats", "--db", fixture(), "--table", "SoilParameter", "--material", "Clay", "--parameter", "PO"});
    QVERIFY2(zero.status == 0, qPrintable(describe(zero)));
    QVERIFY2(zero.out.contains("geometric mean  -\n"), qPrintable(zero.out));
    QCOMPARE(zero.err, QString("No geometric figures: The geometric mean needs values greater than 0.\n"));
}

// Half-life rows of one chemical of every sort: two range ends, rows below and above a limit,
// a row without value fields, conditions in another letter case.
QString TestCli::kindsDatabase()
{
    // Built on a database from env_->database for the engine of the current row, then given the
    // rows below.
    QFETCH_GLOBAL(test::Engine, engine);
    const QString location = env_->database(engine);
    Database db(QStringLiteral("kinds"));
    db.setPath(location);
    db.open();
    exec(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')");
    exec(db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Handbook', 'HL')");
    // Row 4's qualifier is the empty string, and every figure of the data rows below counts it as
    // having no qualifier. Rows 6 and 7 carry '<' and '>'. Row 8 has no Kind, Origin or Condition,
    // so it enters unfiltered figures but no kind count. Row 2's 'Aerobic' differs from the others
    // only in letter case.
    exec(db, "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit, Kind, Qualifier, Origin, Condition) VALUES "
             "(1, 1, 1, 2, 'Days', 'single', NULL, 'laboratory', 'aerobic'), "
             "(2, 1, 1, 8, 'Days', 'single', NULL, 'field', 'Aerobic'), "
             "(3, 1, 1, 4, 'Days', 'minimum', NULL, 'compiled', 'aerobic'), "
             "(4, 1, 1, 16, 'Days', 'maximum', '', 'compiled', 'aerobic'), "
             "(5, 1, 1, 16, 'Years', 'single', NULL, 'laboratory', 'anaerobic'), "
             "(6, 1, 1, 0.5, 'Days', 'single', '<', 'laboratory', 'aerobic'), "
             "(7, 1, 1, 1000, 'Days', 'single', '>', 'field', 'anaerobic'), "
             "(8, 1, 1, 32, 'Days', NULL, NULL, NULL, NULL)");
    return location;
}

void TestCli::statsFollowTheValueFilter_data()
{
    // The filter words are appended after the fixed stats arguments in statsFollowTheValueFilter.
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QVariantMap>("expected");
    // Worked out apart from the program (a calculator's sample SD over the same rows) from the
    // rows of kindsDatabase() (16 Years = 5840 Days); rows 6 and 7 carry a qualifier and are in
    // no figure.
    QTest::newRow("all rows")
        << QStringList{}
        << QVariantMap{{"unit", "Days"},
                       {"used", 6},
                       {"leftOut", 0},
                       {"min", 2.0},
                       {"median", 12.0},
                       {"max", 5840.0},
                       {"mean", 5902.0 / 6},
                       {"sd", 2379.132755158204},
                       {"geometricMean", 24.005483834948983},
                       {"geometricSd", 17.541051858708666},
                       {"kinds", QVariantMap{{"single", 3.0}, {"minimum", 1.0}, {"maximum", 1.0}}},
                       {"censored", 2}};
    // Every row is used except rows 6 and 7: 2, 8, 4, 16, 5840 (16 Years) and 32. Sorted, that is
    // 2, 4, 8, 16, 32, 5840, so the median is (8 + 16) / 2 = 12 and the sum 5902. censored counts
    // rows 6 and 7.
    QTest::newRow("aerobic")
        << QStringList{"--condition", "AEROBIC"}
        << QVariantMap{{"unit", "Days"},
                       {"used", 4},
                       {"leftOut", 0},
                       {"min", 2.0},
                       {"median", 6.0},
                       {"max", 16.0},
                       {"mean", 7.5},
                       {"sd", 6.1913918736689},
                       {"geometricMean", 5.6568542494924},
                       {"geometricSd", 2.4469666667017527},
                       {"kinds", QVariantMap{{"single", 2.0}, {"minimum", 1.0}, {"maximum", 1.0}}},
                       {"censored", 1}};
    // AEROBIC matches rows 1 to 4 and 6 whatever their case. Row 6 is censored, leaving 2, 8, 4
    // and 16: mean 7.5, median (4 + 8) / 2 = 6, geometric mean 1024^(1/4) ≈ 5.657.
    QTest::newRow("single and aerobic") << QStringList{"--kind", "Single", "--condition", "aerobic"}
                                        << QVariantMap{{"unit", "Days"},
                                                       {"used", 2},
                                                       {"leftOut", 0},
                                                       {"min", 2.0},
                                                       {"median", 5.0},
                                                       {"max", 8.0},
                                                       {"mean", 5.0},
                                                       {"sd", 4.2426406871193},
                                                       {"geometricMean", 4.0},
                                                       {"geometricSd", 2.6651441426903},
                                                       {"kinds", QVariantMap{{"single", 2.0}}},
                                                       {"censored", 1}};
    // Rows 1, 2 and 6 are single and aerobic, and row 6 is censored. 2 and 8 give mean 5 and
    // geometric mean √16 = 4.
    QTest::newRow("range ends") << QStringList{"--kind", "minimum,maximum"}
                                << QVariantMap{{"unit", "Days"},
                                               {"used", 2},
                                               {"leftOut", 0},
                                               {"min", 4.0},
                                               {"median", 10.0},
                                               {"max", 16.0},
                                               {"mean", 10.0},
                                               {"sd", 8.4852813742386},
                                               {"geometricMean", 8.0},
                                               {"geometricSd", 2.6651441426903},
                                               {"kinds", QVariantMap{{"minimum", 1.0}, {"maximum", 1.0}}},
                                               {"censored", 0}};
    // Comma-separated words select either kind: rows 3 and 4, 4 and 16 Days, mean 10 and geometric
    // mean √64 = 8. Row 4's empty qualifier keeps it in.
    QTest::newRow("one origin") << QStringList{"--origin", "field"}
                                << QVariantMap{{"unit", "Days"},
                                               {"used", 1},
                                               {"leftOut", 0},
                                               {"min", 8.0},
                                               {"median", 8.0},
                                               {"max", 8.0},
                                               {"mean", 8.0},
                                               {"geometricMean", 8.0},
                                               {"kinds", QVariantMap{{"single", 1.0}}},
                                               {"censored", 1}};
}

// The figures are made of the rows the filter lets through, less those with a qualifier.
void TestCli::statsFollowTheValueFilter()
{
    QFETCH(QStringList, filter);
    QFETCH(QVariantMap, expected);
    // Rows 2 and 7 are from the field, and row 7 is censored. The one value left has no sd or
    // geometricSd members. The table is named here by its display name Half-Life; other cases use
    // HalfLife.
    const Result r = runCli(QStringList{"stats", "--db", kindsDatabase(), "--json", "--table", "Half-Life",
                                        "--chemical", "Benzene", "--unit", "Days"} +
                            filter);
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    compareStats(r, expected);
}

void TestCli::averageLeavesOutCensoredRows()
{
    const QString db = kindsDatabase();
    // Single rows are 1, 2, 5, 6 and 7. Rows 6 and 7 carry qualifiers and are left out of the mean
    // and counted on standard error.
    const Result r = runCli({"average", "--db", db, "--table", "HalfLife", "--chemical", "Benzene", "--mean",
                             "arithmetic", "--unit", "Days", "--kind", "single"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // (2 + 8 + 5840) / 3
    QCOMPARE(r.out, QStringLiteral("1950\n"));
    QCOMPARE(r.err, QStringLiteral("2 rows left out: 1 below a limit, 1 above a limit.\n"));
    // Both conditions select rows 1 to 7; row 8 has none. Rows 3 and 4 are the 2 range ends and
    // rows 1, 2 and 5 the 3 others, so stats adds a mixing note after the left-out line.
    const Result text = runCli({"stats", "--db", db, "--table", "HalfLife", "--chemical", "Benzene",
                                "--condition", "aerobic,anaerobic"});
    QVERIFY2(text.status == 0, qPrintable(describe(text)));
    QCOMPARE(text.err, QStringLiteral("2 rows left out: 1 below a limit, 1 above a limit.\n"
                                      "Mixes 2 range ends with 3 other values.\n"));
    // The aerobic laboratory rows are 1 (2 Days) and 6 (0.5 Days, '<'). Only row 1 is used, so the
    // geometric mean is 2.
    const Result below =
        runCli({"average", "--db", db, "--table", "HalfLife", "--chemical", "Benzene", "--mean", "geometric",
                "--unit", "Days", "--condition", "aerobic", "--origin", "laboratory"});
    QVERIFY2(below.status == 0, qPrintable(describe(below)));
    QCOMPARE(below.out, QStringLiteral("2\n"));
    QCOMPARE(below.err, QStringLiteral("1 row left out: below a limit.\n"));
}

void TestCli::valueFilterWordsAreChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // One good word and one misspelt word: the whole list is refused, and the message names the
    // bad word and every accepted word.
    QTest::newRow("unknown kind")
        << QStringList{"stats", "--table", "HalfLife", "--chemical", "Benzene", "--kind", "single,singel"}
        << "Unknown kind 'singel' (one of: single, mean, geometric mean, median, minimum, "
           "maximum, representative, limit)";
    QTest::newRow("unknown origin")
        << QStringList{"list", "--table", "HalfLife", "--chemical", "Benzene", "--origin", "lab"}
        << "Unknown origin 'lab' (one of: laboratory, field, estimated, compiled, "
           "regulatory)";
    // Two commas in a row leave an empty word, which is refused instead of skipped.
    QTest::newRow("empty word") << QStringList{"items", "--table", "HalfLife", "--kind", "mean,,limit"}
                                << "--kind: an empty word in the list; separate words with a single \",\".";
    // A filter word given for a table that has no value fields is refused, even though 'mean' is a
    // valid kind.
    QTest::newRow("table without value fields")
        << QStringList{"average", "--table", "PriorityPollutants", "--chemical", "Benzene", "--field",
                       "density", "--mean",  "arithmetic",         "--kind",     "mean"}
        << "The table PriorityPollutants has no kinds, origins or conditions.";
    // --value-fields asks for the four value-field columns, which the Reference export does not
    // have.
    QTest::newRow("export without value fields")
        << QStringList{"export", "--what", "Reference", "--output", "-", "--format", "csv", "--value-fields"}
        << "export: Reference has no value fields; --value-fields is for Soil Properties, Adsorption, "
           "Dispersivity, Half-Life, Drinking Water Standard.";
}

void TestCli::valueFilterWordsAreChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // --db and the location go right after the command word, ahead of the row's own options.
    QStringList withDb = arguments;
    withDb.insert(1, "--db");
    withDb.insert(2, fixture());
    const Result r = runCli(withDb);
    // A usage error: status 2, empty standard output, one line on standard error. The message need
    // only be contained, so a program prefix may come before it.
    QVERIFY2(isUsageError(r), qPrintable(describe(r)));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// The nine exports keep their columns; --value-fields appends the four, and a filter keeps its rows.
void TestCli::exportAddsTheValueFieldsOnRequest()
{
    const QString db = kindsDatabase();
    // An export without value-field options, used as the baseline for the column headings.
    const Result plain =
        runCli({"export", "--db", db, "--what", "Half-Life", "--output", "-", "--format", "csv"});
    QVERIFY2(plain.status == 0, qPrintable(describe(plain)));
    // The first line is the heading. Without --value-fields its eight columns end at Comments.
    QCOMPARE(plain.out.section('\n', 0, 0),
             QStringLiteral("HalfLifeID,ChemicalId,Chemical,Value,Unit,ReferenceID,Reference,Comments"));
    // With --value-fields the four columns follow, and --kind limits the rows to the range ends,
    // rows 3 and 4.
    const Result full = runCli({"export", "--db", db, "--what", "Half-Life", "--output", "-", "--format",
                                "csv", "--value-fields", "--kind", "minimum,maximum"});
    QVERIFY2(full.status == 0, qPrintable(describe(full)));
    // SkipEmptyParts drops the empty piece after the final newline.
    QStringList lines = full.out.split('\n', Qt::SkipEmptyParts);
    // Only the data lines are sorted, and the heading stays first, so the check does not depend on
    // the order the rows come in.
    std::sort(lines.begin() + 1, lines.end());
    QCOMPARE(lines, (QStringList{"HalfLifeID,ChemicalId,Chemical,Value,Unit,ReferenceID,Reference,Comments,"
                                 "Kind,Qualifier,Origin,Condition",
                                 "3,1,Benzene,4,Days,1,Handbook,,minimum,,compiled,aerobic",
                                 "4,1,Benzene,16,Days,1,Handbook,,maximum,,compiled,aerobic"}));
    // Kind single with origin field gives rows 2 and 7. rows.at(1) is row 7, whose '>' shows that
    // list keeps censored rows which the figures leave out.
    const Result listed = runCli({"list", "--db", db, "--table", "HalfLife", "--chemical", "Benzene",
                                  "--json", "--kind", "single", "--origin", "field"});
    QVERIFY2(listed.status == 0, qPrintable(describe(listed)));
    const QJsonArray rows = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).toObject().value("Qualifier").toString(), QStringLiteral(">"));
    QCOMPARE(rows.at(1).toObject().value("Condition").toString(), QStringLiteral("anaerobic"));
    // items counts the rows per chemical after the filter: only row 4 is a maximum.
    const Result items =
        runCli({"items", "--db", db, "--table", "HalfLife", "--format", "csv", "--kind", "maximum"});
    QVERIFY2(items.status == 0, qPrintable(describe(items)));
    QCOMPARE(items.out, QStringLiteral("Chemical,Rows\nBenzene,1\n"));
}

// ---- convert, units, help ----

void TestCli::convertPrintsTheGeneralForm_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Results print in a short general form: 1 m/s gives 3.28 ft/s, and rows below show up to
    // seven significant digits with trailing zeros dropped.
    QTest::newRow("m/s to ft/s") << QStringList{"1", "m/s", "ft/s"} << "3.28";
    QTest::newRow("Years to Days") << QStringList{"2", "Years", "Days"} << "730";
    QTest::newRow("Decade to Month") << QStringList{"1", "Decade", "Month"} << "121.6667";
    // -2 Days is -2 / 365 Years ≈ -0.005479452, and the sign is kept.
    QTest::newRow("negative value") << QStringList{"-2", "Days", "Years"} << "-0.005479452";
    // An exponent in the typed value is read: 1.5E-3 m is 1.5 mm.
    QTest::newRow("exponent") << QStringList{"1.5E-3", "m", "mm"} << "1.5";
    // 1 ug/m3 is 1e-9 g/L, printed in E form with a capital E.
    QTest::newRow("small result in E form") << QStringList{"1", "ug/m3", "g/L"} << "1E-9";
    // cp has no conversions, yet a conversion from a unit to itself still succeeds.
    QTest::newRow("equal units outside the table") << QStringList{"5", "cp", "cp"} << "5";
    // After '--', a leading minus belongs to the value and is not taken as an option: -1 m is -100
    // cm.
    QTest::newRow("after --") << QStringList{"--", "-1", "m", "cm"} << "-100";
    QTest::newRow("published factor beside added units") << QStringList{"1", "m/s", "ft/s"} << "3.28";
    QTest::newRow("added units") << QStringList{"2", "Weeks", "Hours"} << "336";
    // 86.4 m/d is 86.4 / 86400 = 0.001 m/s.
    QTest::newRow("added unit to a published one") << QStringList{"86.4", "m/d", "m/s"} << "0.001";
    // Units as people write them are read as the unit they name.
    QTest::newRow("m/day") << QStringList{"86.4", "m/day", "m/s"} << "0.001";
    // YR is read as Years and days as Days: 2 Years = 730 Days.
    QTest::newRow("letter case") << QStringList{"2", "YR", "days"} << "730";
    // The gallon rate is typed with blanks, as people write it, and still converts.
    QTest::newRow("gallons with a blank") << QStringList{"1", "U.S. gal/day/ft2", "m/s"} << "4.72E-7";
    // The micro sign reads as ug/L, and 5 ug/L is printed as 5 ppb.
    QTest::newRow("micro sign") << QStringList{"5", "\u00B5g/L", "ppb"} << "5";
    // 'M' alone is ambiguous among all units, but the target ft is a length, so it is the metre: 1
    // m = 3.28083 ft.
    QTest::newRow("M beside a length is the metre") << QStringList{"1", "M", "ft"} << "3.28083";
    // 'MG/M3' could be mg/m3 or mm/m3. Beside kg/m3, a density, it is the density list's mm/m3,
    // and 1 of it is 1E-6 kg/m3.
    QTest::newRow("MG/M3 beside a density") << QStringList{"1", "MG/M3", "kg/m3"} << "1E-6";
}

void TestCli::convertPrintsTheGeneralForm()
{
    // Runs once, on the SQLite row, since convert reads no database.
    SQLITE_ONLY("no database involved");
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Result r = runCli(QStringList{"convert"} + arguments);
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // Exactly the number and a newline on standard output, and nothing on standard error.
    QCOMPARE(r.out, expected + QLatin1Char('\n'));
    QCOMPARE(r.err, QString());
}

void TestCli::convertRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Letters are refused as the value, and the message quotes the typed text.
    QTest::newRow("letters") << QStringList{"abc", "m/s", "ft/s"} << "'abc' is not a number";
    // The decimal comma is refused even though the tool runs under de_DE, where the comma is the
    // local separator. Typed numbers are read with a dot only.
    QTest::newRow("decimal comma") << QStringList{"1,5", "m", "cm"} << "'1,5' is not a number";
    // The value is checked even when the two units are equal and no conversion is needed.
    QTest::newRow("letters, equal units") << QStringList{"abc", "cp", "cp"} << "is not a number";
    // An empty value is refused, and the message shows it as ''.
    QTest::newRow("empty value") << QStringList{"", "m", "cm"} << "'' is not a number";
    // The unknown unit is offered the units of the other side's quantity: m is a length, so the
    // length units are listed.
    QTest::newRow("unknown target unit") << QStringList{"1", "m", "furlong"}
                                         << "Unknown unit 'furlong' (one of: mm, cm, m, in, ft, yard, mile)";
    // Here the known unit is the target, hr, so the time units are offered.
    QTest::newRow("unknown source unit") << QStringList{"1", "fortnights", "hr"}
                                         << "Unknown unit 'fortnights' (one of: Days, Month, Years, Decade, "
                                            "Seconds, Minutes, Hours, Weeks)";
    // Beside Days, 'M' is looked up among time units, where it may be Month or Minutes.
    QTest::newRow("ambiguous beside a time")
        << QStringList{"1", "M", "Days"} << "Ambiguous unit 'M': it may mean Month or Minutes";
    // Both sides are ambiguous. The message names the first one, 'MG/M3'.
    QTest::newRow("ambiguous on both sides")
        << QStringList{"1", "MG/M3", "Mg/m3"} << "Ambiguous unit 'MG/M3': it may mean mg/m3 or mm/m3";
    // A length cannot become a speed, so m to ft/s is refused.
    QTest::newRow("other quantity") << QStringList{"1", "m", "ft/s"} << "different quantities";
    // Two arguments where three are needed: a usage error naming the expected form.
    QTest::newRow("two arguments") << QStringList{"1", "m"} << "needs VALUE FROM TO";
}

void TestCli::convertRefusesBadInput()
{
    SQLITE_ONLY("no database involved");
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result r = runCli(QStringList{"convert"} + arguments);
    QVERIFY2(isUsageError(r), qPrintable(describe(r)));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestCli::unitsListsEveryQuantity()
{
    SQLITE_ONLY("no database involved");
    // units needs no database and lists the units of each quantity.
    const Result r = runCli({"units"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // A long quantity goes on in lines indented by two, so every line fits 80 columns.
    QStringList lines;
    // Continuation lines start with two blanks and are joined onto the line before with one blank,
    // so each entry of lines is one whole quantity.
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The limit is strict here, at most 79 characters; helpAndUnitsFitEightyColumns allows 80.
        QVERIFY2(line.size() < 80, qPrintable(line));
        if (line.startsWith(QStringLiteral("  ")) && !lines.isEmpty())
            lines.last() += QLatin1Char(' ') + line.trimmed();
        else
            lines << line;
    }
    // Seven quantities in all. Three are checked word for word, units in the order the tool lists
    // them.
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines.contains("Time: Days, Month, Years, Decade, Seconds, Minutes, Hours, Weeks"));
    QVERIFY(lines.contains("Hydraulic conductivity: m/s, ft/s, U.S.gal/day/ft2, m/d, cm/s, cm/d, ft/d"));
    QVERIFY(lines.contains("Density: g/cm3, g/m3, mm/m3, kg/m3"));
}

void TestCli::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("start");
    // Help starts with its usage line on standard output.
    QTest::newRow("tool") << QStringList{"--help"} << "Usage: strativa-cli COMMAND";
    QTest::newRow("help command") << QStringList{"help", "average"} << "Usage: strativa-cli average ";
    // --version prints the name and STRATIVA_VERSION of this build, then a newline; the output is
    // checked as a prefix.
    QTest::newRow("version") << QStringList{"--version"}
                             << "strativa-cli " + QStringLiteral(STRATIVA_VERSION) + "\n";
    // Each command's own --help starts with that command's usage line.
    for (const char* command : {"convert", "units", "average", "list", "export", "new", "import"})
        QTest::newRow(command) << QStringList{command, "--help"}
                               << QStringLiteral("Usage: strativa-cli %1").arg(command);
}

void TestCli::helpAndVersion()
{
    // Help and version read no database, so they run on the SQLite row only.
    SQLITE_ONLY("no database involved");
    QFETCH(QStringList, arguments);
    QFETCH(QString, start);
    const Result r = runCli(arguments);
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QVERIFY2(r.out.startsWith(start), qPrintable(r.out));
    // Help and version write nothing on standard error.
    QCOMPARE(r.err, QString());
}

// ---- average ----

void TestCli::averageOfTheListedRows_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<double>("mean");
    QTest::addColumn<QString>("unit"); // empty: the field has no unit
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("leftOut");

    const QStringList benzene{"--table", "HalfLife", "--chemical", "Benzene"};
    // 2 Years and 6 Month are 730 and 180 Days, so the mean is (730 + 180) / 2 = 455.
    QTest::newRow("half-life arithmetic in Days")
        << benzene + QStringList{"--mean", "arithmetic", "--unit", "Days"} << 455.0 << "Days" << 2 << 0;
    // The geometric mean is √(730 · 180) = √131400 ≈ 362.49.
    QTest::newRow("half-life geometric in Days")
        << benzene + QStringList{"--mean", "geometric", "--unit", "Days"} << std::sqrt(730.0 * 180.0)
        << "Days" << 2 << 0;
    // 'logarithmic' gives the same figure as 'geometric' for these two rows.
    QTest::newRow("half-life logarithmic in Days")
        << benzene + QStringList{"--mean", "logarithmic", "--unit", "Days"} << std::sqrt(730.0 * 180.0)
        << "Days" << 2 << 0;
    // Without --unit the mean is given in Days, the first unit of the half-life list.
    QTest::newRow("the window's first unit by default")
        << benzene + QStringList{"--mean", "arithmetic"} << 455.0 << "Days" << 2 << 0;
    // The expected value uses 0.08219178 Years per Month: (2 + 6 · 0.08219178) / 2 ≈ 1.2466.
    QTest::newRow("in Years") << benzene + QStringList{"--mean", "arithmetic", "--unit", "Years"}
                              << (2 + 6 * 0.08219178) / 2 << "Years" << 2 << 0;
    // 'yrs' is read as Years, and the JSON names the unit Years, not as typed.
    QTest::newRow("a unit as people write it, named canonically")
        << benzene + QStringList{"--mean", "arithmetic", "--unit", "yrs"} << (2 + 6 * 0.08219178) / 2
        << "Years" << 2 << 0;
    // 455 Days × 24 = 10920 Hours.
    QTest::newRow("in an added unit")
        << benzene + QStringList{"--mean", "arithmetic", "--unit", "Hours"} << 10920.0 << "Hours" << 2 << 0;
    // The table, chemical and mean words are matched whatever their letter case.
    QTest::newRow("names and choices in any letter case")
        << QStringList{"--table", "halflife", "--chemical", "BENZENE", "--mean", "Arithmetic"} << 455.0
        << "Days" << 2 << 0;
    // Toluene's row in 'm' is counted in leftOut. Its NULL-value row is in neither count, so used
    // 1 and leftOut 1.
    QTest::newRow("a row in another quantity is left out, a null value ignored")
        << QStringList{"--table", "HalfLife", "--chemical", "Toluene", "--mean", "arithmetic"} << 5.0
        << "Days" << 1 << 1;
    // 2e-4 ft/s × 0.3048 = 6.096e-5 m/s; with 1e-4 m/s the mean is 8.048e-5 m/s.
    QTest::newRow("hydraulic conductivity in m/s")
        << QStringList{"--table", "SoilParameter", "--material", "Sand", "--parameter",
                       "HC",      "--mean",        "arithmetic"}
        << (1e-4 + 2e-4 * 0.3048) / 2 << "m/s" << 2 << 0;
    // Times 86400 s a day, the mean is ≈ 6.953 m/d. 'm/day' is reported by its listed name m/d.
    QTest::newRow("hydraulic conductivity in m/day")
        << QStringList{"--table", "SoilParameter", "--material", "Sand",   "--parameter",
                       "HC",      "--mean",        "arithmetic", "--unit", "m/day"}
        << (1e-4 * 86400 + 2e-4 * 0.3048 * 86400) / 2 << "m/d" << 2 << 0;
    // (0.3 + 0.35) / 2 = 0.325. The material and parameter are typed in lower case, and the empty
    // unit means JSON null.
    QTest::newRow("porosity as stored")
        << QStringList{"--table", "SoilParameter", "--material", "sand", "--parameter",
                       "po",      "--mean",        "arithmetic"}
        << 0.325 << "" << 2 << 0;
    // √(0.3 · 0.35) = √0.105 ≈ 0.324.
    QTest::newRow("porosity geometric")
        << QStringList{"--table", "SoilParameter", "--material", "Sand", "--parameter",
                       "PO",      "--mean",        "geometric"}
        << std::sqrt(0.3 * 0.35) << "" << 2 << 0;
    // 2 ml/g and 4 L/kg are equal units, so the mean is (2 + 4) / 2 = 3. The Clay row belongs to
    // another pair.
    QTest::newRow("adsorption of one pair")
        << QStringList{"--table", "Adsorption", "--chemical", "Benzene", "--material",
                       "Sand",    "--mean",     "arithmetic", "--unit",  "L/kg"}
        << 3.0 << "L/kg" << 2 << 0;
    // 10 m and 1000 cm are both 10 m, so the mean is 10.
    QTest::newRow("dispersivity distance in m")
        << QStringList{"--table",  "Dispersity", "--material", "Clay",   "--field",
                       "distance", "--mean",     "arithmetic", "--unit", "m"}
        << 10.0 << "m" << 2 << 0;
    // Without --unit the dispersivity is given in mm: 1000 mm and 3000 mm average to 2000.
    QTest::newRow("dispersivity in mm by default")
        << QStringList{"--table", "Dispersity",   "--material", "Clay",
                       "--field", "dispersivity", "--mean",     "arithmetic"}
        << 2000.0 << "mm" << 2 << 0;
    // yard is a length that the field's own list leaves out, yet it converts: 10 m × 1.09361 =
    // 10.9361 yard.
    QTest::newRow("a unit of the quantity the window does not offer")
        << QStringList{"--table",  "Dispersity", "--material", "Clay",   "--field",
                       "distance", "--mean",     "arithmetic", "--unit", "yard"}
        << 10 * 1.09361 << "yard" << 2 << 0;
    // 0.005 mg/L is 5 ug/L, like the other row, so the mean is 5.
    QTest::newRow("drinking water standard in ug/L") << QStringList{"--table",    "DrinkingWaterStandard",
                                                                    "--chemical", "Benzene",
                                                                    "--mean",     "arithmetic",
                                                                    "--unit",     "ug/L"}
                                                     << 5.0 << "ug/L" << 2 << 0;
    // The viscosity column has its one unit, cp, which is reported.
    QTest::newRow("viscosity in its one unit")
        << QStringList{"--table", "PriorityPollutants", "--chemical", "Benzene",
                       "--field", "viscosity",          "--mean",     "arithmetic"}
        << 0.65 << "cp" << 1 << 0;
    // 0.88 g/cm3 × 1000 = 880 kg/m3.
    QTest::newRow("density converted")
        << QStringList{"--table", "PriorityPollutants", "--chemical", "Benzene", "--field", "density",
                       "--mean",  "arithmetic",         "--unit",     "kg/m3"}
        << 880.0 << "kg/m3" << 1 << 0;
}

void TestCli::averageOfTheListedRows()
{
    QFETCH(QStringList, arguments);
    QFETCH(double, mean);
    QFETCH(QString, unit);
    QFETCH(int, used);
    QFETCH(int, leftOut);
    // The same arguments are run twice below, once as plain text and once with --json.
    const QStringList base = QStringList{"average", "--db", fixture()} + arguments;

    const Result plain = runCli(base);
    QVERIFY2(plain.status == 0, qPrintable(describe(plain)));
    // The plain form is a single line: the number and its newline.
    QVERIFY2(plain.out.endsWith('\n') && plain.out.count('\n') == 1, qPrintable(plain.out));
    bool ok = false;
    const double printed = plain.out.trimmed().toDouble(&ok);
    QVERIFY2(ok, qPrintable(plain.out));
    QVERIFY2(
        near(printed, mean),
        qPrintable(QStringLiteral("printed %1, expected %2").arg(plain.out.trimmed()).arg(mean, 0, 'g', 17)));
    // Standard error is empty exactly when no row was left out; otherwise it carries the left-out
    // note.
    QCOMPARE(plain.err.isEmpty(), leftOut == 0);

    const Result json = runCli(base + QStringList{"--json"});
    QVERIFY2(json.status == 0, qPrintable(describe(json)));
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(json.out));
    // The JSON mean must agree with the hand-worked figure as well.
    const double jsonMean = object.value("mean").toDouble();
    QVERIFY2(
        near(jsonMean, mean),
        qPrintable(QStringLiteral("json %1, expected %2").arg(jsonMean, 0, 'g', 17).arg(mean, 0, 'g', 17)));
    // A field without a unit must give JSON null, not an empty string.
    if (unit.isEmpty())
        QVERIFY(object.value("unit").isNull());
    else
        QCOMPARE(object.value("unit").toString(), unit);
    // toInt(-1) makes a missing member read as -1, so it cannot pass as 0.
    QCOMPARE(object.value("used").toInt(-1), used);
    QCOMPARE(object.value("leftOut").toInt(-1), leftOut);
}

void TestCli::averageOfNoRowsIsNoMean()
{
    // Xylene is a chemical, but has no half-life rows: there is no mean to give, not a mean of 0.
    const QStringList base{"average",    "--db",   fixture(), "--table",   "HalfLife",
                           "--chemical", "Xylene", "--mean",  "arithmetic"};
    const Result plain = runCli(base);
    // Without --json, having no value is a usage error with status 2.
    QVERIFY2(isUsageError(plain), qPrintable(describe(plain)));
    QVERIFY2(plain.err.contains("no Half-Life value"), qPrintable(plain.err));

    // With --json the run succeeds and reports mean null and used 0, which cannot be mistaken for
    // a mean of 0.
    const Result json = runCli(base + QStringList{"--json"});
    QVERIFY2(json.status == 0, qPrintable(describe(json)));
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QVERIFY2(object.contains("mean") && object.value("mean").isNull(), qPrintable(json.out));
    QCOMPARE(object.value("used").toInt(-1), 0);
}

void TestCli::averageFailureOfTheCalculationIsExitOne()
{
    // Clay has a porosity of 0, which has no logarithm.
    const Result r = runCli({"average", "--db", fixture(), "--table", "SoilParameter", "--material", "Clay",
                             "--parameter", "PO", "--mean", "logarithmic"});
    // Status 1, not 2: the request is valid, but the calculation failed. The message is compared
    // word for word.
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    QCOMPARE(r.err, QStringLiteral("strativa-cli: Err calcing Log average\n"));
}

void TestCli::badItemOptionsAreUsageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Most rows append a valid --mean, so that only the option under test is wrong.
    const QStringList mean{"--mean", "arithmetic"};
    QTest::newRow("unknown table") << QStringList{"average", "--table", "Nope", "--chemical", "Benzene"} +
                                          mean
                                   << "Unknown table 'Nope'";
    QTest::newRow("missing chemical")
        << QStringList{"average", "--table", "HalfLife"} + mean << "HalfLife needs --chemical";
    QTest::newRow("option the table does not take")
        << QStringList{"average", "--table", "HalfLife", "--chemical", "Benzene", "--material", "Sand"} + mean
        << "HalfLife takes no --material";
    // Adsorption averages need a chemical and a material together.
    QTest::newRow("adsorption averages need both items")
        << QStringList{"average", "--table", "Adsorption", "--chemical", "Benzene"} + mean
        << "Adsorption needs --material";
    QTest::newRow("soil property missing")
        << QStringList{"average", "--table", "SoilParameter", "--material", "Sand"} + mean
        << "needs --parameter";
    QTest::newRow("unknown soil property")
        << QStringList{"list", "--table", "SoilParameter", "--material", "Sand", "--parameter", "XX"}
        << "Unknown parameter 'XX'";
    QTest::newRow("unknown chemical")
        << QStringList{"average", "--table", "HalfLife", "--chemical", "Nothing"} + mean
        << "No chemical named 'Nothing'";
    QTest::newRow("unknown material") << QStringList{"list", "--table", "Dispersity", "--material", "Gravel"}
                                      << "No material named 'Gravel'";
    QTest::newRow("field missing") << QStringList{"average", "--table", "Dispersity", "--material", "Clay"} +
                                          mean
                                   << "needs --field";
    QTest::newRow("unknown field") << QStringList{"average",    "--table", "PriorityPollutants",
                                                  "--chemical", "Benzene", "--field",
                                                  "colour"} +
                                          mean
                                   << "Unknown field of PriorityPollutants 'colour'";
    // HalfLife has a single value field, so any --field is refused.
    QTest::newRow("field of a one-field table")
        << QStringList{"average", "--table", "HalfLife", "--chemical", "Benzene", "--field", "distance"} +
               mean
        << "takes no --field";
    QTest::newRow("unknown unit") << QStringList{"average", "--table", "HalfLife", "--chemical",
                                                 "Benzene", "--unit",  "fortnight"} +
                                         mean
                                  << "Unknown unit 'fortnight' for Half-Life (one of: Days, Month, Years, "
                                     "Decade, Seconds, Minutes, Hours, Weeks)";
    QTest::newRow("unit of another quantity")
        << QStringList{"average", "--table", "HalfLife", "--chemical", "Benzene", "--unit", "ft"} + mean
        << "Unknown unit 'ft'";
    // 'm' is ambiguous among time units. The message names both candidates and the whole list.
    QTest::newRow("ambiguous unit")
        << QStringList{"average", "--table", "HalfLife", "--chemical", "Benzene", "--unit", "m"} + mean
        << "Ambiguous unit 'm' for Half-Life: it may mean Month or Minutes (one of: Days, Month, Years, "
           "Decade, Seconds, Minutes, Hours, Weeks)";
    // Porosity has no unit, so any --unit is refused for it, for average and for stats alike.
    QTest::newRow("unit for a fraction")
        << QStringList{"average",     "--table", "SoilParameter", "--material", "Sand",
                       "--parameter", "PO",      "--unit",        "m"} +
               mean
        << "Porosity has no unit";
    QTest::newRow("statistics: unit for a fraction")
        << QStringList{"stats",       "--table", "SoilParameter", "--material", "Sand",
                       "--parameter", "PO",      "--unit",        "m"}
        << "Porosity has no unit";
    QTest::newRow("statistics: unknown unit of a soil property")
        << QStringList{"stats",       "--table", "SoilParameter", "--material", "Sand",
                       "--parameter", "HC",      "--unit",        "furlong"}
        << "Unknown unit 'furlong' for Hydraulic Conductivity";
    // Viscosity takes no unit other than cp.
    QTest::newRow("other unit for a field kept in one")
        << QStringList{"average",    "--table", "PriorityPollutants",
                       "--chemical", "Benzene", "--field",
                       "viscosity",  "--unit",  "Pa s"} +
               mean
        << "kept in cp only";
    // 'median' is not one of the means that --mean accepts.
    QTest::newRow("unknown mean") << QStringList{"average", "--table", "HalfLife", "--chemical",
                                                 "Benzene", "--mean",  "median"}
                                  << "Unknown mean 'median'";
    QTest::newRow("mean missing") << QStringList{"average", "--table", "HalfLife", "--chemical", "Benzene"}
                                  << "--mean is missing";
    QTest::newRow("unknown option") << QStringList{"list",       "--table", "HalfLife",
                                                   "--chemical", "Benzene", "--colour"}
                                    << "Unknown option '--colour'";
    QTest::newRow("unknown format") << QStringList{"list",    "--table",  "HalfLife", "--chemical",
                                                   "Benzene", "--format", "xml"}
                                    << "Unknown format 'xml'";
    QTest::newRow("stray argument") << QStringList{"list",       "--table", "HalfLife",
                                                   "--chemical", "Benzene", "extra"}
                                    << "unexpected argument 'extra'";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command 'frobnicate'";
    QTest::newRow("no command") << QStringList{} << "no command given";
}

void TestCli::badItemOptionsAreUsageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Only average, list and stats rows get --db. Rows for other commands run without one, so
    // their errors must come from the arguments alone.
    if (!arguments.isEmpty() &&
        (arguments.first() == "average" || arguments.first() == "list" || arguments.first() == "stats"))
        arguments << "--db" << fixture();
    // The file bytes and the row counts are taken before the run and compared after it: a refused
    // command writes nothing. On the server row fileBytes reads nothing, so there only the counts
    // matter.
    const QByteArray before = fileBytes(fixture());
    const QStringList rowsBefore = allCounts(fixture());
    const Result r = runCli(arguments);
    QVERIFY2(isUsageError(r), qPrintable(describe(r)));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(fileBytes(fixture()) == before);
    QCOMPARE(allCounts(fixture()), rowsBefore);
}

// ---- list ----

void TestCli::listWritesTheRows_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // The reference holds a comma, so it is quoted. The four value-field columns are empty.
    QTest::newRow("half-life as CSV")
        << QStringList{"--table", "HalfLife", "--chemical", "benzene", "--format", "csv"}
        << "Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n"
           "1,2,Years,first,\"Handbook, 1990\",,,,\n"
           "2,6,Month,,\"Handbook, 1990\",,,,\n";
    // Quotes inside a quoted field are doubled. The comment with a line break is quoted, with the
    // break kept.
    QTest::newRow("porosity with quotes, commas and a line break")
        << QStringList{"--table", "SoilParameter", "--material", "Sand", "--parameter",
                       "PO",      "--format",      "csv"}
        << "Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n"
           "3,0.3,,\"sieved, dry\",\"Soil \"\"A\"\" study\",,,,\n"
           "4,0.35,,\"two\nlines\",\"Soil \"\"A\"\" study\",,,,\n";
    // 1e-9 is written in E form, 1E-9.
    QTest::newRow("numbers in the general form")
        << QStringList{"--table", "SoilParameter", "--material", "Clay", "--parameter",
                       "HC",      "--format",      "csv"}
        << "Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n"
           "5,1E-9,m/s,,\"Soil \"\"A\"\" study\",,,,\n";
    // Dispersity has two value fields, each followed by its own unit column.
    QTest::newRow("two fields with their units")
        << QStringList{"--table", "Dispersity", "--material", "Clay", "--format", "csv"}
        << "Id,Dispersivity,DispersivityUnit,Distance,DistanceUnit,Comments,Reference,Kind,Qualifier,Origin,"
           "Condition\n"
           "1,1,m,10,m,,Field tests,,,,\n"
           "2,300,cm,1000,cm,,Field tests,,,,\n";
    // An item without rows gives the heading line only.
    QTest::newRow("an item without rows")
        << QStringList{"--table", "HalfLife", "--chemical", "Xylene", "--format", "csv"}
        << "Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n";
    // Without --format the output is text: columns padded with blanks, the line break written as a
    // blank, and the four value-field columns not shown.
    QTest::newRow("text in aligned columns")
        << QStringList{"--table", "SoilParameter", "--material", "Sand", "--parameter", "PO"}
        << "Id  Value  Unit  Comments     Reference\n"
           "3   0.3          sieved, dry  Soil \"A\" study\n"
           "4   0.35         two lines    Soil \"A\" study\n";
}

void TestCli::listWritesTheRows()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // --db and the fixture go before the row's arguments.
    const Result r = runCli(QStringList{"list", "--db", fixture()} + arguments);
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QCOMPARE(r.out, expected);
}

void TestCli::listAsJsonKeepsKindsAndLinkedReferences()
{
    // One priority-pollutant row, listed as JSON.
    const Result r = runCli({"list", "--db", fixture(), "--table", "PriorityPollutants", "--chemical",
                             "Benzene", "--format", "json"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8(), &error).array();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(r.out));
    QCOMPARE(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    QCOMPARE(row.value("Id").toInt(), 1);
    QCOMPARE(row.value("CAS").toString(), QStringLiteral("71-43-2"));
    QVERIFY(row.value("Density").isDouble());
    // Numbers stay JSON numbers, not texts.
    QCOMPARE(row.value("Density").toDouble(), 0.88);
    QCOMPARE(row.value("DensityUnit").toString(), QStringLiteral("g/cm3"));
    // The column name carries its one unit, cp.
    QCOMPARE(row.value("KinematicViscosity(cp)").toDouble(), 0.65);
    // A NULL comment becomes JSON null.
    QVERIFY(row.value("Comments").isNull());
    // Both references linked through EPA_REF are joined with '; '.
    QCOMPARE(row.value("Reference").toString(), QStringLiteral("Ref PP one; Ref PP two"));
}

// ---- export ----

void TestCli::exportWritesEachFormat_data()
{
    QTest::addColumn<QString>("file");
    // The extension of the output name decides the format, and capitals are accepted.
    QTest::newRow("csv") << "half-life.csv";
    QTest::newRow("json") << "half-life.json";
    QTest::newRow("xlsx") << "half-life.xlsx";
    QTest::newRow("extension in capitals") << "HALF-LIFE.CSV";
}

void TestCli::exportWritesEachFormat()
{
    QFETCH(QString, file);
    const QString output = env_->filePath(file);
    // Removes any earlier file of the same name first. The case runs on every engine row with the
    // same names.
    QFile::remove(output);
    // No --format is given: the format comes from the extension.
    const Result r = runCli({"export", "--db", fixture(), "--what", "half-life", "--output", output});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // The five half-life rows, each with its chemical and reference, the one without a value included.
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix is lowered, so HALF-LIFE.CSV is checked as csv.
    if (suffix == "csv") {
        const QStringList lines = QString::fromUtf8(fileBytes(output)).split('\n', Qt::SkipEmptyParts);
        // A heading and five rows, the row without a value included.
        QCOMPARE(lines.size(), 6);
        // The headings are the query's column names, as in the workbook's title row.
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("HalfLifeID,ChemicalId,Chemical,Value,Unit,")),
                 qPrintable(lines.at(0)));
        // Chemical and reference are joined in, and the reference with a comma is quoted.
        QVERIFY2(lines.contains(QStringLiteral("1,1,Benzene,2,Years,1,\"Handbook, 1990\",first")),
                 qPrintable(lines.join('\n')));
    } else if (suffix == "json") {
        // The JSON holds the same five rows.
        const QJsonArray rows = QJsonDocument::fromJson(fileBytes(output)).array();
        QCOMPARE(rows.size(), 5);
        // rows.at(1) must be the Month row and rows.at(4) the row whose Value is null.
        QCOMPARE(rows.at(1).toObject().value("Unit").toString(), QStringLiteral("Month"));
        QVERIFY(rows.at(4).toObject().value("Value").isNull());
    } else {
        // The workbook is read back by the test's own reader.
        const test::XlsxReader sheet(output);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        // The sheet is named qryExport and has a title row plus five rows.
        QCOMPARE(sheet.sheetName(), QStringLiteral("qryExport"));
        QCOMPARE(sheet.lastRow(), 6);
        QCOMPARE(sheet.cell("C2").text, QStringLiteral("Benzene"));
        // Column D holds Value as a number cell (kind 'n'), not as text.
        QCOMPARE(sheet.cell("D2").kind, QStringLiteral("n"));
    }
}

void TestCli::exportRunsEveryMenuQuery_data()
{
    QTest::addColumn<QString>("caption");
    // One data row per export query, named by its caption.
    for (const ExportQuery& query : exportQueries())
        QTest::newRow(qPrintable(query.caption)) << query.caption;
}

void TestCli::exportRunsEveryMenuQuery()
{
    QFETCH(QString, caption);
    // Every export runs to standard output as JSON.
    const Result r =
        runCli({"export", "--db", fixture(), "--what", caption, "--output", "-", "--format", "json"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8(), &error).array();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(r.out.left(500)));
    // Each query must give at least one row from the fixture, so the fixture needs rows for every
    // export.
    QVERIFY2(!rows.isEmpty(), qPrintable(caption));
}

void TestCli::exportRefusesBadOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // 'Soil' is not an export name, so it is refused.
    QTest::newRow("unknown export") << QStringList{"--what", "Soil", "--output", "x.csv"}
                                    << "Unknown export 'Soil'";
    // An extension that names no format is refused.
    QTest::newRow("unknown extension")
        << QStringList{"--what", "Reference", "--output", "x.txt"} << "must end in .xlsx, .csv or .json";
    // Standard output has no extension, so --format must be given.
    QTest::newRow("standard output without format")
        << QStringList{"--what", "Reference", "--output", "-"} << "--format is missing";
    // A folder that does not exist is refused rather than created.
    QTest::newRow("missing folder") << QStringList{"--what", "Reference", "--output", "no/such/folder/x.csv"}
                                    << "does not exist";
    QTest::newRow("missing output") << QStringList{"--what", "Reference"} << "--output is missing";
}

void TestCli::exportRefusesBadOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result r = runCli(QStringList{"export", "--db", fixture()} + arguments);
    QVERIFY2(isUsageError(r), qPrintable(describe(r)));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestCli::exportReplacesAnExistingFile()
{
    SQLITE_ONLY("about database files on disk");
    // Runs on the SQLite row only, since it is about files on disk.
    const QString output = env_->filePath("references.csv");
    QFile file(output);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The old content is longer than the export, so a write that did not truncate the file would
    // leave its tail behind.
    file.write("old content that is longer than the export will be, so leftovers would show");
    file.close();
    Result r = runCli({"export", "--db", fixture(), "--what", "Reference", "--output", output});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // The new content starts at the first byte.
    QVERIFY(fileBytes(output).startsWith("ReferenceID,Reference,Type\n1,\"Handbook, 1990\",HL\n"));
    QVERIFY(!fileBytes(output).contains("old content"));

    // The database named as the output is refused, not overwritten.
    const QString copy = env_->copyTemplate("export-self.csv");
    // copyTemplate makes a real database with a .csv name, so the extension check passes and only
    // the same-file check can refuse it.
    const QByteArray before = fileBytes(copy);
    r = runCli({"export", "--db", copy, "--what", "Reference", "--output", copy});
    QVERIFY2(isUsageError(r), qPrintable(describe(r)));
    // The database is left byte for byte as it was.
    QVERIFY(fileBytes(copy) == before);
}

// ---- new ----

void TestCli::newMakesADatabaseFromATemplate_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("withData");
    QTest::newRow("empty") << "--empty" << false;
    QTest::newRow("default") << "--default" << true;
}

void TestCli::newMakesADatabaseFromATemplate()
{
    SQLITE_ONLY("about database files on disk");
    QFETCH(QString, flag);
    QFETCH(bool, withData);
    const QString path = env_->filePath("new" + flag + ".sqlite");
    // Removed first, because new refuses an existing file.
    QFile::remove(path);
    const Result r = runCli({"new", "--db", path, flag});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // --empty gives no CHEMICAL rows; --default gives some.
    QCOMPARE(count(path, "CHEMICAL") > 0, withData);
    // The new file is a working database for the other commands.
    const Result list =
        runCli({"export", "--db", path, "--what", "Reference", "--output", "-", "--format", "csv"});
    // The new file must work as a database for another command.
    QVERIFY2(list.status == 0, qPrintable(describe(list)));
}

void TestCli::newNeverReplacesAFile()
{
    SQLITE_ONLY("about database files on disk");
    const QString path = env_->copyTemplate("existing.sqlite");
    {
        // The row is written in its own scope, so the connection is closed before the tool runs.
        Database db(QStringLiteral("existing"));
        db.setPath(path);
        db.open();
        ExecuteSql(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Keep me')");
    }
    const QByteArray before = fileBytes(path);
    // Both flags are refused for an existing file, and the message says it already exists.
    for (const char* flag : {"--empty", "--default"}) {
        const Result r = runCli({"new", "--db", path, flag});
        QVERIFY2(isUsageError(r), qPrintable(describe(r)));
        QVERIFY2(r.err.contains("already exists"), qPrintable(r.err));
    }
    QVERIFY(fileBytes(path) == before);

    const QString other = env_->filePath("flags.sqlite");
    // Giving neither flag and giving both are each usage errors, and neither creates the file.
    for (const QStringList& flags : {QStringList{}, QStringList{"--empty", "--default"}}) {
        const Result r = runCli(QStringList{"new", "--db", other} + flags);
        QVERIFY2(isUsageError(r), qPrintable(describe(r)));
        QVERIFY(!QFileInfo::exists(other));
    }
}

void TestCli::newReportsAMissingTemplate()
{
    SQLITE_ONLY("about database files on disk");
    const QString emptyFolder = env_->filePath("no-templates");
    QDir().mkpath(emptyFolder);
    const QString path = env_->filePath("never.sqlite");
    QProcessEnvironment extra;
    // STRATIVA_TEMPLATE_DIR points at a folder without templates, so new must fail.
    extra.insert("STRATIVA_TEMPLATE_DIR", emptyFolder);
    const Result r = runCli({"new", "--db", path, "--empty"}, extra);
    // Status 1: the request is valid, but the template is missing.
    QVERIFY2(r.status == 1, qPrintable(describe(r)));
    // The message names the missing template file and the folder that was searched.
    QVERIFY2(r.err.contains("dbgwempty.dll") && r.err.contains(emptyFolder), qPrintable(r.err));
    // No database is left at the path.
    QVERIFY(!QFileInfo::exists(path));
}

// ---- import ----

void TestCli::importAddsOnlyWhatIsNew()
{
    // A database made empty from the template, on the engine of the current row.
    const QString path = emptyDatabase(*env_);
    const QString folder = writeFolder(env_->dir(), "literature", literature);
    Result r = runCli({"import", "--db", path, "--from", folder});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // Standard output counts the rows added per table: one half-life row.
    QVERIFY2(r.out.contains("Half-Life: 1"), qPrintable(r.out));
    QCOMPARE(count(path, "HalfLife"), 1);

    // A second import of the same folder finds everything already there and adds nothing.
    r = runCli({"import", "--db", path, "--from", folder});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QVERIFY2(r.out.contains("Nothing new was added."), qPrintable(r.out));
    QCOMPARE(count(path, "HalfLife"), 1);

    // The imported rows are what the other commands see.
    r = runCli({"average", "--db", path, "--table", "HalfLife", "--chemical", "chloroform", "--mean",
                "arithmetic", "--unit", "Month"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // 365 Days in Month is printed as 12.16666545, not the exact 365 / 30 = 12.1666…, so the
    // printed digits of the tool's own factor are compared exactly.
    QCOMPARE(r.out, QStringLiteral("12.16666545\n"));
}

void TestCli::importOfBadFilesChangesNothing()
{
    const QString path = emptyDatabase(*env_);
    const QStringList before = allCounts(path);
    QMap<QString, QByteArray> broken = literature;
    broken["half_life.csv"] = "chemical,value,unit,comment,ref_key\r\nChloroform,365,Days\r\n";
    const QString brokenFolder = writeFolder(env_->dir(), "broken", broken);
    // A folder holding none of the three literature files.
    const QString emptyFolder = writeFolder(env_->dir(), "no-literature", {{"notes.txt", "nothing here"}});

    const QList<QPair<QString, QString>> cases{{brokenFolder, "half_life.csv, line 2"},
                                               {emptyFolder, "holds none of the files"},
                                               {env_->filePath("no-such-folder"), "does not exist"}};
    // A broken file, an empty folder and a missing folder are each a usage error.
    for (const auto& [folder, message] : cases) {
        const Result r = runCli({"import", "--db", path, "--from", folder});
        QVERIFY2(isUsageError(r), qPrintable(describe(r)));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
    // None of the three runs changed any table.
    QCOMPARE(allCounts(path), before);
}

// ---- the database file ----

void TestCli::missingDatabaseIsNotCreated_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each of these commands opens the database named by --db, which does not exist.
    QTest::newRow("average") << QStringList{"average", "--table", "HalfLife",  "--chemical",
                                            "Benzene", "--mean",  "arithmetic"};
    QTest::newRow("list") << QStringList{"list", "--table", "HalfLife", "--chemical", "Benzene"};
    QTest::newRow("export") << QStringList{"export", "--what",   "Reference", "--output",
                                           "-",      "--format", "csv"};
    QTest::newRow("import") << QStringList{"import", "--from",
                                           TestEnvironment::sourceDir() + "/data/literature"};
}

void TestCli::missingDatabaseIsNotCreated()
{
    SQLITE_ONLY("about database files on disk");
    QFETCH(QStringList, arguments);
    const QString path = env_->filePath("missing.sqlite");
    // --db is appended after the row's own options.
    const Result r = runCli(arguments + QStringList{"--db", path});
    QVERIFY2(isUsageError(r), qPrintable(describe(r)));
    QVERIFY2(r.err.contains("does not exist"), qPrintable(r.err));
    // No file is made at the path.
    QVERIFY(!QFileInfo::exists(path));
    // The rollback journal would be named path + '-journal'. Its absence shows the open did not
    // begin writing either.
    QVERIFY(!QFileInfo::exists(path + "-journal"));
}

void TestCli::fileThatIsNotADatabaseFails()
{
    SQLITE_ONLY("about database files on disk");
    const QString path = env_->filePath("notes.sqlite");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 6600 bytes of plain text under a database name.
    file.write(QByteArray("These are notes, not a database.\n").repeated(200));
    file.close();
    const QByteArray before = fileBytes(path);
    const Result r = runCli({"list", "--db", path, "--table", "HalfLife", "--chemical", "Benzene"});
    // Status 1, not a usage error: the tool opened the file and found it is not a database.
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    QVERIFY2(r.err.contains("not an SQLite database"), qPrintable(r.err));
    // The file is left as it was.
    QVERIFY(fileBytes(path) == before);
}

void TestCli::lockedDatabaseFailsAndIsLeftAlone()
{
    SQLITE_ONLY("about database files on disk");
    const QString path = env_->copyTemplate("locked.sqlite");
    const QString folder = writeFolder(env_->dir(), "literature-locked", literature);
    {
        // Another program in the middle of writing holds the file.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
        // The holder is an SQLite connection of this process, opened on the same file.
        holder.setDatabaseName(path);
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        // BEGIN EXCLUSIVE takes SQLite's exclusive lock at once, which keeps other connections
        // from reading as well as writing.
        QVERIFY2(lock.exec("BEGIN EXCLUSIVE"), qPrintable(lock.lastError().text()));

        // A reading command and a writing command both meet the lock.
        for (const QStringList& arguments :
             {QStringList{"average", "--table", "HalfLife", "--chemical", "Benzene", "--mean", "arithmetic"},
              QStringList{"import", "--from", folder}}) {
            const Result r = runCli(arguments + QStringList{"--db", path});
            QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
            // Each fails in one line that names the file and says another program is using it.
            QVERIFY2(isOneLineNaming(r, path) && r.err.contains("another program is using it"),
                     qPrintable(r.err));
        }
        // ROLLBACK releases the lock. finish and close come before the handle leaves scope, and
        // removeDatabase is called only after that, when no handle uses the connection.
        lock.exec("ROLLBACK");
        lock.finish();
        holder.close();
    }
    QSqlDatabase::removeDatabase("holder");
    // Neither table gained a row: the failed import wrote nothing.
    QCOMPARE(count(path, "HalfLife"), 0);
    QCOMPARE(count(path, "REFERENCE"), 0);
}

// ---- numbers in files, whatever the locale ----

void TestCli::workbookNumbersIgnoreTheLocale()
{
    // The output is an xlsx workbook written by the tool under the comma locale.
    const QString output = env_->filePath("soil-comma.xlsx");
    // 'Soil Properties' is the display name of the soil export.
    const Result r = runCli({"export", "--db", fixture(), "--what", "Soil Properties", "--output", output});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // Read back in this process, which runs under the comma locale too.
    const test::XlsxReader sheet(output);
    // This process runs under the comma locale too, so the reader is exposed to the same locale.
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    // Column E has the heading Value.
    QCOMPARE(sheet.cell("E1").text, QStringLiteral("Value"));
    QStringList values;
    // Every data row, from 2 to lastRow, must hold a number cell.
    for (int row = 2; row <= sheet.lastRow(); ++row) {
        const test::XlsxReader::Cell cell = sheet.cell(QStringLiteral("E%1").arg(row));
        QCOMPARE(cell.kind, QStringLiteral("n"));
        values << cell.text;
    }
    // 0.35 and 1e-4 must be written as 0.35 and 0.0001.
    QVERIFY2(values.contains("0.35") && values.contains("0.0001"), qPrintable(values.join(' ')));
    // No value may contain a comma.
    for (const QString& value : values)
        QVERIFY2(!value.contains(','), qPrintable(value));
}

// ---- results beyond the range of numbers ----

QString TestCli::edgeDatabase()
{
    QFETCH_GLOBAL(test::Engine, engine);
    // Built once per engine and kept in a static map for the rest of the run. Later calls return
    // the same location with the rows already in place.
    static QMap<test::Engine, QString> made;
    if (made.contains(engine))
        return made.value(engine);
    QString path;
    if (engine == test::Engine::SQLite) {
        path = env_->filePath("edge.sqlite");
        // On SQLite it is a copy of the filled fixture.
        QFile::copy(fixture_, path);
    } else {
        // On the server it is a new database, filled by fill().
        path = env_->database(engine);
        fill(path);
    }
    // The location is stored before the edge rows are added.
    made.insert(engine, path);
    Database db(QStringLiteral("edge"));
    db.setPath(path);
    db.open();
    // Écorce is for the case-folding tests.
    exec(db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (10, 'Huge'), (11, 'Écorce')");
    // Benzène is for the case-folding tests.
    exec(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (10, 'Benzène')");
    // Huge has two HC values of 1.5e308 m/s each. Écorce has one of 2e-5 m/s.
    exec(
        db,
        "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, Unit) "
        "VALUES (20, 10, 2, 'HC', 1.5e308, 'm/s'), (21, 10, 2, 'HC', 1.5e308, 'm/s'), "
        "(22, 11, 2, 'HC', 2e-5, 'm/s')");
    // Benzène's one half-life row is 12 Days.
    exec(db, "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit) VALUES (20, 10, 1, 12, 'Days')");
    // Values whose sum passes the largest number, values below the smallest normal one, an
    // infinite value and (a file only: a server's column holds numbers) a text another program
    // stored in the value column.
    const QString infinity =
        engine == test::Engine::SQLite ? QStringLiteral("9e999") : QStringLiteral("'Infinity'");
    // SQLite reads the literal 9e999 as infinity; the server takes the text 'Infinity' for its
    // numeric column.
    exec(db,
         "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (12, 'Wide'), (13, 'Tiny'), (14, 'Endless'), "
         "(15, 'Texty')");
    // Wide has 1.5e308 and 1.6e308, whose sum of 3.1e308 passes the largest double (about
    // 1.8e308). Tiny has 1e-310 and 3e-310, both subnormal. Endless has an infinite HC beside a
    // finite one, and an infinite porosity.
    exec(
        db,
        "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, Unit) "
        "VALUES (30, 12, 2, 'PO', 1.5e308, NULL), (31, 12, 2, 'PO', 1.6e308, NULL), "
        "(32, 13, 2, 'PO', 1e-310, NULL), (33, 13, 2, 'PO', 3e-310, NULL), "
        "(34, 14, 2, 'HC', 1, 'm/s'), (35, 14, 2, 'HC', " +
            infinity + ", 'm/s'), (36, 14, 2, 'PO', " + infinity + ", NULL)");
    // SQLite keeps text that does not read as a number as text, even in a numeric column. Rows 38
    // and 39 therefore hold text where a value belongs: the first has a line break, the second a
    // short word.
    if (engine == test::Engine::SQLite)
        exec(db,
             "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, "
             "Unit) VALUES (37, 15, 2, 'PO', 0.3, NULL), (38, 15, 2, 'PO', 'abc' || char(10) || 'def', "
             "NULL), (39, 15, 2, 'HC', 'n/a', 'm/s')");
    return path;
}

void TestCli::convertBeyondTheRangeIsAnError_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 1e308 m/s is about 3.28e308 ft/s, past the largest double.
    QTest::newRow("large") << QStringList{"1e308", "m/s", "ft/s"};
    // The same with a negative value, after '--'.
    QTest::newRow("large negative") << QStringList{"--", "-1e308", "m/s", "ft/s"};
}

void TestCli::convertBeyondTheRangeIsAnError()
{
    SQLITE_ONLY("no database involved");
    QFETCH(QStringList, arguments);
    // convert needs no database, so this runs on the SQLite row only.
    const Result r = runCli(QStringList{"convert"} + arguments);
    QVERIFY2(isUsageError(r), qPrintable(describe(r)));
    // The overflow is reported in words, and no infinite number such as 'INF' is printed.
    QVERIFY2(r.err.contains("beyond the range of numbers") && !r.err.contains("INF"), qPrintable(r.err));
}

void TestCli::averageBeyondTheRangeIsAnError_data()
{
    QTest::addColumn<QStringList>("extra");
    // Plain text form.
    QTest::newRow("text") << QStringList{};
    // JSON form, which must fail the same way instead of giving a null mean.
    QTest::newRow("json") << QStringList{"--json"};
}

// Each value converted into ft/s passes the largest number: no mean, and no "null" that would
// read as "no rows".
void TestCli::averageBeyondTheRangeIsAnError()
{
    QFETCH(QStringList, extra);
    const Result r =
        runCli(QStringList{"average", "--db", edgeDatabase(), "--table", "SoilParameter", "--material",
                           "Huge", "--parameter", "HC", "--mean", "arithmetic", "--unit", "ft/s"} +
               extra);
    // Status 1 and nothing on standard output.
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    QCOMPARE(r.err,
             QStringLiteral("strativa-cli: A value converted into ft/s is too large to be represented, so "
                            "no mean can be given.\n"));
}

void TestCli::averageOfLargeValuesWhoseSumOverflows()
{
    // In m/s nothing is converted: the sum of 3e308 overflows, yet the mean of 1.5e308 is
    // representable and must be given.
    const Result r = runCli({"average", "--db", edgeDatabase(), "--table", "SoilParameter", "--material",
                             "Huge", "--parameter", "HC", "--mean", "arithmetic", "--unit", "m/s", "--json"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    const QJsonObject object = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QVERIFY2(near(object.value("mean").toDouble(), 1.5e308), qPrintable(r.out));
    // Both rows are used.
    QCOMPARE(object.value("used").toInt(), 2);
}

// ---- names compare by Unicode case folding ----

void TestCli::namesMatchWithUnicodeCaseFolding_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // BENZÈNE matches the stored Benzène; its one row is 12 Days.
    QTest::newRow("chemical") << QStringList{"average", "--table",    "HalfLife", "--chemical", "BENZÈNE",
                                             "--mean",  "arithmetic", "--unit",   "Days"}
                              << "12\n";
    // écorce matches Écorce. The geometric mean of its one value, 2e-5 m/s, prints as 0.00002.
    QTest::newRow("material") << QStringList{"average",    "--table", "SoilParameter",
                                             "--material", "écorce",  "--parameter",
                                             "HC",         "--mean",  "geometric",
                                             "--unit",     "m/s"}
                              << "0.00002\n";
}

void TestCli::namesMatchWithUnicodeCaseFolding()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // --db goes last, after the row's arguments.
    const Result r = runCli(arguments + QStringList{"--db", edgeDatabase()});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QCOMPARE(r.out, expected);
}

// ---- temporary files ----

void TestCli::killedExportLeavesOneRecognisableFileSweptNextTime_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("leavesPart"); // text goes to an unnamed file, which a kill removes
    // The xlsx export writes a named part file, so it can be killed while that file exists.
    QTest::newRow("xlsx") << "killed.xlsx"
                          << "Half-Life" << true;
    // The csv export's temporary file has no name, so the kill can leave nothing behind.
    QTest::newRow("csv") << "killed.csv"
                         << "Reference" << false;
}

void TestCli::killedExportLeavesOneRecognisableFileSweptNextTime()
{
    SQLITE_ONLY("about database files on disk");
    QFETCH(QString, name);
    QFETCH(QString, what);
    QFETCH(bool, leavesPart);
    // Runs on its own copy of the template.
    const QString database = env_->copyTemplate("killed-export.sqlite", true);
    // Each format gets its own folder, so the files left can be counted.
    const QString folder = env_->filePath("killed-" + QFileInfo(name).suffix());
    QVERIFY(QDir().mkpath(folder));
    const QString output = QDir(folder).filePath(name);

    // Killed once its temporary file is there (a text export's has no name: killed at once). A
    // run that finished before the kill came is repeated.
    Result killed;
    // The status starts at 0, so the loop below runs at least once.
    killed.status = 0;
    // Up to 50 attempts: the loop stops as soon as one run was killed (status -1).
    for (int attempt = 0; attempt < 50 && killed.status != -1; ++attempt) {
        // Removes the output of a run that finished before the kill.
        QFile::remove(output);
        // For xlsx the predicate waits for any file in the folder, which is the part file. For csv
        // it is true at once, so the tool is killed on the first poll.
        killed = runKilledWhen({"export", "--db", database, "--what", what, "--output", output},
                               [&] { return !leavesPart || !filesIn(folder).isEmpty(); });
    }
    // A run that always finished first fails here, with its output shown.
    QVERIFY2(killed.status == -1, qPrintable(describe(killed)));
    const QStringList left = filesIn(folder);
    // The xlsx kill leaves exactly one entry, the hidden part file.
    if (leavesPart)
        QVERIFY2(left.size() == 1 && isPartFileName(left.first()),
                 qPrintable(left.join(", ") + QStringLiteral("\n") + describe(killed)));
    else
        QVERIFY2(left.isEmpty(), qPrintable(left.join(", ")));

    // A complete export into the same folder sweeps the leftover part file.
    const Result r = runCli({"export", "--db", database, "--what", what, "--output", output});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // Only the finished file remains.
    QCOMPARE(filesIn(folder), QStringList{name});
}

// ---- atomic new ----

void TestCli::newStoppedByAFileSizeLimitLeavesNoDatabase()
{
    // Runs on the SQLite row only, since it is about files on disk.
    SQLITE_ONLY("about database files on disk");
    const QString folder = env_->filePath("killed-new");
    QVERIFY(QDir().mkpath(folder));
    // The target is in a folder of its own, so any file left in it can be seen.
    const QString target = QDir(folder).filePath("new.sqlite");
    // Files the tool writes may not grow past 4096 bytes.
    const Result stopped = runCli({"new", "--db", target, "--default"}, {}, fileSizeLimit(4096));
    // Status 1, one line, and nothing on standard output.
    QVERIFY2(stopped.status == 1 && stopped.out.isEmpty(), qPrintable(describe(stopped)));
    QCOMPARE(
        stopped.err,
        QStringLiteral("strativa-cli: Cannot create %1: the file would be larger than this system allows.\n")
            .arg(target));
    // No partial database is left at the target.
    QVERIFY2(!QFileInfo::exists(target), "a partial database was left at the target");
    // Neither the target nor any part file remains in the folder.
    QCOMPARE(filesIn(folder), QStringList());

    // Without the limit the same command succeeds.
    const Result r = runCli({"new", "--db", target, "--default"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QCOMPARE(filesIn(folder), QStringList{"new.sqlite"});
    // The default template brings references, so the count is above 0.
    QVERIFY(count(target, "REFERENCE") > 0);
}

// A copy to a new file killed on the way (or stopped by a full disk) leaves nothing under the
// target's name; the next copy sweeps the part file and succeeds.
void TestCli::stoppedCopyLeavesNoDatabase_data()
{
    QTest::addColumn<bool>("killed");
    // The copy is killed while its part file exists.
    QTest::newRow("killed") << true;
    // The copy is stopped by a 4096-byte limit on file size.
    QTest::newRow("file too large") << false;
}

void TestCli::stoppedCopyLeavesNoDatabase()
{
    SQLITE_ONLY("about database files on disk");
    QFETCH(bool, killed);
    // The source is the database copied in both rows.
    const QString source = env_->copyTemplate(QStringLiteral("copy-source.sqlite"), true);
    const QString folder = env_->filePath(killed ? "killed-copy" : "full-copy");
    QVERIFY(QDir().mkpath(folder));
    // The target is in a folder of its own, so leftovers can be seen.
    const QString target = QDir(folder).filePath("copy.sqlite");
    Result stopped;
    if (killed) {
        // Killed once its part file is there; a run that finished before the kill came is repeated.
        stopped.status = 0;
        // Up to 50 attempts, stopping at the first run that was killed.
        for (int attempt = 0; attempt < 50 && stopped.status != -1; ++attempt) {
            QFile::remove(target);
            // Kills the tool as soon as the folder holds any file.
            stopped = runKilledWhen({"copy", "--from", source, "--to", target},
                                    [&] { return !filesIn(folder).isEmpty(); });
        }
    } else {
        // The limit makes the copy fail by itself.
        stopped = runCli({"copy", "--from", source, "--to", target}, {}, fileSizeLimit(4096));
    }
    // A kill must end with -1. Under the limit the tool ends with a status above 0 and says why on
    // standard error.
    QVERIFY2(killed ? stopped.status == -1 : stopped.status > 0 && !stopped.err.isEmpty(),
             qPrintable(describe(stopped)));
    // No partial database is left under the target's name.
    QVERIFY2(!QFileInfo::exists(target), "a partial database was left at the target");

    // The next copy to the same target succeeds.
    const Result r = runCli({"copy", "--from", source, "--to", target});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // It sweeps the part file, leaving only copy.sqlite.
    QVERIFY2(filesIn(folder) == QStringList{"copy.sqlite"}, qPrintable(filesIn(folder).join(", ")));
    // The copy holds as many references as the source.
    QCOMPARE(count(target, "REFERENCE"), count(source, "REFERENCE"));
}

// A database of a newer schema version holds what this version does not know: copying it would
// drop that and label the copy with the old version.
void TestCli::copyRefusesANewerSchema()
{
    SQLITE_ONLY("about database files on disk");
    // The source is a copy of the template.
    const QString source = env_->copyTemplate(QStringLiteral("newer.sqlite"), true);
    {
        // A connection of this process, used only to mark the source.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(source);
        QVERIFY(db.open());
        // Marks the source with user_version 7, the schema version the message must name.
        QVERIFY(QSqlQuery(db).exec("PRAGMA user_version = 7"));
        db.close();
    }
    // The connection is closed and its handle out of scope before removeDatabase.
    QSqlDatabase::removeDatabase("newer");
    // A target that does not exist yet.
    const QString fresh = env_->filePath("from-newer.sqlite");
    // A target that already exists.
    const QString existing = env_->copyTemplate(QStringLiteral("into-existing.sqlite"));
    for (const QString& target : {fresh, existing}) {
        // --replace is given, so only the schema check can refuse the copy.
        const Result r = runCli({"copy", "--from", source, "--to", target, "--replace"});
        // The message names both the source's version 7 and this build's kSchemaVersion.
        QVERIFY2(r.status == 1 && r.err.contains("schema version 7") &&
                     r.err.contains(QStringLiteral("schema version %1").arg(strativa::kSchemaVersion)),
                 qPrintable(describe(r)));
    }
    // No new file was created.
    QVERIFY(!QFileInfo::exists(fresh));
    // The existing database kept its empty REFERENCE table.
    QCOMPARE(count(existing, "REFERENCE"), 0);
}

// A copy between files is the engine's: every value keeps its bytes (text that is not UTF-8
// included) and its key, and the copy carries the program's header.
void TestCli::copyBetweenFilesKeepsEveryByte()
{
    SQLITE_ONLY("about database files on disk");
    // Runs on the SQLite row only, since it is about files on disk.
    const QString source = env_->copyTemplate(QStringLiteral("bytes.sqlite"), true);
    {
        Database db(QStringLiteral("bytes"));
        db.setPath(source);
        // Chemical 9001 is inserted from a hex byte literal cast to TEXT, so its bytes are stored
        // as they are. The comparisons below use hex() and never decode them.
        exec(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (9001, CAST(x'4261642DE92D6E616D65' "
                 "AS TEXT))");
    }
    // Returns the first column of each row as text. A failed query returns its error text as the
    // only entry, so the error shows in the comparison.
    const auto dump = [](const QString& path, const QString& sql) {
        Database db(QStringLiteral("dump"));
        db.setPath(path);
        QSqlQuery query(db.connection());
        QStringList rows;
        if (!query.exec(sql))
            return QStringList{query.lastError().text()};
        while (query.next())
            rows << query.value(0).toString();
        return rows;
    };
    // hex(Chemical) turns each value into its bytes, so a value changed by re-encoding would
    // differ.
    const QString rows = "SELECT Cod_Chemical || ':' || hex(Chemical) FROM CHEMICAL ORDER BY Cod_Chemical";
    // application_id and user_version joined with '/', which is the header the copy must carry
    // over.
    const QString header = "SELECT (SELECT application_id FROM pragma_application_id) || '/' || "
                           "(SELECT user_version FROM pragma_user_version)";
    // Both a new target file and an existing database as target.
    for (const bool existing : {false, true}) {
        const QString target = existing ? env_->copyTemplate(QStringLiteral("bytes-existing.sqlite"))
                                        : env_->filePath("bytes-copy.sqlite");
        const Result r = runCli({"copy", "--from", source, "--to", target});
        QVERIFY2(r.status == 0, qPrintable(describe(r)));
        // Every chemical's key and bytes are the same in target and source.
        QCOMPARE(dump(target, rows), dump(source, rows));
        // The row inserted from raw bytes is there, key and bytes unchanged.
        QVERIFY(dump(target, rows).contains("9001:4261642DE92D6E616D65"));
        // The header values are equal.
        QCOMPARE(dump(target, header), dump(source, header));
        // Every required table has as many rows in the target as in the source.
        for (const QString& table : Database::requiredTables())
            QCOMPARE(count(target, table), count(source, table));
    }
}

// A long import shows its progress on standard error when that is a terminal, and only then:
// never into a pipe or a file, and not with --quiet. Standard output is the same either way.
void TestCli::longImportShowsProgressOnATerminalOnly_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("shown");
    // Standard error is a terminal: the progress line is shown.
    QTest::newRow("terminal") << true << false << true;
    // --quiet turns progress off even on a terminal.
    QTest::newRow("terminal, quiet") << true << true << false;
    // Standard error is a pipe: no progress.
    QTest::newRow("pipe") << false << false << false;
}

void TestCli::longImportShowsProgressOnATerminalOnly()
{
    // Runs on the SQLite row only, since it is about the terminal.
    SQLITE_ONLY("about the terminal");
    QFETCH(bool, terminal);
    QFETCH(bool, quiet);
    QFETCH(bool, shown);
    const QString folder = env_->filePath("long-import");
    // The folder is written once, and the other rows of this case reuse it.
    if (!QDir(folder).exists()) {
        QByteArray rows("chemical,value,unit,comment,ref_key\n");
        // 400000 half-life rows for the one chemical and reference of the literature, so the
        // import runs long enough to report progress.
        for (int i = 0; i < 400000; ++i)
            rows += "Chloroform," + QByteArray::number(i + 1) + ",Days,,HL1\n";
        QMap<QString, QByteArray> files = literature;
        files.insert("half_life.csv", rows);
        writeFolder(env_->dir(), "long-import", files);
    }
    // The database is a copy of the template.
    const QString database = env_->copyTemplate(QStringLiteral("long-import.sqlite"));
    QStringList arguments{"import", "--db", database, "--from", folder};
    if (quiet)
        arguments << "--quiet";
    int master = -1, slave = -1;
    // openpty gives a master and a slave end. The slave becomes the child's standard error below,
    // so the tool finds a terminal there.
    if (terminal)
        QVERIFY(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
    // The line appears after a tenth of a second here, as the import may take less than the usual
    // second on a fast machine.
    QProcessEnvironment early;
    // STRATIVA_PROGRESS_AFTER_MS brings the first progress line after 100 ms.
    early.insert(QStringLiteral("STRATIVA_PROGRESS_AFTER_MS"), QStringLiteral("100"));
    // dup2 runs in the child only. On the pipe row slave is -1, and standard error stays the
    // runner's pipe.
    const Result r = runCli(arguments, early, [slave] {
        if (slave >= 0)
            ::dup2(slave, STDERR_FILENO);
    });
    QByteArray onTerminal;
    // The parent closes its copy of the slave, then reads the master until read returns 0 or
    // fails, which it does once no slave end is open.
    if (terminal) {
        ::close(slave);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            onTerminal.append(buffer, n);
        ::close(master);
    }
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // Standard output reports all 400000 rows, the same with or without a terminal.
    QVERIFY2(r.out.contains("Half-Life: 400000"), qPrintable(r.out));
    // The standard error the runner caught must be empty: on the terminal rows it went to the
    // terminal, and on the pipe row no progress may be written.
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    // A progress line starts with a carriage return, so each line overwrites the one before on the
    // terminal.
    QCOMPARE(onTerminal.contains("\rimport: "), shown);
    // The line gives a row count and a rate, e.g. 'import: 120000 rows, 950000 rows/s'.
    if (shown)
        QVERIFY2(QRegularExpression("import: \\d+ rows, \\d+ rows/s")
                     .match(QString::fromUtf8(onTerminal))
                     .hasMatch(),
                 onTerminal.left(200).constData());
}

// ---- lock wait ----

// Another program holds the write lock for a moment: the import waits for it instead of failing.
void TestCli::writerWaitsForAnotherWriter()
{
    // Runs on the SQLite row only, since it is about database files on disk.
    SQLITE_ONLY("about database files on disk");
    const QString path = env_->copyTemplate("busy.sqlite");
    const QString folder = writeFolder(env_->dir(), "literature-busy", literature);
    {
        // The holder is an SQLite connection of this process.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "writer");
        holder.setDatabaseName(path);
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        // BEGIN IMMEDIATE takes the write lock at once but still lets other connections read.
        QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));
        // An uncommitted row, written under the lock.
        QVERIFY(lock.exec("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand')"));

        QProcess process;
        // The tool is started directly, not through runCli, so the test can commit while it runs.
        // LC_ALL keeps the comma locale.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "de_DE.UTF-8");
        process.setProcessEnvironment(env);
        process.start(cliPath(), {"import", "--db", path, "--from", folder});
        QVERIFY(process.waitForStarted());
        // Long enough for the tool to read the files and reach its first write.
        QVERIFY2(!process.waitForFinished(1500),
                 qPrintable(QString::fromUtf8(process.readAllStandardError())));
        // The commit releases the lock.
        QVERIFY(lock.exec("COMMIT"));
        lock.finish();
        // The tool must then finish within 30 s.
        QVERIFY(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // It must end normally with status 0, rather than failing on the lock.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(err));
        holder.close();
    }
    QSqlDatabase::removeDatabase("writer");
    // The literature's one half-life row went in.
    QCOMPARE(count(path, "HalfLife"), 1);
    // The holder's Sand row was committed too; the literature adds no materials.
    QCOMPARE(count(path, "MATERIAL"), 1);
}

// ---- file modes ----

void TestCli::exportKeepsTheUmaskAndTheReplacedMode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("existingMode"); // 0: no file there before
    QTest::addColumn<int>("expected");
    for (const char* suffix : {"xlsx", "csv", "json"}) {
        // A new file gets 0640, which is what umask 027 leaves of 0666.
        QTest::addRow("new %s", suffix) << QStringLiteral("mode-new.%1").arg(suffix) << 0 << 0640;
        // A replaced file keeps its 0600 and does not take the umask's result.
        QTest::addRow("replaced %s", suffix) << QStringLiteral("mode-old.%1").arg(suffix) << 0600 << 0600;
    }
}

void TestCli::exportKeepsTheUmaskAndTheReplacedMode()
{
    SQLITE_ONLY("about database files on disk");
    QFETCH(QString, name);
    QFETCH(int, existingMode);
    QFETCH(int, expected);
    const QString output = env_->filePath(name);
    // Starts from no file, so the 'new' rows really create one.
    QFile::remove(output);
    // For the replaced rows: an empty file with the given mode.
    if (existingMode != 0) {
        QFile old(output);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        QVERIFY(::chmod(QFile::encodeName(output).constData(), mode_t(existingMode)) == 0);
    }
    // umask 027 is set in the child only.
    const Result r = runCli({"export", "--db", fixture(), "--what", "Reference", "--output", output}, {},
                            [] { ::umask(027); });
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // Both modes are shown in octal, so a failure reads e.g. 644 against 640.
    QCOMPARE(QString::number(modeOf(output), 8), QString::number(expected, 8));
}

// ---- messages ----

void TestCli::fullDiskDuringExportIsOneLine_data()
{
    QTest::addColumn<QString>("name");
    // The xlsx export writes through a part file.
    QTest::newRow("xlsx") << "full.xlsx";
    // The csv export writes through an unnamed file.
    QTest::newRow("csv") << "full.csv";
}

void TestCli::fullDiskDuringExportIsOneLine()
{
    SQLITE_ONLY("about database files on disk");
    QFETCH(QString, name);
    // Runs on its own copy of the template.
    const QString database = env_->copyTemplate("full-disk.sqlite", true);
    const QString folder = env_->filePath("full-" + QFileInfo(name).suffix());
    QVERIFY(QDir().mkpath(folder));
    const QString output = QDir(folder).filePath(name);
    // Files the tool writes may not grow past 4096 bytes, and the export goes past that.
    const Result r = runCli({"export", "--db", database, "--what", "Reference", "--output", output}, {},
                            fileSizeLimit(4096));
    // Status 1, and nothing on standard output.
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    QVERIFY2(isOneLineNaming(r, output), qPrintable(r.err));
    // The message names the output file and the size limit.
    QCOMPARE(r.err, QStringLiteral(
                        "strativa-cli: Cannot write %1: the file would be larger than this system allows.\n")
                        .arg(output));
    // The folder is left empty: no part file and no partial output.
    QCOMPARE(filesIn(folder), QStringList());
}

void TestCli::damagedDatabaseIsNamed()
{
    SQLITE_ONLY("about database files on disk");
    // A copy of the template that can be damaged.
    const QString path = env_->copyTemplate("damaged.sqlite", true);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Writing starts at offset 12288.
        QVERIFY(file.seek(4096 * 3));
        // 163840 bytes of 0xff overwrite that part of the file.
        file.write(QByteArray(4096 * 40, '\xff'));
    }
    // The database is read by an export to standard output.
    const Result r =
        runCli({"export", "--db", path, "--what", "Reference", "--output", "-", "--format", "csv"});
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    // One line naming the file, ending with SQLite's own error text in parentheses.
    QCOMPARE(r.err,
             QStringLiteral("strativa-cli: The database %1 is damaged and cannot be read (database disk "
                            "image is malformed).\n")
                 .arg(path));
}

// The database file is writable, its folder is not: the engine cannot make its journal there.
void TestCli::readOnlyFolderIsNamed()
{
    SQLITE_ONLY("about database files on disk");
    // Runs on the SQLite row only, since it is about files on disk.
    const QString folder = env_->filePath("read-only");
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("data.sqlite");
    // The database is copied into the folder that will be made read-only.
    QVERIFY(QFile::copy(env_->copyTemplate("read-only-source.sqlite"), path));
    const QString literatureFolder = writeFolder(env_->dir(), "literature-read-only", literature);
    // Anyone may write the file.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    // The folder can only be read and entered, so no journal can be made beside the file.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    // Run as an ordinary user, since root passes the folder's permission.
    const Result r = runAsOrdinaryUser({"import", "--db", path, "--from", literatureFolder});
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The folder was opened again before the checks, so a failed check does not leave a folder
    // that cannot be emptied.
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    // One line naming the file, its read-only folder, and the journal that has to go there.
    QCOMPARE(r.err,
             QStringLiteral("strativa-cli: The database %1 cannot be changed: its folder %2 is read-only, "
                            "and changes need a journal file there.\n")
                 .arg(path, folder));
    // No half-life row was written.
    QCOMPARE(count(path, "HalfLife"), 0);
}

// ---- file-size limits and messages of copy and import ----

void TestCli::fileSizeLimitDuringCopyAndImportIsReported_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // A copy to a new file under a 4096-byte limit.
    QTest::newRow("copy to a new file")
        << "copy"
        << "Cannot create %1: the file would be larger than this system allows.";
    // An import into a copy of the template under a 1024-byte limit.
    QTest::newRow("import")
        << "import"
        << "The database %1 could not be written: the file would be larger than this system "
           "allows, or the disk reported an error.";
}

// The limit's signal used to end the tool without a word; each failed write is now reported.
void TestCli::fileSizeLimitDuringCopyAndImportIsReported()
{
    SQLITE_ONLY("about database files on disk");
    QFETCH(QString, command);
    QFETCH(QString, message);
    const QString folder = env_->filePath("limit-" + command);
    QVERIFY(QDir().mkpath(folder));
    Result r;
    QString named;
    if (command == "copy") {
        named = QDir(folder).filePath("copy.sqlite");
        // Copies the fixture to a new file under a 4096-byte limit.
        r = runCli({"copy", "--from", fixture(), "--to", named}, {}, fileSizeLimit(4096));
        // Neither the target nor a part file remains.
        QCOMPARE(filesIn(folder), QStringList());
    } else {
        named = QDir(folder).filePath("data.sqlite");
        // A copy of the template in the folder.
        QVERIFY(QFile::copy(env_->copyTemplate("limit-import.sqlite"), named));
        const QString literatureFolder = writeFolder(env_->dir(), "literature-limit", literature);
        // With a 1024-byte limit, no write reaching past byte 1024 of the file can succeed.
        r = runCli({"import", "--db", named, "--from", literatureFolder}, {}, fileSizeLimit(1024));
        // No half-life row went in.
        QCOMPARE(count(named, "HalfLife"), 0);
    }
    // Status 1, and nothing on standard output.
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    // message.arg(named) fills %1 with the file the row names.
    QCOMPARE(r.err, QStringLiteral("strativa-cli: ") + message.arg(named) + QLatin1Char('\n'));
}

// A copy fails on a damaged page of its source: the message names the source, not the target.
void TestCli::damagedCopySourceIsNamedAsTheSource()
{
    SQLITE_ONLY("about database files on disk");
    const QString source = env_->filePath("damaged-source.sqlite");
    // The source is a copy of the SQLite fixture.
    QVERIFY(QFile::copy(fixture_, source));
    {
        // The pages after the first few (the schema) hold the rows.
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        // The file must be larger than 8 pages of 4096 bytes, so overwriting from page 6 (offset
        // 24576) leaves the first pages intact.
        QVERIFY(size > 4096 * 8);
        QVERIFY(file.seek(4096 * 6));
        // Every byte from offset 24576 to the end becomes 0xff.
        file.write(QByteArray(int(size - 4096 * 6), '\xff'));
    }
    const QString target = env_->filePath("copy-of-damaged.sqlite");
    // The copy starts, then hits the damaged pages.
    const Result r = runCli({"copy", "--from", source, "--to", target});
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    // The message starts by naming the source as damaged. It is one line, and the target's path
    // does not appear in it.
    QVERIFY2(r.err.startsWith(QStringLiteral("strativa-cli: The database %1 is damaged").arg(source)) &&
                 !r.err.contains(target) && r.err.count('\n') == 1,
             qPrintable(r.err));
    // No target is left.
    QVERIFY(!QFileInfo::exists(target));
}

void TestCli::copyOntoAReadOnlyFolderSaysWhy()
{
    SQLITE_ONLY("about database files on disk");
    const QString folder = env_->filePath("read-only-target");
    QVERIFY(QDir().mkpath(folder));
    // The target folder can only be read and entered.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    const QString target = QDir(folder).filePath("copy.sqlite");
    const QString source = env_->filePath("readable-source.sqlite");
    QFile::remove(source);
    // A copy of the fixture as the source.
    QVERIFY(QFile::copy(fixture_, source));
    // The ordinary user may read the source.
    QVERIFY(::chmod(QFile::encodeName(source).constData(), 0644) == 0);
    // Run as an ordinary user, since root passes the folder's permission.
    const Result r = runAsOrdinaryUser({"copy", "--from", source, "--to", target});
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    // The message gives the reason: permission denied.
    QCOMPARE(r.err, QStringLiteral("strativa-cli: Cannot create %1: permission denied.\n").arg(target));
}

// Another program only reads (its transaction holds a shared lock): a write that cannot commit
// must not blame a writer.
void TestCli::readerHoldingTheFileIsNotCalledAWriter()
{
    SQLITE_ONLY("about database files on disk");
    const QString path = env_->copyTemplate("read-held.sqlite");
    const QString folder = writeFolder(env_->dir(), "literature-read-held", literature);
    {
        // The reader is an SQLite connection of this process.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "reader");
        holder.setDatabaseName(path);
        QVERIFY(holder.open());
        QSqlQuery read(holder);
        // BEGIN followed by a SELECT whose rows are still being read keeps a shared lock on the
        // file while the tool runs.
        QVERIFY(read.exec("BEGIN"));
        QVERIFY(read.exec("SELECT COUNT(*) FROM REFERENCE") && read.next());
        // The import needs to write, which the shared lock stops.
        const Result r = runCli({"import", "--db", path, "--from", folder});
        QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
        // One line naming the file: another program is using it, and nothing in it says 'writing'.
        QVERIFY2(isOneLineNaming(r, path) && r.err.contains("another program is using it") &&
                     !r.err.contains("writing"),
                 qPrintable(r.err));
        // finish() ends the SELECT before ROLLBACK, so the transaction can close.
        read.finish();
        read.exec("ROLLBACK");
        holder.close();
    }
    // Removed only after the handle has left its scope.
    QSqlDatabase::removeDatabase("reader");
    // No half-life row went in.
    QCOMPARE(count(path, "HalfLife"), 0);
}

// A cell with a line break or of a megabyte is shown on one line, cut.
void TestCli::importMessagesShowACellOnOneLine()
{
    // The database is emptied from the template, on the engine of the current row.
    const QString path = emptyDatabase(*env_);
    // Two bad units: one with a line break, then 1 << 20 = 1048576 'x' characters.
    for (const QByteArray& unit : {QByteArray("Fort\nnight"), QByteArray(1 << 20, 'x')}) {
        QMap<QString, QByteArray> files = literature;
        // The cell is quoted, so the CSV carries the line break and the long text as one value.
        files["half_life.csv"] =
            "chemical,value,unit,comment,ref_key\r\nChloroform,365,\"" + unit + "\",,HL1\r\n";
        // Both passes use the same folder name. writeFolder replaces half_life.csv each time.
        const QString folder = writeFolder(env_->dir(), "literature-cell", files);
        const Result r = runCli({"import", "--db", path, "--from", folder});
        // A bad unit is a usage error.
        QVERIFY2(isUsageError(r), qPrintable(describe(r).left(2000)));
        // The whole message stays under 400 characters.
        QVERIFY2(r.err.size() < 400, qPrintable(r.err.left(400)));
        // One line: a long cell is cut; a line break in a unit is refused as a control character.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        // A cell over 100 bytes shows as its first 60 characters and an ellipsis (U+2026) inside
        // quotes. The line break is named as control character U+000A.
        QVERIFY2(r.err.contains(unit.size() > 100
                                    ? QStringLiteral("\"") + QString(60, 'x') + QChar(0x2026) + "\""
                                    : QStringLiteral("control character U+000A")),
                 qPrintable(r.err.left(400)));
    }
}

// ---- figures at the edges ----

void TestCli::statsAtTheEdgesOfTheNumberRange_data()
{
    // The material with two porosities at the edge of the number range.
    QTest::addColumn<QString>("material");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("sd");
    // (1.5e308 + 1.6e308) / 2 = 1.55e308, although the sum overflows. The sample SD is 0.1e308 /
    // √2 ≈ 7.07e306.
    QTest::newRow("sum beyond the largest number") << "Wide" << 1.55e308 << 7.071067811865475e306;
    // (1e-310 + 3e-310) / 2 = 2e-310. The SD is 2e-310 / √2 ≈ 1.41e-310.
    QTest::newRow("values below the smallest normal number") << "Tiny" << 2e-310 << 1.4142135623730951e-310;
}

void TestCli::statsAtTheEdgesOfTheNumberRange()
{
    QFETCH(QString, material);
    QFETCH(double, mean);
    QFETCH(double, sd);
    // 'Soil Properties' is the display name of the SoilParameter table.
    const QStringList base{"--db",       edgeDatabase(), "--table",     "Soil Properties",
                           "--material", material,       "--parameter", "PO"};
    const Result stats = runCli(QStringList{"stats", "--json"} + base);
    QVERIFY2(stats.status == 0, qPrintable(describe(stats)));
    const QJsonObject object = QJsonDocument::fromJson(stats.out.toUtf8()).object();
    // The mean must agree within the tolerance of near().
    QVERIFY2(near(object.value("mean").toDouble(), mean), qPrintable(stats.out));
    // near() would accept any SD this small, since its tolerance is an absolute 1e-9 there, so the
    // SD is held to 1e-9 of itself instead.
    QVERIFY2(std::abs(object.value("sd").toDouble() - sd) <= 1e-9 * sd, qPrintable(stats.out));
    // average must give the same mean as stats.
    const Result average = runCli(QStringList{"average", "--mean", "arithmetic", "--json"} + base);
    QVERIFY2(average.status == 0, qPrintable(describe(average)));
    QVERIFY2(near(QJsonDocument::fromJson(average.out.toUtf8()).object().value("mean").toDouble(), mean),
             qPrintable(average.out));
}

void TestCli::rowsHoldingNoNumberAreNamed_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("message");
    // Every message ends the same way, asking for the row to be corrected or deleted.
    const QString end = " where a number belongs; correct or delete that row.\n";
    // An infinite HC value, in m/s.
    QTest::newRow("infinite value with a unit")
        << "Endless"
        << "HC"
        << "The SoilParameter row with SoilParameterID 35 holds an infinite value" + end;
    // An infinite porosity, a value without a unit.
    QTest::newRow("infinite value without a unit")
        << "Endless"
        << "PO"
        << "The SoilParameter row with SoilParameterID 36 holds an infinite value" + end;
    // The expected text holds a backslash and n: the message writes the line break that way inside
    // quotes, so it stays on one line.
    QTest::newRow("text without a unit")
        << "Texty"
        << "PO"
        << "The SoilParameter row with SoilParameterID 38 holds the text \"abc\\ndef\"" + end;
    // The text 'n/a' stored where an HC value belongs.
    QTest::newRow("text with a unit")
        << "Texty"
        << "HC"
        << "The SoilParameter row with SoilParameterID 39 holds the text \"n/a\"" + end;
}

// stats and every mean stop at the row and name it; a text is never taken for 0.
void TestCli::rowsHoldingNoNumberAreNamed()
{
    QFETCH(QString, material);
    QFETCH(QString, parameter);
    QFETCH(QString, message);
    if (material == "Texty")
        SQLITE_ONLY("a server's value column holds numbers only");
    // The Texty rows exist only in the SQLite edge database.
    const QStringList base{"--db",       edgeDatabase(), "--table",     "Soil Properties",
                           "--material", material,       "--parameter", parameter};
    // stats and both means stop at the same row with the same message.
    for (const QStringList& command : {QStringList{"stats"}, QStringList{"average", "--mean", "arithmetic"},
                                       QStringList{"average", "--mean", "geometric"}}) {
        const Result r = runCli(command + base);
        // Status 1 and nothing on standard output, so a text is never counted as 0.
        QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(command.join(' ') + ": " + describe(r)));
        // The message is compared word for word.
        QCOMPARE(r.err, "strativa-cli: " + message);
    }
}

// ---- standard output ----

void TestCli::refusedStandardOutputFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    // closed is true when standard output is closed, and false when it is a full device.
    QTest::addColumn<bool>("closed"); // else full
    // Argument lists that end in --db get the fixture appended by the test.
    const QList<QPair<const char*, QStringList>> commands{
        {"units", {"units"}},
        {"convert", {"convert", "1", "m", "cm"}},
        {"list", {"list", "--table", "HalfLife", "--chemical", "Benzene", "--db"}},
        {"items", {"items", "--table", "HalfLife", "--db"}},
        {"stats", {"stats", "--table", "HalfLife", "--chemical", "Benzene", "--json", "--db"}},
        {"export", {"export", "--what", "Reference", "--output", "-", "--format", "csv", "--db"}},
        {"help", {"--help"}}};
    // Each command runs twice: once with a full standard output, once with a closed one.
    for (const auto& [name, arguments] : commands) {
        QTest::addRow("%s, full", name) << arguments << false;
        QTest::addRow("%s, closed", name) << arguments << true;
    }
}

void TestCli::refusedStandardOutputFails()
{
    SQLITE_ONLY("about the tool's own output");
    QFETCH(QStringList, arguments);
    QFETCH(bool, closed);
    // Appends the fixture after the trailing --db.
    if (arguments.last() == "--db")
        arguments << fixture();
    // The output is changed in the child only.
    const Result r = runCli(arguments, {}, [closed] {
        // Closed: the tool has no standard output at all. Full: /dev/full, where every write fails
        // as if the disk were full.
        if (closed) {
            ::close(STDOUT_FILENO);
        } else {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, STDOUT_FILENO);
        }
    });
    // Status 1 on both kinds of output.
    QCOMPARE(r.status, 1);
    // Standard error says which of the two happened.
    QCOMPARE(r.err, QStringLiteral("strativa-cli: Cannot write to standard output: %1.\n")
                        .arg(closed ? "it is closed" : "the disk is full"));
}

// ---- secrets ----

void TestCli::passwordsInLocationsNeverShow_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shown"); // the location as the message shows it
    // The password holds '@'. Status-2 rows are refused as usage errors; status-1 rows fail when
    // connecting.
    QTest::newRow("password holding @")
        << "postgresql://ann:p@ss-Leak99@127.0.0.1:1/db" << 2 << "postgresql://ann@127.0.0.1:1/db";
    // The password holds '/'.
    QTest::newRow("password holding /")
        << "postgresql://ann:pa/ss-Leak99@127.0.0.1:1/db" << 2 << "postgresql://ann@127.0.0.1:1/db";
    // The password is given as a parameter; the other parameter stays in the shown location.
    QTest::newRow("password parameter") << "postgresql://ann@127.0.0.1:1/db?password=Leak99&connect_timeout=2"
                                        << 1 << "postgresql://ann@127.0.0.1:1/db?connect_timeout=2";
    // The parameter name is percent-encoded, and the parameter is still dropped from the shown
    // location.
    QTest::newRow("encoded parameter name")
        << "postgresql://ann@127.0.0.1:1/db?pass%77ord=Leak99" << 1 << "postgresql://ann@127.0.0.1:1/db";
    // The bad parameter makes this a usage error. The shown location drops the whole query.
    QTest::newRow("bad parameter beside the password")
        << "postgresql://ann@127.0.0.1:1/db?password=Leak99&nonsense=1" << 2
        << "postgresql://ann@127.0.0.1:1/db";
}

// Nothing listens on port 1 of the loopback: every case fails, none may show the password.
void TestCli::passwordsInLocationsNeverShow()
{
    // No server is reached, so this runs on the SQLite row only.
    SQLITE_ONLY("no server is reached");
    QFETCH(QString, location);
    QFETCH(int, status);
    QFETCH(QString, shown);
    // The location is used both as the database of stats and as the target of a copy.
    for (const QStringList& arguments :
         {QStringList{"stats", "--db", location, "--table", "HalfLife", "--chemical", "Benzene"},
          QStringList{"copy", "--from", fixture(), "--to", location}}) {
        const Result r = runCli(arguments);
        // The row's status, and nothing on standard output.
        QVERIFY2(r.status == status && r.out.isEmpty(), qPrintable(describe(r)));
        // One line that shows the location in its shown form and no fragment of the password.
        QVERIFY2(r.err.count('\n') == 1 && r.err.contains(shown) && !r.err.contains("Leak99") &&
                     !r.err.contains("ss-"),
                 qPrintable(r.err));
    }
}

// ---- the command line ----

void TestCli::jsonInEitherSpelling_data()
{
    // Each command is run with both spellings of JSON output.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("list") << QStringList{"list", "--table", "HalfLife", "--chemical", "Benzene"};
    QTest::newRow("items") << QStringList{"items", "--table", "HalfLife"};
    QTest::newRow("stats") << QStringList{"stats", "--table", "HalfLife", "--chemical", "Benzene"};
    QTest::newRow("average") << QStringList{"average", "--table", "HalfLife",  "--chemical",
                                            "Benzene", "--mean",  "arithmetic"};
    QTest::newRow("export") << QStringList{"export", "--what", "Reference", "--output", "-"};
}

void TestCli::jsonInEitherSpelling()
{
    QFETCH(QStringList, arguments);
    // --db and the fixture are appended to each row.
    arguments << "--db" << fixture();
    // The short spelling.
    const Result flag = runCli(arguments + QStringList{"--json"});
    // The long spelling.
    const Result option = runCli(arguments + QStringList{"--format", "json"});
    QVERIFY2(flag.status == 0, qPrintable(describe(flag)));
    QVERIFY2(option.status == 0, qPrintable(describe(option)));
    // Both spellings give the same output, byte for byte.
    QCOMPARE(flag.out, option.out);
    QJsonParseError error;
    // The output parses as JSON.
    QJsonDocument::fromJson(flag.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(flag.out));
    // --json together with another format is a usage error.
    const Result both = runCli(arguments + QStringList{"--json", "--format", "csv"});
    QVERIFY2(isUsageError(both), qPrintable(describe(both)));
}

void TestCli::optionValuesAreNeverOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The slot after --to takes a value. --help there is refused, not read as a file name or as a
    // request for help.
    QTest::newRow("copy --to --help") << QStringList{"copy", "--from", "x.sqlite", "--to", "--help"}
                                      << "copy: --to needs a value, not the option '--help'; a value that "
                                         "begins with -- is written --to=VALUE";
    // An option where --db's value belongs is refused the same way.
    QTest::newRow("value before another option") << QStringList{"list", "--db", "--table", "HalfLife"}
                                                 << "list: --db needs a value, not the option '--table'; a "
                                                    "value that begins with -- is written --db=VALUE";
    // The unknown option is quoted with its dashes.
    QTest::newRow("unknown option keeps its dashes")
        << QStringList{"stats", "--bogus"} << "stats: Unknown option '--bogus'.";
    // A short option is quoted with its one dash.
    QTest::newRow("unknown short option keeps its dash")
        << QStringList{"items", "-q"} << "items: Unknown option '-q'.";
}

void TestCli::optionValuesAreNeverOptions()
{
    // No database is involved, so this runs on the SQLite row only.
    SQLITE_ONLY("no database involved");
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result r = runCli(arguments);
    QVERIFY2(isUsageError(r), qPrintable(describe(r)));
    // The message is compared word for word, with the program prefix.
    QCOMPARE(r.err, "strativa-cli: " + message + "\n");
    // No file named --help may appear in the working folder.
    QVERIFY(!QFileInfo::exists("--help"));
}

void TestCli::namesTypedWithBlanksAreFound()
{
    // The table and chemical are typed with blanks around them.
    const Result padded =
        runCli({"stats", "--db", fixture(), "--table", " HalfLife ", "--chemical", " benzene ", "--json"});
    // The same names without blanks.
    const Result plain =
        runCli({"stats", "--db", fixture(), "--table", "HalfLife", "--chemical", "benzene", "--json"});
    QVERIFY2(padded.status == 0, qPrintable(describe(padded)));
    // The padded and plain names give the same output.
    QCOMPARE(padded.out, plain.out);
    // A material padded with blanks, given to items.
    const Result items =
        runCli({"items", "--db", fixture(), "--table", "Adsorption", "--material", " Sand "});
    // Benzene is listed for that material.
    QVERIFY2(items.status == 0 && items.out.contains("Benzene"), qPrintable(describe(items)));
}

// Help, usage lines, the unit list and the unknown-unit message fit a terminal of 80 columns.
void TestCli::helpAndUnitsFitEightyColumns()
{
    SQLITE_ONLY("no database involved");
    // The tool's help, the unit list, and an unknown-unit message.
    QList<QStringList> runs{{"--help"}, {"units"}, {"convert", "5", "xyz", "abc"}};
    // Plus the --help of every command.
    for (const char* command :
         {"convert", "units", "average", "items", "stats", "list", "export", "new", "import", "copy", "set"})
        runs << QStringList{command, "--help"};
    for (const QStringList& arguments : runs) {
        const Result r = runCli(arguments);
        // Help succeeds (0), and the unknown unit is a usage error (2).
        QVERIFY2(r.status == 0 || r.status == 2, qPrintable(describe(r)));
        // Every line of both output streams must fit 80 columns.
        for (const QString& line : QString(r.out + r.err).split('\n')) {
            QVERIFY2(line.size() <= 80, qPrintable(QStringLiteral("%1: %2 characters: %3")
                                                       .arg(arguments.join(' '))
                                                       .arg(line.size())
                                                       .arg(line)));
        }
    }
    // The help of stats, checked for its wording.
    const Result stats = runCli({"stats", "--help"});
    // The stats help names tables by their display names with the options each needs, shows the
    // --db placeholder, and mentions a PostgreSQL server.
    QVERIFY2(stats.out.contains("Soil Properties (--material, --parameter)") &&
                 !stats.out.contains("SoilParameter (") && stats.out.contains("--db <LOCATION>") &&
                 stats.out.contains("a PostgreSQL server"),
             qPrintable(stats.out));
    // The help of the tool itself.
    const Result tool = runCli({"--help"});
    // The tool's help mentions '(ps)' and '.pgpass'.
    QVERIFY2(tool.out.contains("(ps)") && tool.out.contains(".pgpass"), qPrintable(tool.out));
}

void TestCli::listFitsTheWidth_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected"); // a text the layout must show
    // At width 60 a long heading wraps, and part of it is found on its own.
    QTest::newRow("a long heading over two lines")
        << QStringList{"--table", "Drinking Water Standard", "--chemical", "Benzene"} << 60
        << "MaximumContaminant";
    // At width 56 the unit headings wrap.
    QTest::newRow("unit headings over two lines")
        << QStringList{"--table", "Dispersivity", "--material", "Clay"} << 56 << "Unit";
    // With too many columns for the width, each record is shown one field per line.
    QTest::newRow("too many columns: one record a row")
        << QStringList{"--table", "Chemical Properties", "--chemical", "Benzene"} << 80
        << "CAS                            71-43-2\n";
}

void TestCli::listFitsTheWidth()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, width);
    QFETCH(QString, expected);
    // --width sets the width the layout must fit.
    const Result r =
        runCli(QStringList{"list", "--db", fixture(), "--width", QString::number(width)} + arguments);
    // The list succeeds with nothing on standard error.
    QVERIFY2(r.status == 0 && r.err.isEmpty(), qPrintable(describe(r)));
    // The layout must show the row's text.
    QVERIFY2(r.out.contains(expected), qPrintable(r.out));
    // No line is wider than --width.
    for (const QString& line : r.out.split('\n'))
        QVERIFY2(line.size() <= width,
                 qPrintable(QStringLiteral("%1 characters: %2\n%3").arg(line.size()).arg(line, r.out)));
}

// ---- a server lost in the middle of a read ----

void TestCli::lostServerIsOneLineOfTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each command reads HalfLife, so each waits behind the lock.
    QTest::newRow("stats") << QStringList{"stats", "--table", "HalfLife", "--chemical", "Benzene"};
    QTest::newRow("geometric mean") << QStringList{"average", "--table", "HalfLife", "--chemical",
                                                   "Benzene", "--mean",  "geometric"};
    // list, which the lock blocks the same way.
    QTest::newRow("list") << QStringList{"list", "--table", "HalfLife", "--chemical", "Benzene"};
    // A csv export, which must not leave its file behind.
    QTest::newRow("csv export") << QStringList{"export", "--what", "Half-Life", "--output", "lost.csv"};
}

// The tool's read waits behind a lock of the test's; its session is then ended by the server, as
// in a restart. One line of the program's own words, no driver reports, no raw server text.
void TestCli::lostServerIsOneLineOfTheProgram()
{
    // Runs only on the PostgreSQL row.
    if (currentEngine() != test::Engine::PostgreSQL)
        QSKIP("about a server");
    QFETCH(QStringList, arguments);
    // The output name is made a path inside the test environment.
    const qsizetype output = arguments.indexOf("lost.csv");
    if (output >= 0)
        arguments[output] = env_->filePath("lost.csv");
    // The lock holder is a session of this process on the server fixture.
    Database holder(QStringLiteral("lock-holder"));
    holder.setPath(fixture());
    holder.open();
    QSqlQuery lock(holder.connection());
    // The transaction must stay open for the lock to hold.
    QVERIFY2(lock.exec("BEGIN"), qPrintable(lock.lastError().text()));
    // An ACCESS EXCLUSIVE lock blocks every read of HalfLife, so the tool's first read of it
    // waits.
    QVERIFY2(lock.exec("LOCK TABLE HalfLife IN ACCESS EXCLUSIVE MODE"), qPrintable(lock.lastError().text()));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "de_DE.UTF-8");
    process.setProcessEnvironment(env);
    // The tool is started directly, so the lock can be held while it runs.
    process.start(cliPath(), arguments + QStringList{"--db", fixture()});
    QVERIFY(process.waitForStarted());
    // Ends the tool's session once it waits for the lock; from a session of its own, as the
    // holder's transaction sees the activity of its start only.
    Database watcher(QStringLiteral("terminator"));
    // The watcher opens a session of its own on the server fixture.
    watcher.setPath(fixture());
    watcher.open();
    // ended becomes true once a waiting session of the tool was found.
    bool ended = false;
    // Up to 300 polls, 20 ms apart, while the tool still runs.
    for (int i = 0; i < 300 && !ended && process.state() == QProcess::Running; ++i) {
        QSqlQuery end(watcher.connection());
        // Ends every session named 'Strativa' that waits for a lock in this database, except the
        // watcher itself.
        QVERIFY2(end.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
                          "'Strativa' AND wait_event_type = 'Lock' AND datname = current_database() "
                          "AND pid <> pg_backend_pid()"),
                 qPrintable(end.lastError().text()));
        // next() is true when the query returned a row, that is when a waiting session was found
        // and ended.
        ended = end.next();
        if (!ended)
            QThread::msleep(20);
    }
    // ROLLBACK releases the lock.
    lock.exec("ROLLBACK");
    // A tool still running after 30 s is killed, and the case fails.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        QFAIL("the tool did not finish");
    }
    // The case fails if no waiting session was ever seen, as then the loss was not tested.
    QVERIFY2(ended, "the tool's session was never seen waiting for the lock");
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Status 1.
    QCOMPARE(process.exitCode(), 1);
    // One line in the program's own words. The driver's phrases must not appear.
    QVERIFY2(
        err.count('\n') == 1 &&
            err.startsWith("strativa-cli: The connection to the database server was lost; the next action "
                           "connects again") &&
            !err.contains("Writing canceled") && !err.contains("Unable to free"),
        qPrintable(err));
    // The csv export leaves no file.
    if (output >= 0)
        QVERIFY(!QFileInfo::exists(arguments.at(output)));
}

// A copy the server refuses half-way drops the tables it made: the server's notices of that
// ("drop cascades to ...") and the driver's reports stay out of the one line.
void TestCli::failedCopyToAServerIsOneLine()
{
    // Runs on the SQLite row, since the source is the SQLite edge database.
    SQLITE_ONLY("the source is a file holding what a server refuses");
    // The target is an empty server database.
    const QString target = env_->emptyServerDatabase();
    // The edge database holds text in a numeric column, which the server refuses.
    const Result r = runCli({"copy", "--from", edgeDatabase(), "--to", target});
    QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(describe(r)));
    // One line, starting with the table name, with no server notices and no driver reports.
    QVERIFY2(r.err.count('\n') == 1 && r.err.startsWith("strativa-cli: SoilParameter: ") &&
                 !r.err.contains("NOTICE") && !r.err.contains("Unable to"),
             qPrintable(r.err));
    Database db(QStringLiteral("emptied"));
    db.setPath(target);
    // Opening the target must throw strativa::Error, since the tables the copy made were dropped.
    QVERIFY_THROWS_EXCEPTION(strativa::Error, db.open());
}

// QTEST_GUILESS_MAIN gives the test its own main() without a GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
