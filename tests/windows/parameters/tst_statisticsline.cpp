// The statistics line under the average box of the parameter windows: it follows the item, the
// search, the unit, the mean and edits as the average box does, in the user's locale.
#include "WindowFixture.h"

#include "calc/UnitConversion.h"
#include "data/QueryHelpers.h"
#include "widgets/SelectableLabel.h"
#include "windows/parameters/uHalfLife.h"
#include "windows/parameters/uSoilParameter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include <cmath>

using namespace strativa;
using namespace strativa::test;

class TestStatisticsLine final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineFollowsItemUnitMeanAndEdits();
    void fractionsWithoutUnitsAndSmallValues();
    void cliStatsAgreesWithTheLine();
    void lineIsSelectableUnderThePointer();
    void largeGeometricSdHasNoGroupSeparator();
    void valuesBelowALimitAreLeftOutAndCounted();
    void lineFitsItsTwoLinesAndKeepsTheWholeText_data();
    void lineFitsItsTwoLinesAndKeepsTheWholeText();

private:
    void addHalfLife(int chemical, double value, const QString& unit);
    QString line() const { return child<QLabel>(window_, "lblStatistics")->text(); }

    std::unique_ptr<WindowFixture> f_;
    QPointer<TfrmParameterBase> window_;
    int reference_ = 0;
};

void TestStatisticsLine::init()
{
    // German numbers: a decimal comma shows the line goes through the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    f_ = std::make_unique<WindowFixture>();
    reference_ = f_->addReference("Howard 1991", "HL");
}

void TestStatisticsLine::cleanup()
{
    delete window_.data();
    f_.reset();
    QLocale::setDefault(QLocale::c());
}

void TestStatisticsLine::lineIsSelectableUnderThePointer()
{
    f_->addChemical(1, "Benzene");
    addHalfLife(1, 1, "Days");
    addHalfLife(1, 10, "Days");
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    auto* label = child<QLabel>(window_, "lblStatistics");
    QVERIFY(!line().isEmpty());
    // Away from the pointer the line is plain text (no document laid out on every move).
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(label->textInteractionFlags(), Qt::TextSelectableByMouse);
    QCoreApplication::sendEvent(label, &leave);
    QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);

    // A selection made under the pointer stays when the pointer leaves, until the label loses focus.
    QCoreApplication::sendEvent(label, &enter);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    label->setFocus();
    QVERIFY(label->hasFocus());
    label->setSelection(0, 5);
    QCOMPARE(label->selectedText(), line().left(5));
    QCoreApplication::sendEvent(label, &leave);
    QCOMPARE(label->textInteractionFlags(), Qt::TextSelectableByMouse);
    QCOMPARE(label->selectedText(), line().left(5));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(label, &focusOut);
    QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
}

// A value below a limit is in no figure but counted; range ends among single values are named.
void TestStatisticsLine::valuesBelowALimitAreLeftOutAndCounted()
{
    f_->addChemical(1, "Benzene");
    const auto add = [this](double value, const char* kind, const char* qualifier) {
        const int id = NextId(f_->db(), "HalfLifeID", "HalfLife");
        f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                 "BestEstimateUnit, Kind, Qualifier) VALUES (?, ?, ?, ?, 'Days', ?, ?)",
                 {id, 1, reference_, value, QString::fromLatin1(kind),
                  qualifier ? QVariant(QString::fromLatin1(qualifier)) : QVariant()});
    };
    add(1, "single", nullptr);
    add(3, "single", nullptr);
    add(5, "minimum", nullptr);
    add(7, "maximum", nullptr);
    add(0.5, "single", "<");
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    // The mean of 1, 3, 5 and 7, without the 0.5 reported below a limit.
    QCOMPARE(child<QLineEdit>(window_, "edtAverage")->text().trimmed(), QStringLiteral("4,00000"));
    QCOMPARE(line(), "n = 4   min 1,00000   median 4,00000   max 7,00000   SD 2,58199\n1 row left out: below "
                     "a limit   mixes 2 range ends with 2 other values");
}

// The label has room for two lines. The figures come first and the notices on a line of their
// own; a text that wraps onto a third line, which has no room, is drawn instead as those two
// lines cut short with "…". The whole text stays in text() and shows in the tooltip.
void TestStatisticsLine::lineFitsItsTwoLinesAndKeepsTheWholeText_data()
{
    QTest::addColumn<QStringList>("rows"); // value:kind:qualifier
    QTest::addColumn<int>("width");        // the label's width; 0: as the window lays it out
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("cut");

    const QStringList mixed{
        "1:single:", "2:single:", "3:single:",    "4:single:",   "5:single:",   "6:single:",
        "7:single:", "8:single:", "0.2:minimum:", "20:maximum:", "0.5:single:<"};
    const QStringList mixedLines{"n = 10   min 0,20000   median 4,50000   max 20,00000   SD 5,65878",
                                 "1 row left out: below a limit   mixes 2 range ends with 8 other values"};
    // The figures alone wrap onto the second line at the window's width.
    QTest::newRow("figures only")
        << QStringList{"1:single:", "3:single:"} << 0
        << QStringList{"n = 2   min 1,00000   median 2,00000   max 3,00000   SD 1,41421"} << false;
    QTest::newRow("figures and both notices") << mixed << 0 << mixedLines << true;
    QTest::newRow("figures and both notices, wide label") << mixed << 1000 << mixedLines << false;
    QTest::newRow("notice without figures") << QStringList{"0.5:single:<", "0.7:single:<"} << 0
                                            << QStringList{"2 rows left out: below a limit"} << false;
    QTest::newRow("narrow label") << mixed << 160 << mixedLines << true;
}

void TestStatisticsLine::lineFitsItsTwoLinesAndKeepsTheWholeText()
{
    QFETCH(QStringList, rows);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QFETCH(bool, cut);
    f_->addChemical(1, "Benzene");
    for (const QString& row : rows) {
        const QStringList fields = row.split(':');
        f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                 "BestEstimateUnit, Kind, Qualifier) VALUES (?, ?, ?, ?, 'Days', ?, ?)",
                 {NextId(f_->db(), "HalfLifeID", "HalfLife"), 1, reference_, fields[0].toDouble(), fields[1],
                  fields[2].isEmpty() ? QVariant() : QVariant(fields[2])});
    }
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    auto* label = child<SelectableLabel>(window_, "lblStatistics");
    if (width > 0)
        label->setFixedWidth(width);
    QCoreApplication::processEvents();

    // The whole text, line by line, whatever the room.
    QCOMPARE(line().split('\n'), lines);
    // What is drawn fits the label's two lines: wrapped in its width, no higher than its room.
    const QString shown = label->shownText();
    const QFontMetrics metrics = label->fontMetrics();
    const QRect room(0, 0, label->contentsRect().width(), 10 * metrics.lineSpacing());
    QVERIFY2(metrics.boundingRect(room, Qt::TextWordWrap, shown).height() <= 2 * metrics.lineSpacing(),
             qPrintable(shown));
    QVERIFY(2 * metrics.lineSpacing() <= label->contentsRect().height());
    QCOMPARE(label->isCut(), cut);
    const QString tip = label->shownToolTip();
    if (cut) {
        const QStringList drawn = shown.split('\n');
        QCOMPARE(drawn.size(), lines.size());
        for (int i = 0; i < drawn.size(); ++i) {
            QVERIFY2(metrics.horizontalAdvance(drawn[i]) <= label->contentsRect().width(),
                     qPrintable(drawn[i]));
            // Each line is its whole text or a beginning of it ending in "…".
            QVERIFY2(drawn[i] == lines[i] ||
                         (drawn[i].endsWith(QChar(0x2026)) && lines[i].startsWith(drawn[i].chopped(1))),
                     qPrintable(drawn[i]));
        }
        QVERIFY(shown != line());
        // The tooltip starts with the whole text, then says what the figures are.
        QVERIFY2(tip.startsWith(line() + "\n\n"), qPrintable(tip));
        QVERIFY(tip.endsWith(label->toolTip()));
    } else {
        QCOMPARE(shown, line());
        QCOMPARE(tip, label->toolTip());
    }
    QVERIFY(!label->grab().isNull());
}

void TestStatisticsLine::addHalfLife(int chemical, double value, const QString& unit)
{
    const int id = NextId(f_->db(), "HalfLifeID", "HalfLife");
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit) VALUES (?, ?, ?, ?, ?)",
             {id, chemical, reference_, value, unit});
}

void TestStatisticsLine::lineFollowsItemUnitMeanAndEdits()
{
    f_->addChemical(1, "Benzene");
    f_->addChemical(2, "Toluene");
    // 1, 10 and 100 Days, and a row whose unit cannot be converted.
    addHalfLife(1, 100, "Days");
    addHalfLife(1, 1, "Days");
    addHalfLife(1, 10, "Days");
    addHalfLife(1, 3, "hours");
    addHalfLife(2, 0.01, "Days");
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    auto* average = child<QComboBox>(window_, "cboAverage");
    auto* unit = child<QComboBox>(window_, "cboUnitConversion");

    // Arithmetic: the sample SD of 1, 10, 100 is 54.744862...
    QCOMPARE(line(), "n = 3   min 1,00000   median 10,00000   max 100,00000   SD 54,74486");
    QVERIFY(!child<QLabel>(window_, "lblLeftOut")->isHidden());

    // The geometric SD of 1, 10, 100 is exactly a factor 10.
    average->setCurrentText("Geometric");
    QCOMPARE(line(),
             QString("n = 3   min 1,00000   median 10,00000   max 100,00000   geometric SD \u00d7 10,0"));
    average->setCurrentText("Logarithmic");
    QVERIFY(line().endsWith(QString("geometric SD \u00d7 10,0")));

    // In years each value is converted first (1 Days = 0.002739726 Years).
    unit->setCurrentText("Years");
    QCOMPARE(line(),
             QString("n = 3   min 0,00274   median 0,02740   max 0,27397   geometric SD \u00d7 10,0"));

    // Another item: one row has no spread; scientific where the decimals would show zeros.
    unit->setCurrentText("Decade");
    QTest::keyClicks(child<QLineEdit>(window_, "edtSearch"), "T");
    QCOMPARE(line(), "n = 1   min 2,7397E-6   median 2,7397E-6   max 2,7397E-6");

    // A new row clears the line with the average box; Cancel brings both back.
    click(window_, "btnAdd");
    QVERIFY(child<QLineEdit>(window_, "edtAverage")->text().isEmpty());
    QVERIFY(line().isEmpty());
    click(window_, "btnCancel");
    QCOMPARE(line(), "n = 1   min 2,7397E-6   median 2,7397E-6   max 2,7397E-6");
}

// A factor of a thousand or more is written like the other figures, without the locale's group
// separator ("1.100" would read as 1.1 in German).
void TestStatisticsLine::largeGeometricSdHasNoGroupSeparator()
{
    f_->addChemical(1, "Benzene");
    // ln values 0 and sqrt(2) ln 1100: their sample SD is ln 1100.
    addHalfLife(1, 1, "Days");
    addHalfLife(1, std::pow(1100.0, std::sqrt(2.0)), "Days");
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    child<QComboBox>(window_, "cboAverage")->setCurrentText("Geometric");
    QVERIFY2(line().endsWith(QString("geometric SD \u00d7 1100")), qPrintable(line()));
}

// Porosity has no units: the stored fractions; hydraulic conductivities in m/s are tiny.
void TestStatisticsLine::fractionsWithoutUnitsAndSmallValues()
{
    f_->addMaterial(1, "Sand");
    const int ref = f_->addReference("Freeze and Cherry 1979", "SP");
    int id = 0;
    for (const auto& [code, value, unit] :
         std::initializer_list<std::tuple<QString, double, QString>>{{"HC", 1e-5, "m/s"},
                                                                     {"HC", 1e-3, "m/s"},
                                                                     {"HC", 1e-4, "m/s"},
                                                                     {"PO", 0.25, {}},
                                                                     {"PO", 0.35, {}}})
        f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, "
                 "BestEstimate, Unit) "
                 "VALUES (?, 1, ?, ?, ?, ?)",
                 {++id, ref, code, value, unit.isEmpty() ? QVariant() : QVariant(unit)});
    window_ = new TfrmSoilParameter(f_->context());
    window_->show();
    child<QComboBox>(window_, "cboUnitConversion")->setCurrentText("m/s");
    QCOMPARE(line(), "n = 3   min 1,0000E-5   median 1,0000E-4   max 0,00100   SD 5,4745E-4");
    child<QComboBox>(window_, "cboAverage")->setCurrentText("Geometric");
    QCOMPARE(line(),
             QString("n = 3   min 1,0000E-5   median 1,0000E-4   max 0,00100   geometric SD \u00d7 10,0"));

    child<QTabWidget>(window_, "pagParameter")->setCurrentIndex(1);
    child<QComboBox>(window_, "cboAverage")->setCurrentText("Arithmetic");
    QCOMPARE(line(), "n = 2   min 0,25000   median 0,30000   max 0,35000   SD 0,07071");
}

// strativa-cli stats on the window's database and selection gives the figures the line shows.
void TestStatisticsLine::cliStatsAgreesWithTheLine()
{
    f_->addChemical(1, "Benzene");
    for (const auto& [value, unit] : std::initializer_list<std::pair<double, QString>>{
             {2, "Years"}, {6, "Month"}, {45, "Days"}, {0.5, "Decade"}, {3, "m"}})
        addHalfLife(1, value, unit);
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    child<QComboBox>(window_, "cboUnitConversion")->setCurrentText("Month");

    QProcess cli;
    cli.start(QDir(QCoreApplication::applicationDirPath()).filePath("strativa-cli"),
              {"stats", "--db", f_->db().path(), "--table", "HalfLife", "--chemical", "Benzene", "--unit",
               "Month", "--json"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    const QJsonObject stats = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    QCOMPARE(stats.value("used").toInt(), 4);
    QCOMPARE(stats.value("leftOut").toInt(), 1);
    const auto shown = [&](const char* key) { return formatFixed(stats.value(key).toDouble(), 0, 5); };
    const QString figures =
        QString("n = 4   min %1   median %2   max %3").arg(shown("min"), shown("median"), shown("max"));
    QCOMPARE(line(), figures + "   SD " + shown("sd"));
    child<QComboBox>(window_, "cboAverage")->setCurrentText("Geometric");
    QCOMPARE(line(),
             figures + QString("   geometric SD \u00d7 ") +
                 QLocale().toString(QString::number(stats.value("geometricSd").toDouble(), 'g', 3).toDouble(),
                                    'f', 2));
}

QTEST_MAIN(TestStatisticsLine)
#include "tst_statisticsline.moc"
