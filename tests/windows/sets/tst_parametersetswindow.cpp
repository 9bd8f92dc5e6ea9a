// The Parameter Sets window and "Add to Parameter Set..." of the average box, driven through their
// controls with scripted answers.
#include "WindowFixture.h"
#include "data/ParameterSetCheck.h"
#include "data/ParameterSets.h"
#include "data/QueryHelpers.h"
#include "windows/parameters/uHalfLife.h"
#include "windows/sets/ParameterSetDialogs.h"
#include "windows/sets/ParameterSetsCommand.h"
#include "windows/sets/uParameterSets.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cmath>

using namespace strativa;
using namespace strativa::test;

namespace {

// Column indices of grdInputs, counted from 0 in the window's order; cell() and every check below
// read by them, so they must follow the grid's layout.
enum Column { ColLabel, ColFigure, ColUnit, ColN, ColStatus, ColSource, ColReferences, ColTakenOn };

// Returns the text at a position, or an empty string where the grid holds no item, so a missing
// cell fails a comparison instead of dereferencing null.
QString cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after every one, so
// each test starts from a new fixture with only Benzene and one reference in it.
class TestParameterSetsWindow final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void averageBoxAddsItsFigureToASet();
    void checkMarksStaleInputsAndUpdateTakesThem();
    void siteValueIsReadInTheUsersLocale();
    void calculationOfIncompatibleUnitsIsRefused();
    void setOfEightInputsWithOneStale();
    void windowOpensWithinTheArea_data();
    void windowOpensWithinTheArea();

private:
    int addHalfLife(double value, const QString& unit);
    TfrmParameterSets* openWindow();
    int makeSet();

    // Test database and context for the windows; recreated in init() and released in cleanup().
    std::unique_ptr<WindowFixture> f_;
    // Guarded pointer, so cleanup() deletes the window under test only while it still exists; it
    // is null when no window was opened.
    QPointer<QWidget> window_;
    // Ids that init() assigns to the chemical and the reference; addHalfLife() uses both for every
    // row.
    int benzene_ = 0;
    int howard_ = 0;
};

void TestParameterSetsWindow::init()
{
    // The C locale makes figures print with a decimal point; siteValueIsReadInTheUsersLocale
    // changes the default, so cleanup() sets it back too.
    QLocale::setDefault(QLocale::c());
    f_ = std::make_unique<WindowFixture>();
    benzene_ = f_->addChemical("Benzene");
    howard_ =
        f_->addReference("Howard, P.H. et al. (1991) Handbook of environmental degradation rates", "HL");
}

void TestParameterSetsWindow::cleanup()
{
    // The window was built on f_->context(), so it is deleted before the fixture is released and
    // does not outlive it.
    delete window_.data();
    f_.reset();
    QLocale::setDefault(QLocale::c());
}

// Inserts one HalfLife row for Benzene cited to Howard, with the next free HalfLifeID, and returns
// that id; all rows share chemical and reference, so a Benzene selection sees them all.
int TestParameterSetsWindow::addHalfLife(double value, const QString& unit)
{
    const int id = NextId(f_->db(), "HalfLifeID", "HalfLife");
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit) VALUES (?, ?, ?, ?, ?)",
             {id, benzene_, howard_, value, unit});
    return id;
}

// Records the window in window_ so cleanup() deletes it whatever the test's outcome.
TfrmParameterSets* TestParameterSetsWindow::openWindow()
{
    auto* window = new TfrmParameterSets(f_->context());
    window_ = window;
    window->show();
    return window;
}

// Benzene's half-life (10 and 30 days), foc and lambda from the half-life.
int TestParameterSetsWindow::makeSet()
{
    // The tests expect the figure 20 from these two rows, and 30 once a third row of 50 is added.
    addHalfLife(10, "Days");
    addHalfLife(30, "Days");
    // Returns the new set's id, which the add functions below attach their inputs to.
    const int set = createParameterSet(f_->db(), "Site");
    SelectionDefinition d;
    d.table = "HalfLife";
    d.key.itemId = benzene_;
    d.itemName = "Benzene";
    d.unit = "Days";
    // A selection over every Benzene HalfLife row in Days, under the label t1/2.
    addSelectionInput(f_->db(), set, "t1/2", d);
    // A figure typed for the site: 0.002 with an empty unit.
    addSiteInput(f_->db(), set, "foc", Figure{0.002, {}});
    // The calculation names its argument by label, so half-life is read from the input labelled
    // t1/2; when t1/2 goes stale, lambda goes stale with it.
    addCalculationInput(f_->db(), set, "lambda",
                        CalculationDefinition{"decay-rate", {{"half-life", "t1/2"}}});
    return set;
}

void TestParameterSetsWindow::averageBoxAddsItsFigureToASet()
{
    addHalfLife(10, "Days");
    addHalfLife(40, "Days");
    auto* halfLife = new TfrmHalfLife(f_->context());
    window_ = halfLife;
    halfLife->show();
    auto* average = halfLife->findChild<QComboBox*>("cboAverage");
    average->setCurrentIndex(1); // geometric: sqrt(10 x 40) = 20
    auto* add = halfLife->findChild<QPushButton*>("btnAddToSet");
    QVERIFY(add);
    QVERIFY(add->isEnabled());
    // A picture is saved only when the variable names a folder; otherwise the test skips it.
    const QString folder = qEnvironmentVariable("STRATIVA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(halfLife->grab().save(folder + "/halflife-add-to-set.png"));
    QString shown;
    QString proposed;
    bool proposedShownWhole = false;
    // Queued before the click, so the prompter answers the modal dialog with this function instead
    // of waiting for a user; any dialog other than AddToSetDialog is rejected and so adds nothing.
    f_->prompter.modalHandlers.enqueue([&](QDialog* dialog) {
        auto* d = qobject_cast<AddToSetDialog*>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        shown = d->findChild<QLabel*>("lblFigure")->text();
        // The proposed label shows from its start, whole.
        proposed = d->edtLabel->text();
        // True only when the text starts at its first character and fits inside the field's
        // minimum width, so none of it is scrolled out of view.
        proposedShownWhole =
            d->edtLabel->cursorPosition() == 0 &&
            d->edtLabel->fontMetrics().horizontalAdvance(proposed) < d->edtLabel->minimumWidth();
        // No set named "Site B" exists yet; requireParameterSet below finds it, so accepting
        // creates the set.
        d->cboSet->setEditText("Site B");
        d->edtLabel->setText("t1/2 benzene");
        d->edtNote->setText("geometric, as the window shows it");
        return int(QDialog::Accepted);
    });
    add->click();
    // Exactly one modal dialog must have been shown; on failure the fixture's notices are printed
    // to explain why.
    QVERIFY2(f_->prompter.texts(ScriptedPrompter::Kind::Modal).size() == 1,
             qPrintable(f_->notices().join('\n')));
    QCOMPARE(shown, QStringLiteral("20 Days"));
    QVERIFY2(proposed.contains(QStringLiteral("Benzene")), qPrintable(proposed));
    QVERIFY(proposedShownWhole);
    const ParameterSet set = requireParameterSet(f_->db(), "Site B");
    const QList<ParameterInput> inputs = parameterInputs(f_->db(), set.id);
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs.at(0).label, QStringLiteral("t1/2 benzene"));
    QCOMPARE(inputs.at(0).selection.statistic, SelectionStatistic::Geometric);
    QCOMPARE(inputs.at(0).selection.itemName, QStringLiteral("Benzene"));
    // Compared within 1e-12 rather than exactly, since the geometric mean is computed in floating
    // point.
    QVERIFY(std::fabs(*inputs.at(0).value - 20.0) < 1e-12);
    // The count of rows the figure was taken from: the two half-lives.
    QCOMPARE(*inputs.at(0).rowCount, 2);
    // Both rows cite the same reference, so its key appears once.
    QCOMPARE(inputs.at(0).referenceKeys, QList<int>{howard_});
    QCOMPARE(inputs.at(0).note, QStringLiteral("geometric, as the window shows it"));
}

void TestParameterSetsWindow::checkMarksStaleInputsAndUpdateTakesThem()
{
    makeSet();
    TfrmParameterSets* window = openWindow();
    auto* grid = window->findChild<QTableWidget*>("grdInputs");
    auto* check = window->findChild<QPushButton*>("btnCheck");
    auto* update = window->findChild<QPushButton*>("btnUpdate");
    // One row per input, in the order makeSet() created them: t1/2, foc, lambda.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(cell(grid, 0, ColFigure), QStringLiteral("20"));
    QCOMPARE(cell(grid, 0, ColN), QStringLiteral("2"));
    // The cell shows a short citation formed from the reference's text, not the whole title.
    QCOMPARE(cell(grid, 0, ColReferences), QStringLiteral("Howard et al. 1991"));
    // Update stays disabled until a check has found something stale.
    QVERIFY(!update->isEnabled());

    addHalfLife(50, "Days"); // t1/2 = 30 d
    check->click();
    // The status gives the old and new figure and the old and new row count, here 20 → 30 and n 2
    // → 3.
    QVERIFY2(cell(grid, 0, ColStatus).startsWith("stale: 20 → 30, n 2 → 3"),
             qPrintable(cell(grid, 0, ColStatus)));
    QCOMPARE(cell(grid, 1, ColStatus), QStringLiteral("current"));
    // lambda has no rows of its own, yet it is stale because the t1/2 it uses is.
    QVERIFY(cell(grid, 2, ColStatus).startsWith("stale: "));
    // A stale input's label is marked with a leading "! ".
    QCOMPARE(cell(grid, 0, ColLabel), QStringLiteral("! t1/2"));
    QCOMPARE(cell(grid, 0, ColFigure), QStringLiteral("20")); // nothing changed yet
    QVERIFY(update->isEnabled());

    // Update takes the new figures; t1/2 becomes 30 and lambda, computed from it, is current
    // again.
    update->click();
    QCOMPARE(cell(grid, 0, ColFigure), QStringLiteral("30"));
    QCOMPARE(cell(grid, 0, ColStatus), QStringLiteral("current"));
    QCOMPARE(cell(grid, 2, ColStatus), QStringLiteral("current"));
    QVERIFY(!update->isEnabled());
    QVERIFY(f_->notices().isEmpty());
}

void TestParameterSetsWindow::siteValueIsReadInTheUsersLocale()
{
    // German uses a decimal comma, so the window must both read and show figures with one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    makeSet();
    TfrmParameterSets* window = openWindow();
    f_->prompter.modalHandlers.enqueue([](QDialog* dialog) {
        auto* d = qobject_cast<SiteValueDialog*>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->edtLabel->setText("i");
        // Typed the way a German user would; read in the C locale this would not be 0.005.
        d->edtValue->setText("0,005");
        d->cboUnit->setCurrentIndex(0); // no unit: a gradient
        return int(QDialog::Accepted);
    });
    window->findChild<QPushButton*>("btnAddSite")->click();
    QVERIFY2(f_->notices().isEmpty(), qPrintable(f_->notices().join('\n')));
    auto* grid = window->findChild<QTableWidget*>("grdInputs");
    // The new site input is appended after the three made by makeSet().
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(cell(grid, 3, ColLabel), QStringLiteral("i"));
    QCOMPARE(cell(grid, 3, ColFigure), QStringLiteral("0,005"));
    // The stored 0.002 is shown in the user's locale too, as 0,002.
    QCOMPARE(cell(grid, 1, ColFigure), QStringLiteral("0,002"));
    // Stored as the number 0.005, whatever the locale it was typed in.
    QCOMPARE(
        *findParameterInput(parameterInputs(f_->db(), requireParameterSet(f_->db(), "Site").id), "i")->value,
        0.005);
}

void TestParameterSetsWindow::calculationOfIncompatibleUnitsIsRefused()
{
    makeSet();
    TfrmParameterSets* window = openWindow();
    f_->prompter.modalHandlers.enqueue([](QDialog* dialog) {
        auto* d = qobject_cast<CalculationDialog*>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        // The calculation is picked by its item data "kd", not by its shown text.
        d->cboCalculation->setCurrentIndex(d->cboCalculation->findData("kd"));
        d->edtLabel->setText("Kd");
        // t1/2 is in Days, which cannot stand for koc; this is the mismatch the window must
        // refuse.
        d->findChild<QComboBox*>("cboInput_koc")->setCurrentText("t1/2");
        d->findChild<QComboBox*>("cboInput_foc")->setCurrentText("foc");
        return int(QDialog::Accepted);
    });
    window->findChild<QPushButton*>("btnAddCalculation")->click();
    // The refusal comes as a warning naming the calculation, the argument, the units it accepts
    // and the unit given.
    QCOMPARE(f_->prompter.texts(ScriptedPrompter::Kind::Warning),
             QStringList{"kd: koc must be a distribution coefficient (ml/g, L/kg), not \"Days\"."});
    // Still three rows: the refused calculation was not added.
    QCOMPARE(window->findChild<QTableWidget*>("grdInputs")->rowCount(), 3);
}

// Eight inputs, two of them calculations; one half-life row added afterwards makes exactly one
// input stale. The window's picture is kept in STRATIVA_SCREENSHOT_DIR when that is set.
void TestParameterSetsWindow::setOfEightInputsWithOneStale()
{
    // Builds a set of eight inputs, five selections or site values and two calculations over them,
    // plus t1/2.
    const int sand = f_->addMaterial("Medium sand");
    const int carbon = f_->addMaterial("Organic carbon (Koc)");
    const int morris =
        f_->addReference("Morris, D.A. and Johnson, A.I. (1967) Summary of hydrologic properties", "SP");
    const int epa =
        f_->addReference("U.S. Environmental Protection Agency (1996) Soil Screening Guidance", "AD");
    const auto soil = [&](const QString& code, double value, const QVariant& unit) {
        f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, "
                 "BestEstimate, Unit) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {NextId(f_->db(), "SoilParameterID", "SoilParameter"), sand, morris, code, value, unit});
    };
    soil("HC", 2e-4, "m/s");
    soil("HC", 6e-4, "m/s");
    // A null string value, so Unit is stored as SQL NULL for porosity.
    soil("PO", 0.3, QVariant(QMetaType(QMetaType::QString)));
    soil("PO", 0.36, QVariant(QMetaType(QMetaType::QString)));
    for (double koc : {94.3, 60.0})
        f_->exec("INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
                 "BestEstimateUnit) VALUES (?, ?, ?, ?, ?, ?)",
                 {NextId(f_->db(), "AdsorptionId", "Adsorption"), benzene_, carbon, epa, koc, "L/kg"});
    addHalfLife(10, "Days");
    addHalfLife(16, "Days");

    const int set = createParameterSet(f_->db(), "Site B, benzene plume");
    SelectionDefinition k;
    k.table = "SoilParameter";
    // parameterCode is the third field; the copy below changes only it.
    k.key = {sand, 0, "HC"};
    k.itemName = "Medium sand";
    k.unit = "m/d";
    k.statistic = SelectionStatistic::Geometric;
    addSelectionInput(f_->db(), set, "K", k, "aquifer sand");
    // Starts from K's definition and changes the code, unit and statistic, keeping table and
    // material.
    SelectionDefinition n = k;
    n.key.parameterCode = "PO";
    n.unit.clear();
    n.statistic = SelectionStatistic::Arithmetic;
    addSelectionInput(f_->db(), set, "n", n);
    addSiteInput(f_->db(), set, "i", Figure{0.004, {}}, "head map, March");
    addCalculationInput(f_->db(), set, "v",
                        CalculationDefinition{"seepage-velocity", {{"k", "K"}, {"i", "i"}, {"n", "n"}}});
    SelectionDefinition koc;
    koc.table = "Adsorption";
    koc.key = {carbon, benzene_, {}};
    koc.itemName = "Organic carbon (Koc)";
    koc.secondItemName = "Benzene";
    koc.unit = "L/kg";
    addSelectionInput(f_->db(), set, "Koc", koc);
    addSiteInput(f_->db(), set, "foc", Figure{0.002, {}}, "soil analysis, boring B-3");
    addCalculationInput(f_->db(), set, "Kd", CalculationDefinition{"kd", {{"koc", "Koc"}, {"foc", "foc"}}});
    SelectionDefinition t;
    t.table = "HalfLife";
    t.key.itemId = benzene_;
    t.itemName = "Benzene";
    t.unit = "Days";
    t.statistic = SelectionStatistic::Median;
    addSelectionInput(f_->db(), set, "t1/2", t);
    // Added after the set was built: the median of 10 and 16 is 13, and of 10, 16 and 30 it is 16,
    // so only t1/2 is stale and no calculation uses it.
    addHalfLife(30, "Days");

    TfrmParameterSets* window = openWindow();
    // The width the window opens with, also the size of the saved picture.
    window->resize(1180, 360);
    window->findChild<QPushButton*>("btnCheck")->click();
    auto* grid = window->findChild<QTableWidget*>("grdInputs");
    QCOMPARE(grid->rowCount(), 8);
    QStringList stale;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (cell(grid, row, ColStatus).startsWith("stale"))
            stale << cell(grid, row, ColLabel);
    }
    QCOMPARE(stale, QStringList{"! t1/2"});
    // Row 7 is t1/2, the last input added.
    QCOMPARE(cell(grid, 7, ColStatus), QStringLiteral("stale: 13 → 16, n 2 → 3"));
    // A selected row is shown in the picture.
    grid->selectRow(5);
    const QImage picture = window->grab().toImage();
    QVERIFY(!picture.isNull());
    const QString folder = qEnvironmentVariable("STRATIVA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(picture.save(folder + "/parameter-sets.png"));
}

// Defines main(), which runs every private slot of the class declared above.
QTEST_MAIN(TestParameterSetsWindow)
// The window opens where the main window has room: below or beside the windows already open, but
// never with an edge or its buttons outside the area, and no smaller than it needs where it fits.
void TestParameterSetsWindow::windowOpensWithinTheArea_data()
{
    // area is the size of the MDI area; open is the size of a sub-window already open at its
    // top-left corner.
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("open");
    // There is room to the side but too little height below the open window.
    QTest::newRow("below a window, too little height") << QSize(1280, 830) << QSize(740, 500);
    // The area is narrower than the 1180 pixels the window opens with, so its width must shrink to
    // fit.
    QTest::newRow("narrower than the window") << QSize(900, 600) << QSize(700, 500);
}

void TestParameterSetsWindow::windowOpensWithinTheArea()
{
    QFETCH(QSize, area);
    QFETCH(QSize, open);
    QMdiArea mdi;
    mdi.resize(area);
    mdi.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    // Occupies the top-left corner, so openParameterSetsWindow has to place the new window around
    // it.
    QMdiSubWindow* other = mdi.addSubWindow(new QWidget);
    other->setGeometry(QRect(QPoint(0, 0), open));
    other->show();
    TfrmParameterSets* window = openParameterSetsWindow(&mdi, f_->context());
    // The MDI area wraps the window in a QMdiSubWindow, whose geometry is what is checked.
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QVERIFY(sub);
    // Sub-window geometry is relative to the viewport, so the viewport's own rect is the visible
    // region.
    const QRect visible = mdi.viewport()->rect();
    // On failure, prints the sub-window's position and size; for 1280 wide the width must stay
    // 1180, for 900 it is the viewport's width.
    QVERIFY2(
        visible.contains(sub->geometry()),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())));
    // 1180: the width the window opens with.
    QCOMPARE(sub->width(), std::min(1180, visible.width()));
}

#include "tst_parametersetswindow.moc"
