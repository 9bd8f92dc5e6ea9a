// What users expect of a parameter window beyond its table: keys, copying, number boxes that show
// their digits, stored units kept, grids that follow Save, one error box per failure, and a layout
// that holds still. Driven through the controls, simulated keys and the prompt seam.
#include "WindowFixture.h"

#include "data/Dataset.h"
#include "widgets/DataGrid.h"
#include "windows/parameters/uDrinkingWaterStandard.h"
#include "windows/parameters/uHalfLife.h"
#include "windows/parameters/uSoilParameter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace strativa;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

// A Qt Test class: each private slot is one test, run in declaration order, with init before it
// and cleanup after it, so no test sees another's rows, prompts or window.
class TestWindowExpectations final : public QObject {
    Q_OBJECT

private slots:
    // Builds a new fixture before every test, with its own database, layout file and scripted
    // prompter; it is built without an engine argument, so every test here uses the fixture's
    // default.
    void init();
    // Tears down in reverse order: the window is built from the fixture's context, so it is
    // deleted while the fixture still exists.
    void cleanup();

    void numberBoxShowsItsStart();
    void storedUnitOutsideTheListIsShownAndKept();
    void searchScrollsItemIntoView();
    void saveSelectsTheSavedRow();
    void failingAverageAfterSaveShowsOneBox();
    void newItemWithoutDatabaseOpensNoDialog();
    void keysSaveCancelDeleteAndSearch();
    void copyGivesRowsWithHeadingsAndAverageWithUnit();
    void gridSelectsSeveralRowsToCopy_data();
    void gridSelectsSeveralRowsToCopy();
    void gridColumnsShowUnitsAndTypesWhole();
    void memosShowWholeLines();
    void leftOutLineDoesNotMoveTheLayout();
    void sortedColumnShowsArrow();
    void longItemNameHasToolTip();

private:
    // Inserts a HalfLife row with only the identifiers, the value and the unit; the value fields
    // are left out of the INSERT, which is why copied rows below end in four empty cells.
    void addRow(int id, int chemical, double value, const QString& unit, int reference);
    // Keeps the window in window_ so that cleanup deletes it even when the test fails part way.
    TfrmHalfLife* open();
    // Tests that send shortcut keys call this first: QTest key clicks reach the shortcuts only
    // once the window is the active one.
    void activate();

    // Owned per test: reset in cleanup and remade in init.
    std::unique_ptr<WindowFixture> f_;
    // A QPointer, so the delete in cleanup does nothing when no window was opened.
    QPointer<TfrmHalfLife> window_;
};

void TestWindowExpectations::init()
{
    // No prompter answers are queued here; tests that need a Yes or No queue their own.
    f_ = std::make_unique<WindowFixture>();
}

void TestWindowExpectations::cleanup()
{
    // Deleting the window before resetting the fixture matters for the reason given on the
    // declaration above.
    delete window_.data();
    f_.reset();
}

void TestWindowExpectations::addRow(int id, int chemical, double value, const QString& unit, int reference)
{
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit) VALUES (?, ?, ?, ?, ?)",
             {id, chemical, reference, value, unit});
}

TfrmHalfLife* TestWindowExpectations::open()
{
    window_ = new TfrmHalfLife(f_->context());
    window_->show();
    return window_;
}

void TestWindowExpectations::activate()
{
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void TestWindowExpectations::numberBoxShowsItsStart()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    // The value has fifteen significant digits, so written out it is wider than either box.
    addRow(1, 1, 3.30200995886204e-6, "Days", ref);
    auto* w = open();
    // The conversion is set to the row's own unit, Days, so the conversion box must show the same
    // number as the value box.
    child<QComboBox>(w, "cboConversion")->setCurrentText("Days");
    // The expected text is the mantissa in the current locale with 14 decimals, then "E-6": in the
    // C locale, "3.30200995886204E-6".
    const QString whole = QLocale().toString(3.30200995886204, 'f', 14) + "E-6";
    // The value box and the conversion box are narrower than the number: its first digits show,
    // and the whole number is in the tooltip.
    for (const char* name : {"DBEValue", "edtConversion"}) {
        auto* box = child<QLineEdit>(w, name);
        QCOMPARE(box->text(), whole);
        // Guards the premise: if a wider box or smaller font fitted the whole number, the cursor
        // check below would prove nothing.
        QVERIFY2(box->fontMetrics().horizontalAdvance(whole) > box->contentsRect().width(),
                 "the case needs a number wider than the box");
        // Cursor at 0 means the box is scrolled to the number's first digits rather than its end.
        QCOMPARE(box->cursorPosition(), 0);
        QCOMPARE(box->toolTip(), whole);
    }
}

void TestWindowExpectations::storedUnitOutsideTheListIsShownAndKept()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    // "Fortnights" is not among the listed units, yet the unit box must show it and Save must
    // write it back unchanged.
    addRow(1, 1, 3, "Fortnights", ref);
    auto* w = open();
    auto* unit = child<QComboBox>(w, "DBCUnit");
    QCOMPARE(unit->currentText(), QString("Fortnights"));
    click(w, "btnEdit");
    child<QLineEdit>(w, "DBEValue")->setText(QLocale().toString(4));
    click(w, "btnApply");
    QCOMPARE(f_->notices(), QStringList());
    QCOMPARE(f_->count("SELECT COUNT(*) FROM HalfLife WHERE BestEstimateUnit = 'Fortnights' AND "
                       "BestEstimateParameterValue = 4"),
             1);
    // Another row with a listed unit shows that one, and the list has no stale entry.
    addRow(2, 1, 5, "Days", ref);
    // Re-reads the items so the row inserted straight into the database appears, then moves to the
    // last row, the one with the listed unit.
    w->reloadItemList();
    w->valueDataset()->moveTo(w->valueDataset()->rowCount() - 1);
    QCOMPARE(unit->currentText(), QString("Days"));
    // -1 means the extra entry added for the unlisted unit is gone once the current row no longer
    // needs it.
    QCOMPARE(unit->findText("Fortnights"), -1);
}

void TestWindowExpectations::searchScrollsItemIntoView()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    for (int i = 1; i <= 60; ++i) {
        // Zero-padded to three digits, "Chemical 001" to "Chemical 060", so name order and number
        // order agree and "Chemical 058" is item 57.
        f_->addChemical(i, QStringLiteral("Chemical %1").arg(i, 3, 10, QLatin1Char('0')));
        addRow(i, i, 1, "Days", ref);
    }
    auto* w = open();
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Chemical 058");
    auto* list = child<DataGrid>(w, "DBGMaterial");
    // Typing the whole name moves the item dataset onto the match; 57 is zero-based.
    QCOMPARE(w->itemDataset()->currentRow(), 57);
    const int nameColumn = w->itemDataset()->columnIndex("Chemical");
    const QRect cell = list->visualRect(list->model()->index(57, nameColumn));
    // With 60 items the list needs scrolling, so the row 57 cell lies in the viewport only if the
    // search scrolled to it.
    QVERIFY2(list->viewport()->rect().contains(cell), "the found item is scrolled into view");
}

void TestWindowExpectations::saveSelectsTheSavedRow()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    f_->addChemical(2, "Toluene");
    addRow(1, 1, 5, "Days", ref);
    addRow(2, 2, 1, "Days", ref);
    addRow(3, 2, 2, "Days", ref);
    addRow(4, 2, 3, "Days", ref);
    auto* w = open();
    // Searching selects Toluene, whose rows are IDs 2, 3 and 4 with values 1, 2 and 3.
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Tol");
    auto* grid = child<DataGrid>(w, "DBGValue1");
    // Row 2 is ID 4; after Save re-reads the rows, the dataset must still be on ID 4 and the
    // grid's current row must match it.
    w->valueDataset()->moveTo(2);
    click(w, "btnEdit");
    child<QLineEdit>(w, "DBEValue")->setText(QLocale().toString(30));
    click(w, "btnApply");
    QCOMPARE(f_->notices(), QStringList());
    QCOMPARE(w->valueDataset()->value("HalfLifeID").toInt(), 4);
    QCOMPARE(grid->currentIndex().row(), w->valueDataset()->currentRow());
}

void TestWindowExpectations::failingAverageAfterSaveShowsOneBox()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    f_->addChemical(2, "Toluene");
    // Benzene's only value is negative, so its geometric mean also fails.
    addRow(1, 1, -2, "Days", ref); // its geometric mean fails too
    addRow(2, 2, 3, "Days", ref);
    auto* w = open();
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Tol");
    // Index 1 is the geometric mean, which needs positive values; Toluene's 3 passes, so no notice
    // so far.
    child<QComboBox>(w, "cboAverage")->setCurrentIndex(1); // geometric: needs positive values
    QCOMPARE(f_->notices(), QStringList());
    click(w, "btnEdit");
    // Saving -1 makes Toluene's geometric mean fail as well.
    child<QLineEdit>(w, "DBEValue")->setText(QLocale().toString(-1));
    click(w, "btnApply");
    // Save re-reads the list and moves through Benzene on its way back: still one failure, one box.
    QCOMPARE(f_->prompter.texts(Kind::Error).size(), 1);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM HalfLife WHERE BestEstimateParameterValue = -1"), 1);
    // The failing average does not block the save: the row is stored and the window is back to
    // browsing, on ID 2.
    QCOMPARE(w->editState(), TfrmParameterBase::EditState::Browse);
    QCOMPARE(w->valueDataset()->value("HalfLifeID").toInt(), 2);
}

void TestWindowExpectations::newItemWithoutDatabaseOpensNoDialog()
{
    // Closes the database and points it at a file beside the layout file that does not exist, so
    // opening the window must report an error.
    f_->db().close();
    f_->db().setPath(f_->context().layout.path() + QStringLiteral(".missing.sqlite"));
    auto* w = open();
    QVERIFY(!f_->prompter.texts(Kind::Error).isEmpty());
    // Clears that error so the check below sees only what the New button brings.
    f_->prompter.clear();
    click(w, "btnNew");
    QCOMPARE(f_->prompter.texts(Kind::Modal), QStringList());
}

void TestWindowExpectations::keysSaveCancelDeleteAndSearch()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    addRow(1, 1, 1, "Days", ref);
    addRow(2, 1, 2, "Days", ref);
    auto* w = open();
    activate();
    auto* value = child<QLineEdit>(w, "DBEValue");

    // Ctrl+S saves the pending row.
    click(w, "btnEdit");
    value->setText(QLocale().toString(7));
    // Ctrl+S is sent to the value box itself, so the shortcut must work while an edit box has
    // focus.
    QTest::keyClick(value, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w->editState(), TfrmParameterBase::EditState::Browse);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM HalfLife WHERE BestEstimateParameterValue = 7"), 1);

    // Esc cancels it.
    click(w, "btnEdit");
    value->setText(QLocale().toString(9));
    QTest::keyClick(value, Qt::Key_Escape);
    QCOMPARE(w->editState(), TfrmParameterBase::EditState::Browse);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM HalfLife WHERE BestEstimateParameterValue = 9"), 0);

    // Del in the value grid asks, and deletes on Yes only.
    auto* grid = child<DataGrid>(w, "DBGValue1");
    grid->setFocus();
    // Each Delete takes one queued answer: No first, so both rows remain, then Yes, which removes
    // one.
    f_->prompter.confirmAnswers.enqueue(false);
    QTest::keyClick(grid, Qt::Key_Delete);
    // One confirm prompt so far; the second Delete adds its own.
    QCOMPARE(f_->prompter.texts(Kind::Confirm), QStringList{"Confirm delete?"});
    QCOMPARE(f_->count("SELECT COUNT(*) FROM HalfLife"), 2);
    f_->prompter.confirmAnswers.enqueue(true);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM HalfLife"), 1);

    // Ctrl+F goes to the search box.
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(child<QLineEdit>(w, "edtSearch")->hasFocus());
}

void TestWindowExpectations::copyGivesRowsWithHeadingsAndAverageWithUnit()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    // 2 Years and 6 Month, two different units, so the average has to convert them.
    addRow(1, 1, 2, "Years", ref);
    addRow(2, 1, 6, "Month", ref);
    auto* w = open();
    activate();
    auto* grid = child<DataGrid>(w, "DBGValue1");
    // Row 1 is the 6 Month row; Ctrl+C copies only the current row, under the headings.
    w->valueDataset()->moveTo(1);
    grid->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("Value\tUnit\tReference\tKind\tQualifier\tOrigin\tCondition\n"
                     "6\tMonth\tSmith 1990\t\t\t\t\n"));

    auto* average = child<QLineEdit>(w, "edtAverage");
    // 455 matches (2 × 365 + 6 × 30) / 2: both rows converted to days and averaged.
    QCOMPARE(average->text().trimmed(), QLocale().toString(455.0, 'f', 5));
    average->setFocus();
    QTest::keyClick(average, Qt::Key_C, Qt::ControlModifier);
    // Copying the average appends its unit, Days, after the locale-formatted number.
    QCOMPARE(QApplication::clipboard()->text(), QLocale().toString(455.0, 'f', 5) + " Days");
}

// Ctrl+click, Shift+arrow and Ctrl+A select several rows, and Ctrl+C copies them all with the
// headings; the dataset stays on the row the pointer or the keys went to.
void TestWindowExpectations::gridSelectsSeveralRowsToCopy_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<int>("current");
    // The value fields come after the window's own columns, empty here.
    const QString head = "Value\tUnit\tReference\tKind\tQualifier\tOrigin\tCondition\n";
    const QString years = "2\tYears\tSmith 1990\t\t\t\t\n";
    const QString months = "6\tMonth\tSmith 1990\t\t\t\t\n";
    const QString days = "10\tDays\tSmith 1990\t\t\t\t\n";
    // Rows stay in insertion order: 2 Years, 6 Month, 10 Days. Ctrl+click adds row 2 and moves
    // there; Shift+Down spans rows 0 and 1 and lands on 1; Ctrl+A selects all and stays on 0.
    QTest::newRow("ctrl+click") << "ctrl+click" << head + years + days << 2;
    QTest::newRow("shift+down") << "shift+down" << head + years + months << 1;
    QTest::newRow("ctrl+a") << "ctrl+a" << head + years + months + days << 0;
}

void TestWindowExpectations::gridSelectsSeveralRowsToCopy()
{
    QFETCH(QString, how);
    QFETCH(QString, copied);
    QFETCH(int, current);
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    addRow(1, 1, 2, "Years", ref);
    addRow(2, 1, 6, "Month", ref);
    addRow(3, 1, 10, "Days", ref);
    auto* w = open();
    activate();
    auto* grid = child<DataGrid>(w, "DBGValue1");
    const int column = w->valueDataset()->columnIndex("BestEstimateParameterValue");
    // Centre of the value cell in a row, so each click lands inside that row.
    const auto cell = [&](int row) { return grid->visualRect(grid->model()->index(row, column)).center(); };
    grid->setFocus();
    // A plain click first, so every case starts from row 0 alone, current and selected.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell(0));
    QCOMPARE(w->valueDataset()->currentRow(), 0);
    if (how == "ctrl+click")
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(2));
    else if (how == "shift+down")
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    else
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w->valueDataset()->currentRow(), current);
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

// A unit such as "U.S.gal/day/ft2" and a standard type such as "WHO guideline" show whole; the
// reference column keeps a readable width.
void TestWindowExpectations::gridColumnsShowUnitsAndTypesWhole()
{
    const int soilRef = f_->addReference("Freeze and Cherry 1979", "SP");
    const int waterRef = f_->addReference("WHO 2017", "DW");
    f_->addMaterial(1, "Sand");
    f_->addChemical(1, "Benzene");
    f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, "
             "Unit) VALUES (1, 1, ?, 'HC', 5, 'U.S.gal/day/ft2')",
             {soilRef});
    f_->exec("INSERT INTO DrinkingWaterStandard (DrinkingWaterStandardID, ChemicalID, ReferenceID, "
             "MaximumContaminantLevelStandard, MaximumContaminantLevelUnit, "
             "MaximumContaminantLevelStandardType) VALUES (1, 1, ?, 0.01, 'mg/L', 'WHO guideline')",
             {waterRef});
    // The lambda deletes each window itself; these windows are not kept in window_, so cleanup
    // does not touch them.
    const auto check = [](TfrmParameterBase* w, const QString& field) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* grid = child<DataGrid>(w, "DBGValue1");
        const int column = w->valueDataset()->columnIndex(field);
        const int reference = w->valueDataset()->columnIndex("Reference");
        QVERIFY(column >= 0 && reference >= 0);
        QCOMPARE(grid->model()->rowCount(), 1);
        // An empty clipped text means the cell shows its whole text; a failure names the field.
        QVERIFY2(grid->clippedCellText(grid->model()->index(0, column)).isEmpty(), qPrintable(field));
        QVERIFY(grid->columnWidth(column) <= 170);
        // The reference keeps a readable width and the window's own columns need no scrolling;
        // the value fields after them are scrolled to.
        QVERIFY(grid->columnWidth(reference) >= 150);
        // A horizontal scroll of 0 with the reference column ending inside the viewport means
        // every column up to Reference is visible without scrolling.
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        QVERIFY(grid->columnViewportPosition(reference) + grid->columnWidth(reference) <=
                grid->viewport()->width());
        delete w;
    };
    check(new TfrmSoilParameter(f_->context()), "Unit");
    check(new TfrmDrinkingWaterStandard(f_->context()), "MaximumContaminantLevelStandardType");
}

void TestWindowExpectations::memosShowWholeLines()
{
    auto* w = open();
    for (const char* name : {"DBMComments", "DBMReference"}) {
        auto* memo = child<QPlainTextEdit>(w, name);
        // Four short lines, so the memo holds more lines than it shows.
        memo->setPlainText("first\nsecond\nthird\nfourth");
        const int visible = memo->viewport()->height();
        const QRect second = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(1)));
        const QRect third = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(2)));
        // Two whole lines, and nothing of the third.
        QVERIFY2(second.bottom() < visible && third.top() >= visible - 1,
                 qPrintable(QStringLiteral("%1: %2 px shown, second line %3-%4, third from %5")
                                .arg(name)
                                .arg(visible)
                                .arg(second.top())
                                .arg(second.bottom())
                                .arg(third.top())));
    }
}

void TestWindowExpectations::leftOutLineDoesNotMoveTheLayout()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    f_->addChemical(2, "Toluene");
    addRow(1, 1, 2, "Days", ref);
    addRow(2, 2, 3, "Days", ref);
    // Toluene's second row has the unlisted unit "Fortnights"; Benzene, shown first, has none.
    addRow(3, 2, 3, "Fortnights", ref);
    auto* w = open();
    auto* grid = child<DataGrid>(w, "DBGValue1");
    // Geometry taken while no left-out line is shown.
    const QRect before = grid->geometry();
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Tol");
    QVERIFY(child<QLabel>(w, "lblLeftOut")->isVisible());
    // Lets pending layout requests run, so a layout change caused by the label would show in the
    // comparison.
    QCoreApplication::processEvents();
    QCOMPARE(grid->geometry(), before);
}

void TestWindowExpectations::sortedColumnShowsArrow()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    f_->addChemical(1, "Benzene");
    addRow(1, 1, 2, "Days", ref);
    addRow(2, 1, 1, "Days", ref);
    auto* w = open();
    auto* grid = child<DataGrid>(w, "DBGValue1");
    QHeaderView* header = grid->horizontalHeader();
    const int logical = w->valueDataset()->columnIndex("BestEstimateUnit");
    // Five pixels into the unit column's header, at half its height; sectionViewportPosition takes
    // the logical index.
    const QPoint at(header->sectionViewportPosition(logical) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), logical);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // A second click on the same header flips the order to descending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(header->sortIndicatorSection(), logical);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestWindowExpectations::longItemNameHasToolTip()
{
    const int ref = f_->addReference("Smith 1990", "HL");
    const QString longName = "1,2-Dibromo-3-chloropropane and its technical-grade mixtures with isomers";
    f_->addChemical(1, longName);
    f_->addChemical(2, "Benzene");
    addRow(1, 1, 2, "Days", ref);
    addRow(2, 2, 2, "Days", ref);
    auto* w = open();
    auto* list = child<DataGrid>(w, "DBGMaterial");
    const int nameColumn = w->itemDataset()->columnIndex("Chemical");
    // Row 0 is the long name, since "1,2-" sorts before "Benzene"; a clipped cell returns its
    // whole text, and one that fits returns an empty string.
    QCOMPARE(list->clippedCellText(list->model()->index(0, nameColumn)), longName);
    QCOMPARE(list->clippedCellText(list->model()->index(1, nameColumn)), QString());
}

// Creates the application and runs every private slot; the .moc include below is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWindowExpectations)
#include "tst_windowexpectations.moc"
