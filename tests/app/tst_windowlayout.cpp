// Which parameter windows were open and where: recorded at program close, reopened at start.
#include "Error.h"
#include "ShellFixture.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace strativa;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// These are the sections whose ABRE flag the close writes, in this order. EDITOR is not among
// them, so its lines stay as written.
const QStringList kSections{"SOIL_PARAMETER", "ADSORPTION", "DISPERSIVITY", "HALF_LIFE",
                            "DRINKING_WATER", "EPA",        "REFERENCE"};

QString layoutFile()
{
    // Evaluated on every call, because configDir() follows the TestEnvironment that each Shell
    // sets up.
    return configDir() + QStringLiteral("/gwconfig.ini");
}

QString key(const QString& section, const QString& name)
{
    // The <missing> fallback tells an absent key apart from an empty or N value.
    return ini::readKey(layoutFile(), section, name, QStringLiteral("<missing>"));
}

void writeLayout(const QByteArray& text)
{
    QFile f(layoutFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestWindowLayout final : public QObject {
    Q_OBJECT

private slots:
    void closeRecordsOpenWindowsAndPlaces();
    void nextStartReopensInOrder();
    void onlyUpperCaseSReopens_data();
    void onlyUpperCaseSReopens();
    void noLayoutFileReopensNothing();
    void reopeningGoesOnPastAFailureAndBeforeOpenDatabase();
    void unwritableLayoutFileStillLetsTheProgramClose();
};

// On close, each open window gets ABRE=S plus LEFT, TOP, WIDTH and WIDTH_DEFAUT. The other listed
// sections get only ABRE=N, so EPA has no LEFT. Position and width come from the subwindow
// geometry. WIDTH_DEFAUT is a fixed value per window, 682 and 676 here, not the current width.
void TestWindowLayout::closeRecordsOpenWindowsAndPlaces()
{
    Shell shell;
    shell.useDatabase();
    writeLayout("; positions\n[HALF_LIFE]\nABRE=N\nLEFT=1\n[EDITOR]\nLEFT=9\n");
    TfrmPrincipal& w = shell.start();
    w.resize(1000, 700);
    w.show();
    w.showSoilParameter();
    w.showHalfLife();
    QMdiSubWindow* soil = w.mdiArea()->subWindowList().at(0);
    soil->setGeometry(-20, 15, 300, 250);
    QMdiSubWindow* halfLife = w.mdiArea()->subWindowList().at(1);
    halfLife->setGeometry(40, 60, 640, 400);

    // The close asks for confirmation, and this queued true answer lets close() return true.
    shell.prompter.confirmAnswers.enqueue(true);
    QVERIFY(w.close());

    QCOMPARE(key("SOIL_PARAMETER", "ABRE"), QStringLiteral("S"));
    QCOMPARE(key("HALF_LIFE", "ABRE"), QStringLiteral("S"));
    for (const char* closed : {"ADSORPTION", "DISPERSIVITY", "DRINKING_WATER", "EPA", "REFERENCE"})
        QCOMPARE(key(closed, "ABRE"), QStringLiteral("N"));
    QCOMPARE(key("EDITOR", "ABRE"), QStringLiteral("<missing>"));

    QCOMPARE(key("SOIL_PARAMETER", "LEFT"), QStringLiteral("-20"));
    QCOMPARE(key("SOIL_PARAMETER", "TOP"), QStringLiteral("15"));
    QCOMPARE(key("SOIL_PARAMETER", "WIDTH"), QStringLiteral("300"));
    QCOMPARE(key("SOIL_PARAMETER", "WIDTH_DEFAUT"), QStringLiteral("682"));
    QCOMPARE(key("HALF_LIFE", "LEFT"), QStringLiteral("40"));
    QCOMPARE(key("HALF_LIFE", "TOP"), QStringLiteral("60"));
    QCOMPARE(key("HALF_LIFE", "WIDTH"), QStringLiteral("640"));
    QCOMPARE(key("HALF_LIFE", "WIDTH_DEFAUT"), QStringLiteral("676"));
    QCOMPARE(key("EPA", "LEFT"), QStringLiteral("<missing>"));
    QCOMPARE(key("EDITOR", "LEFT"), QStringLiteral("9"));

    // Existing lines stay where they were; new sections follow in the recorded order.
    QFile f(layoutFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The comment and HALF_LIFE's lines keep their place, with ABRE and LEFT replaced in place.
    // Each section added afterwards must appear later in the text than the one before it.
    QVERIFY(text.startsWith(QStringLiteral("; positions\n[HALF_LIFE]\nABRE=S\nLEFT=40\n")));
    qsizetype last = -1;
    for (const QString section :
         {"SOIL_PARAMETER", "ADSORPTION", "DISPERSIVITY", "DRINKING_WATER", "EPA", "REFERENCE"}) {
        const qsizetype at = text.indexOf(QLatin1Char('[') + section + QLatin1Char(']'));
        QVERIFY2(at > last, qPrintable(section));
        last = at;
    }
}

void TestWindowLayout::nextStartReopensInOrder()
{
    Shell shell;
    shell.useDatabase();
    {
        TfrmPrincipal& w = shell.start();
        w.show();
        // Opened half-life first: the order at close must not decide the order at start.
        w.showHalfLife();
        w.showSoilParameter();
        shell.prompter.confirmAnswers.enqueue(true);
        QVERIFY(w.close());
    }
    // Dropping the window and the list of created forms simulates a fresh start on the same layout
    // file. The reopen follows the section order rather than the order of opening. frmHalfLife,
    // reopened last, ends up active, and no busy cursor is left after settling.
    shell.window.reset();
    shell.created.clear();
    shell.start();
    QVERIFY(shell.showAndSettle());
    QCOMPARE(shell.created, (QStringList{"frmSoilParameter", "frmHalfLife"}));
    QCOMPARE(shell.window->mdiArea()->activeSubWindow()->widget()->objectName(),
             QStringLiteral("frmHalfLife"));
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Only an exact upper-case S reopens the window. Lower case, N, another word or an empty value
// leave it closed.
void TestWindowLayout::onlyUpperCaseSReopens_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("reopens");
    QTest::newRow("S") << "S" << true;
    QTest::newRow("lower-case s") << "s" << false;
    QTest::newRow("N") << "N" << false;
    QTest::newRow("Yes") << "SIM" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWindowLayout::onlyUpperCaseSReopens()
{
    QFETCH(QString, value);
    QFETCH(bool, reopens);
    Shell shell;
    shell.useDatabase();
    writeLayout("[DISPERSIVITY]\nABRE=" + value.toUtf8() + "\n");
    shell.start();
    QVERIFY(shell.showAndSettle());
    QCOMPARE(shell.created, reopens ? QStringList{QStringLiteral("frmDispersivity")} : QStringList{});
}

void TestWindowLayout::noLayoutFileReopensNothing()
{
    Shell shell;
    shell.useDatabase();
    shell.start();
    QVERIFY(shell.showAndSettle());
    QCOMPARE(shell.created, QStringList{});
    // Starting up without a layout file opens nothing and does not create the file.
    QVERIFY(!QFile::exists(layoutFile()));
}

void TestWindowLayout::reopeningGoesOnPastAFailureAndBeforeOpenDatabase()
{
    Shell shell;
    writePathFile(databasePathFile(), shell.env.filePath(QStringLiteral("gone.sqlite")));
    // The database path names a missing file, and the adsorption factory throws. The prompts
    // expected, in order, are the not-found warning, the factory's message, then "Open database".
    // So reopening runs before the database prompt, and it skips the failed window but still opens
    // EPA.
    writeLayout("[SOIL_PARAMETER]\nABRE=S\n[ADSORPTION]\nABRE=S\n[EPA]\nABRE=S\n");
    TfrmPrincipal& w = shell.start();
    w.setWindowFactory(QStringLiteral("frmAdsorption"),
                       []() -> QWidget* { throw Error(QStringLiteral("The database is not connected.")); });
    QVERIFY(shell.showAndSettle());

    QCOMPARE(shell.created, (QStringList{"frmSoilParameter", "frmEPAPriorityPollutants"}));
    const QStringList all = shell.prompter.allTexts();
    QCOMPARE(all.size(), 3);
    QVERIFY(all.at(0).startsWith(QStringLiteral("Warning, database not find on ")));
    QCOMPARE(all.at(1), QStringLiteral("The database is not connected."));
    QCOMPARE(all.at(2), QStringLiteral("Open database"));
}

void TestWindowLayout::unwritableLayoutFileStillLetsTheProgramClose()
{
    Shell shell;
    shell.useDatabase();
    // A folder sits at the layout file's path, so the write on close fails. One error prompt names
    // the path, and the window still closes and is hidden.
    QDir().mkpath(layoutFile()); // a folder where the file should be
    TfrmPrincipal& w = shell.start();
    w.show();
    w.showChemicalProperties();
    shell.prompter.confirmAnswers.enqueue(true);
    QVERIFY(w.close());
    QCOMPARE(shell.prompter.texts(Kind::Error),
             QStringList{QStringLiteral("Unable to write to ") + layoutFile()});
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
