// What each listed value is, in the parameter windows: the kind, qualifier, origin and condition
// after the window's own grid columns and in its value box, a value below a limit listed with its
// sign, and the filter row that limits the rows, the mean, the statistics line and the selection
// the chart reads, remembered per window. Runs on both engines.
#include "WindowFixture.h"

#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "widgets/ChoiceFilter.h"
#include "widgets/DataGrid.h"
#include "windows/parameters/ValueSelection.h"
#include "windows/parameters/uAdsorption.h"
#include "windows/parameters/uDispersivity.h"
#include "windows/parameters/uDrinkingWaterStandard.h"
#include "windows/parameters/uHalfLife.h"
#include "windows/parameters/uSoilParameter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace strativa;
using namespace strativa::test;

namespace {

enum class Window { SoilProperties, Adsorption, Dispersivity, HalfLife, DrinkingWater };

TfrmParameterBase* openWindow(Window window, AppContext& context)
{
    switch (window) {
    case Window::SoilProperties:
        return new TfrmSoilParameter(context);
    case Window::Adsorption:
        return new TfrmAdsorption(context);
    case Window::Dispersivity:
        return new TfrmDispersivity(context);
    case Window::HalfLife:
        return new TfrmHalfLife(context);
    case Window::DrinkingWater:
        return new TfrmDrinkingWaterStandard(context);
    }
    return nullptr;
}

// The headings of the grid's shown columns, left to right.
QStringList shownHeadings(DataGrid* grid)
{
    QStringList headings;
    QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            headings << grid->model()->headerData(logical, Qt::Horizontal).toString().trimmed();
    }
    return headings;
}

void choose(QWidget* window, const char* filter, const QStringList& words)
{
    auto* list = child<ChoiceFilter>(window, QString::fromLatin1(filter));
    for (QAction* action : list->list()->actions()) {
        if (words.contains(action->text()))
            action->trigger();
    }
}

} // namespace

Q_DECLARE_METATYPE(Window)

class TestValueFields final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { addEngineRows(); }
    void init();
    void cleanup();

    void fieldsFollowTheWindowsOwnColumns_data();
    void fieldsFollowTheWindowsOwnColumns();
    void qualifiedValueIsListedWithItsSign();
    void valueBoxStoresTheFieldsAndChecksThem();
    void longConditionShowsFromItsStart();
    void filterLimitsRowsMeanAndStatistics_data();
    void filterLimitsRowsMeanAndStatistics();
    void standardTypeFiltersDrinkingWater();
    void filterIsRememberedPerWindow();

private:
    // Half-life rows of Benzene: value (days), kind, qualifier, origin, condition.
    void addHalfLife(double days, const char* kind, const char* qualifier, const char* origin,
                     const char* condition);
    QString average() const { return child<QLineEdit>(window_, "edtAverage")->text().trimmed(); }
    QString statistics() const { return child<QLabel>(window_, "lblStatistics")->text(); }

    std::unique_ptr<WindowFixture> f_;
    QPointer<TfrmParameterBase> window_;
    int reference_ = 0;
};

void TestValueFields::init()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    f_ = std::make_unique<WindowFixture>(currentEngine());
    reference_ = f_->addReference("Howard 1991", "HL");
}

void TestValueFields::cleanup()
{
    delete window_.data();
    f_.reset();
    QLocale::setDefault(QLocale::c());
}

void TestValueFields::addHalfLife(double days, const char* kind, const char* qualifier, const char* origin,
                                  const char* condition)
{
    const auto word = [](const char* text) { return text ? QVariant(QString::fromUtf8(text)) : QVariant(); };
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit, Kind, Qualifier, Origin, Condition) VALUES (?, 1, ?, ?, 'Days', ?, ?, ?, ?)",
             {NextId(f_->db(), "HalfLifeID", "HalfLife"), reference_, days, word(kind), word(qualifier),
              word(origin), word(condition)});
}

void TestValueFields::fieldsFollowTheWindowsOwnColumns_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QStringList>("own"); // the window's own columns, as they were
    QTest::addColumn<QString>("conditionLabel");
    QTest::newRow("soil properties") << Window::SoilProperties << QStringList{"Value", "Unit", "Reference"}
                                     << "Condition:";
    QTest::newRow("adsorption") << Window::Adsorption << QStringList{"Value", "Unit", "Reference"}
                                << "Condition:";
    QTest::newRow("dispersivity") << Window::Dispersivity
                                  << QStringList{"Dispersivity", "Unit Disp.", "Distance", "Unit Dist.",
                                                 "Reference"}
                                  << "Condition:";
    QTest::newRow("half-life") << Window::HalfLife << QStringList{"Value", "Unit", "Reference"}
                               << "Condition:";
    QTest::newRow("drinking water") << Window::DrinkingWater
                                    << QStringList{"Value", "Unit", "Type", "Reference"} << "Standard Type:";
}

// The four fields come after the window's own columns, which keep their order and set the
// grid's width: the new columns are scrolled to. The value box offers the vocabularies.
void TestValueFields::fieldsFollowTheWindowsOwnColumns()
{
    QFETCH(Window, window);
    QFETCH(QStringList, own);
    QFETCH(QString, conditionLabel);
    window_ = openWindow(window, f_->context());
    window_->show();
    auto* grid = child<DataGrid>(window_, "DBGValue1");
    QCOMPARE(shownHeadings(grid), (own + QStringList{"Kind", "Qualifier", "Origin", "Condition"}));
    QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
    // The reference fills the grid's width as it did as its last column.
    const int reference = window_->valueDataset()->columnIndex("Reference");
    QVERIFY(grid->columnViewportPosition(reference) + grid->columnWidth(reference) >=
            grid->viewport()->width());

    auto* kind = child<QComboBox>(window_, "cboKind");
    QCOMPARE(kind->count(), 9);
    QCOMPARE(kind->itemText(0), QString());
    QCOMPARE(kind->itemText(1), QStringLiteral("single"));
    QCOMPARE(child<QComboBox>(window_, "cboQualifier")->count(), 3);
    QCOMPARE(child<QComboBox>(window_, "cboOrigin")->itemText(5), QStringLiteral("regulatory"));
    QVERIFY(child<QComboBox>(window_, "cboCondition")->isEditable());
    QCOMPARE(child<QLabel>(window_, "lblFilterCondition")->text(), conditionLabel);
    QVERIFY(child<QWidget>(window_, "pnlFilter")->isEnabled());

    // The filter row and the value fields' line neither widen nor heighten the window: without
    // them it takes the same room.
    auto* right = child<QWidget>(window_, "pnlRight");
    const int width = right->minimumSizeHint().width();
    const int height = window_->height();
    for (const char* name :
         {"pnlFilter", "lblKind", "cboKind", "cboQualifier", "lblOrigin", "cboOrigin", "cboCondition"})
        child<QWidget>(window_, name)->hide();
    for (QLayout* layout :
         {child<QWidget>(window_, "grpValue")->layout(), right->layout(), window_->layout()}) {
        layout->invalidate();
        layout->activate();
    }
    QCOMPARE(right->minimumSizeHint().width(), width);
    const int without = std::max(window_->config().designHeight, window_->sizeHint().height());
    QVERIFY2(height <= without, qPrintable(QStringLiteral("%1 > %2").arg(height).arg(without)));
}

// A condition longer than its box reads from its start on every row, as the comments do.
void TestValueFields::longConditionShowsFromItsStart()
{
    f_->addChemical(1, "Benzene");
    addHalfLife(2, "single", nullptr, "field", "intermediate reliability of the field site's tracer test");
    addHalfLife(3, "single", nullptr, "field", "anaerobic, sulphate-reducing conditions in the plume's core");
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    auto* condition = child<QComboBox>(window_, "cboCondition");
    for (int row : {0, 1, 0}) {
        window_->valueDataset()->moveTo(row);
        QVERIFY(condition->currentText().startsWith(row == 0 ? "intermediate" : "anaerobic"));
        QVERIFY(condition->fontMetrics().horizontalAdvance(condition->currentText()) >
                condition->lineEdit()->width());
        QCOMPARE(condition->lineEdit()->cursorPosition(), 0);
    }
}

// "< 0,5" in the grid, in the user's locale; Ctrl+C copies the row as the grid shows it, with the
// four fields at the end.
void TestValueFields::qualifiedValueIsListedWithItsSign()
{
    f_->addChemical(1, "Benzene");
    addHalfLife(0.5, "single", "<", "laboratory", "aerobic");
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    auto* grid = child<DataGrid>(window_, "DBGValue1");
    const int value = window_->valueDataset()->columnIndex("BestEstimateParameterValue");
    QCOMPARE(grid->model()->index(0, value).data().toString(), QStringLiteral("< 0,5"));
    // The number box holds the number; the qualifier its own list.
    QCOMPARE(child<QLineEdit>(window_, "DBEValue")->text(), QStringLiteral("0,5"));
    QCOMPARE(child<QComboBox>(window_, "cboQualifier")->currentText(), QStringLiteral("<"));
    QCOMPARE(grid->selectedRowsText(),
             QStringLiteral("Value\tUnit\tReference\tKind\tQualifier\tOrigin\tCondition\n"
                            "< 0,5\tDays\tHoward 1991\tsingle\t<\tlaboratory\taerobic\n"));
}

void TestValueFields::valueBoxStoresTheFieldsAndChecksThem()
{
    f_->addChemical(1, "Benzene");
    addHalfLife(2, nullptr, nullptr, nullptr, nullptr);
    addHalfLife(3, "guessed", nullptr, nullptr, nullptr);
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    window_->valueDataset()->moveTo(0);
    click(window_, "btnEdit");
    QVERIFY(!child<QWidget>(window_, "pnlFilter")->isEnabled());
    child<QComboBox>(window_, "cboKind")->setCurrentText("minimum");
    child<QComboBox>(window_, "cboQualifier")->setCurrentText(">");
    child<QComboBox>(window_, "cboOrigin")->setCurrentText("field");
    child<QComboBox>(window_, "cboCondition")->setEditText(" microcosm ");
    click(window_, "btnApply");
    QCOMPARE(f_->notices(), QStringList());
    QCOMPARE(f_->column("SELECT Kind || '|' || Qualifier || '|' || Origin || '|' || Condition FROM HalfLife "
                        "WHERE BestEstimateParameterValue = 2"),
             QStringList{"minimum|>|field|microcosm"});
    QVERIFY(child<QWidget>(window_, "pnlFilter")->isEnabled());

    // A word outside its vocabulary (written by another program) is refused on Save.
    window_->valueDataset()->moveTo(1);
    QCOMPARE(child<QComboBox>(window_, "cboKind")->currentText(), QStringLiteral("guessed"));
    click(window_, "btnEdit");
    // The condition typed before is offered now.
    QVERIFY(child<QComboBox>(window_, "cboCondition")->findText("microcosm") > 0);
    click(window_, "btnApply");
    QCOMPARE(
        f_->notices(),
        QStringList{"\"guessed\" is not a known kind. Choose one of single, mean, geometric mean, median, "
                    "minimum, maximum, representative or limit, or none."});
    QVERIFY(window_->valueDataset()->isEditing());
    child<QComboBox>(window_, "cboKind")->setCurrentIndex(0);
    click(window_, "btnApply");
    QCOMPARE(f_->count("SELECT COUNT(*) FROM HalfLife WHERE Kind IS NULL AND BestEstimateParameterValue = 3"),
             1);
}

void TestValueFields::filterLimitsRowsMeanAndStatistics_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("origins");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("mean"); // worked out by hand over the listed rows without a qualifier
    QTest::addColumn<QString>("line");
    // Rows: 2 aerobic single lab, 10 anaerobic single field, 1 aerobic minimum lab, 5 aerobic
    // maximum lab, < 0.5 aerobic single lab, 7 without fields.
    QTest::newRow("all") << QStringList() << QStringList() << QStringList() << 6 << "5,00000"
                         << "n = 5   min 1,00000   median 5,00000   max 10,00000   SD 3,67423\n1 row left "
                            "out: below a limit   mixes 2 range ends with 3 other values";
    QTest::newRow("aerobic") << QStringList() << QStringList() << QStringList{"aerobic"} << 4 << "2,66667"
                             << "n = 3   min 1,00000   median 2,00000   max 5,00000   SD 2,08167\n1 row left "
                                "out: below a limit   mixes 2 range ends with 1 other value";
    QTest::newRow("single") << QStringList{"single"} << QStringList() << QStringList() << 3 << "6,00000"
                            << "n = 2   min 2,00000   median 6,00000   max 10,00000   SD 5,65685\n1 row left "
                               "out: below a limit";
    QTest::newRow("single and mean, field")
        << QStringList{"single", "mean"} << QStringList{"field"} << QStringList() << 1 << "10,00000"
        << "n = 1   min 10,00000   median 10,00000   max 10,00000";
    QTest::newRow("range ends, aerobic or anaerobic")
        << QStringList{"minimum", "maximum"} << QStringList() << QStringList{"aerobic", "anaerobic"} << 2
        << "3,00000"
        << "n = 2   min 1,00000   median 3,00000   max 5,00000   SD 2,82843";
    QTest::newRow("nothing matches") << QStringList{"limit"} << QStringList() << QStringList() << 0 << ""
                                     << "";
}

// The grid, the mean, the statistics line and the selection the chart reads follow the filter;
// "All" gives the figures of every row.
void TestValueFields::filterLimitsRowsMeanAndStatistics()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, origins);
    QFETCH(QStringList, conditions);
    QFETCH(int, listed);
    QFETCH(QString, mean);
    QFETCH(QString, line);
    f_->addChemical(1, "Benzene");
    addHalfLife(2, "single", nullptr, "laboratory", "aerobic");
    addHalfLife(10, "single", nullptr, "field", "anaerobic");
    addHalfLife(1, "minimum", nullptr, "laboratory", "aerobic");
    addHalfLife(5, "maximum", nullptr, "laboratory", "Aerobic");
    addHalfLife(0.5, "single", "<", "laboratory", "aerobic");
    addHalfLife(7, nullptr, nullptr, nullptr, nullptr);
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    int changes = 0;
    connect(&window_->valueSelection(), &ValueSelection::changed, this, [&] { ++changes; });
    choose(window_, "cboFilterKind", kinds);
    choose(window_, "cboFilterOrigin", origins);
    choose(window_, "cboFilterCondition", conditions);
    if (!(kinds + origins + conditions).isEmpty())
        QVERIFY(changes > 0);
    QCOMPARE(window_->valueDataset()->rowCount(), listed);
    QCOMPARE(window_->valueSelection().rows().rowCount(), listed);
    QCOMPARE(window_->valueSelection().filter().kinds, kinds);
    QCOMPARE(window_->valueSelection().filter().origins, origins);
    QCOMPARE(window_->valueSelection().filter().conditions, conditions);
    QCOMPARE(average(), mean);
    QCOMPARE(statistics(), line);
    auto* kindFilter = child<ChoiceFilter>(window_, "cboFilterKind");
    if (kinds.isEmpty())
        QCOMPARE(kindFilter->text(), QStringLiteral("All"));
    else
        QCOMPARE(kindFilter->toolTip(), kinds.join(", "));

    // Back to "All": every row again.
    for (const char* name : {"cboFilterKind", "cboFilterOrigin", "cboFilterCondition"})
        child<ChoiceFilter>(window_, name)->list()->actions().first()->trigger();
    QCOMPARE(window_->valueDataset()->rowCount(), 6);
    QCOMPARE(average(), QStringLiteral("5,00000"));
}

// A drinking-water standard is filtered by its standard types, offered as the rows carry them.
void TestValueFields::standardTypeFiltersDrinkingWater()
{
    f_->addChemical(1, "Benzene");
    const int ref = f_->addReference("EPA 2018", "DW");
    int id = 0;
    for (const auto& [value, type] : {std::pair{0.005, "MCL"}, {0.0, "MCLG"}, {0.01, "WHO guideline"}})
        f_->exec("INSERT INTO DrinkingWaterStandard (DrinkingWaterStandardID, ChemicalID, ReferenceID, "
                 "MaximumContaminantLevelStandard, MaximumContaminantLevelStandardType, "
                 "MaximumContaminantLevelUnit) VALUES (?, 1, ?, ?, ?, 'mg/L')",
                 {++id, ref, value, QString::fromLatin1(type)});
    window_ = new TfrmDrinkingWaterStandard(f_->context());
    window_->show();
    QCOMPARE(child<ChoiceFilter>(window_, "cboFilterCondition")->choices(),
             (QStringList{"MCL", "MCLG", "WHO guideline"}));
    choose(window_, "cboFilterCondition", {"MCL", "WHO guideline"});
    QCOMPARE(window_->valueDataset()->rowCount(), 2);
    // 0.0075 mg/L in g/L, the first unit.
    QCOMPARE(average(), QStringLiteral("7,5000E-6"));
}

// The filter is written to the window's section of the layout file when chosen and read back
// when the window opens again; the other keys stay as they were.
void TestValueFields::filterIsRememberedPerWindow()
{
    f_->addChemical(1, "Benzene");
    addHalfLife(2, "single", nullptr, "laboratory", "aerobic");
    addHalfLife(4, "mean", nullptr, "field", "iron, reducing");
    f_->layout().writeKey("HALF_LIFE", "LEFT", "12");
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    choose(window_, "cboFilterKind", {"mean"});
    choose(window_, "cboFilterCondition", {"iron, reducing"});
    QCOMPARE(window_->valueDataset()->rowCount(), 1);
    delete window_.data();
    QCOMPARE(f_->layout().readKey("HALF_LIFE", "FILTER_KIND"), QStringLiteral("mean"));
    QCOMPARE(f_->layout().readKey("HALF_LIFE", "FILTER_CONDITION"), QStringLiteral("iron%2C reducing"));
    QCOMPARE(f_->layout().readKey("HALF_LIFE", "LEFT"), QStringLiteral("12"));
    QCOMPARE(f_->layout().readKey("DRINKING_WATER", "FILTER_KIND"), QString());

    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    QCOMPARE(window_->valueDataset()->rowCount(), 1);
    QCOMPARE(average(), QStringLiteral("4,00000"));
    QCOMPARE(child<ChoiceFilter>(window_, "cboFilterCondition")->chosen(), QStringList{"iron, reducing"});
    // Back to all, remembered too.
    child<ChoiceFilter>(window_, "cboFilterKind")->list()->actions().first()->trigger();
    child<ChoiceFilter>(window_, "cboFilterCondition")->list()->actions().first()->trigger();
    QCOMPARE(window_->valueDataset()->rowCount(), 2);
    QCOMPARE(f_->layout().readKey("HALF_LIFE", "FILTER_KIND"), QString());
}

QTEST_MAIN(TestValueFields)
#include "tst_valuefields.moc"
