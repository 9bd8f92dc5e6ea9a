// The Half-Life, Drinking Water Standard and Dispersivity windows driven through their controls
// and the prompt seam, each on its own database copied from the empty template.
#include "ScriptedPrompter.h"
#include "WindowFixture.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uReference.h"
#include "windows/catalogues/uSelect.h"
#include "windows/parameters/ValueSelection.h"
#include "windows/parameters/uDispersivity.h"
#include "windows/parameters/uDrinkingWaterStandard.h"
#include "windows/parameters/uHalfLife.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

using namespace strativa;
using strativa::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;
using strativa::test::child;
using strativa::test::click;

namespace {

// Each common test runs once for each of these windows through the rows that windows() adds.
enum class Window { HalfLife, DrinkingWater, Dispersivity };

// What differs between the windows as far as these tests go.
struct WindowCase {
    // The table holding the value rows; rowId is its id column, filled through NextId in addRow.
    QString table;
    QString rowId;
    QString itemTable;   // CHEMICAL / MATERIAL
    QString itemCode;    // Cod_Chemical / Cod_Material
    QString itemColumn;  // column of the row holding the item id
    QString valueColumn; // the number the first grid column shows
    QString unitColumn;
    // The reference type given to addReference and expected as the picker's ReferenceType.
    QString referenceType;
    QString valueEdit; // the box the first number is typed in
    QString unitCombo;
    QString deleteItemButton;
    // The information text when Add is pressed while the search box is empty and no item is
    // chosen.
    QString selectFirst;
    // The information text when Add is pressed after text was typed but the list holds no item, as
    // emptyTableShowsEmptyListsAndAddMessages checks.
    QString noItem;
    // The value column's heading; a heading click may add a trailing blank to it, as
    // headingClickTogglesSortOnThatHeadingOnly checks.
    QString firstHeading;
    QString unit; // a unit of the window
};

// The brace lists fill WindowCase's fields in declaration order. A new field must be added at the
// same position in all three returns, or every later value shifts.
WindowCase caseOf(Window w)
{
    switch (w) {
    case Window::HalfLife:
        return {"HalfLife",
                "HalfLifeID",
                "CHEMICAL",
                "Cod_Chemical",
                "ChemicalId",
                "BestEstimateParameterValue",
                "BestEstimateUnit",
                "HL",
                "DBEValue",
                "DBCUnit",
                "btnDeleteChemical",
                "Please select a chemical first.",
                "No contaminant was found. Please add a chemical first.",
                "Value",
                "Days"};
    case Window::DrinkingWater:
        return {"DrinkingWaterStandard",
                "DrinkingWaterStandardID",
                "CHEMICAL",
                "Cod_Chemical",
                "ChemicalID",
                "MaximumContaminantLevelStandard",
                "MaximumContaminantLevelUnit",
                "DW",
                "DBEValue",
                "DBCUnit",
                "btnDeleteChemical",
                "Please select a chemical first.",
                "No contaminant was found. Please add a chemical first.",
                "Value",
                "mg/L"};
    case Window::Dispersivity:
        return {"Dispersity",
                "DispersityID",
                "MATERIAL",
                "Cod_Material",
                "MaterialId",
                "DispersityBestEstimate",
                "DispersityBestEstimateUnit",
                "DI",
                "DBEValueDispersivity",
                "cboUnitDisp",
                "btnDeleteMat",
                "Please select a material first.",
                "No material was found. Please add a material first.",
                "Dispersivity",
                "m"};
    }
    // Reached only for a value outside the three enumerators; it gives a case with every text
    // empty.
    return {};
}

QString compareText(double actual, double expected)
{
    // Seventeen significant digits make any two different doubles print differently in a failure
    // message.
    return QStringLiteral("actual %1, expected %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17);
}

} // namespace

class TestParameterWindows final : public QObject {
    Q_OBJECT

private slots:
    // A fresh fixture per test function and data row, so no rows, prompts or layout keys carry
    // over.
    void init();
    void cleanup();

    void emptyTableShowsEmptyListsAndAddMessages_data() { windows(); }
    void emptyTableShowsEmptyListsAndAddMessages();
    void searchMovesToFirstPrefixAndIgnoresNoMatch_data() { windows(); }
    void searchMovesToFirstPrefixAndIgnoresNoMatch();
    void deletingOnlyRowRemovesItem_data() { windows(); }
    void deletingOnlyRowRemovesItem();
    void deleteItemRemovesAllItsRowsOnly_data() { windows(); }
    void deleteItemRemovesAllItsRowsOnly();
    void headingClickTogglesSortOnThatHeadingOnly_data() { windows(); }
    void headingClickTogglesSortOnThatHeadingOnly();
    void closingDuringEditAsksFirst_data() { windows(); }
    void closingDuringEditAsksFirst();
    void editStateLocksItemList_data() { windows(); }
    void editStateLocksItemList();
    void pickerClosedWithoutSelectKeepsReference_data() { windows(); }
    void pickerClosedWithoutSelectKeepsReference();
    void newItemThenCancelLeavesListAsItWas_data() { windows(); }
    void newItemThenCancelLeavesListAsItWas();
    void notANumberIsRefusedBeforeStoring_data() { windows(); }
    void notANumberIsRefusedBeforeStoring();
    void editedRowIsStored_data() { windows(); }
    void editedRowIsStored();
    void commentFollowsTheRowAndEditsFromItsStart_data() { windows(); }
    void commentFollowsTheRowAndEditsFromItsStart();
    void reloadWaitsForPendingRowAndKeepsPlace_data() { windows(); }
    void reloadWaitsForPendingRowAndKeepsPlace();
    void layoutIsRestoredAndSaved_data() { windows(); }
    void layoutIsRestoredAndSaved();

    void insideMdiAreaShowsAverageAndKeepsPlace();
    void halfLifeAverages_data();
    void halfLifeAverages();
    void halfLifeConversion_data();
    void halfLifeConversion();
    void averageSaysHowManyRowsWereLeftOut();
    void halfLifeSaveChecksInOrder();
    void drinkingWaterAverageHasSixDecimals();
    void drinkingWaterAddKeepsAverage();
    void dispersivityFieldChoosers();
    void valueSelectionFollowsTheAverageBox();
    void dispersivityConversion_data();
    void dispersivityConversion();
    void dispersivitySaveChecksInOrder_data();
    void dispersivitySaveChecksInOrder();
    void resultsBeyondTheRangeAreMessagesNotInf();

private:
    // The shared body of the _data functions: one column and one row per window, so each common
    // test runs three times under the window's name.
    static void windows();
    // Creates and shows the window for w and stores it in window_. Rows inserted after this show
    // only after reloadItemList, as reloadWaitsForPendingRowAndKeepsPlace shows.
    TfrmParameterBase* open(Window w);
    void addItem(const WindowCase& c, int id, const QString& name);
    int addReference(const QString& text, const QString& type);
    // Inserts one value row for an item at the next free id. For Dispersivity it also fills a
    // distance and its unit.
    void addRow(const WindowCase& c, int itemId, double value, const QString& unit, int referenceId,
                const QString& comment = {});
    // The names in the window's item list, in list order.
    QStringList itemNames(TfrmParameterBase* w) const;
    QList<double> gridValues(TfrmParameterBase* w, const QString& column) const;
    // Clicks the header of the value grid over the given dataset field, as a user would.
    void clickHeading(TfrmParameterBase* w, const QString& field);
    // Runs the SQL through the fixture and returns the integer it yields; the tests use it for
    // counts and, once, to read a single id.
    int count(const QString& sql) { return f_->count(sql); }

    std::unique_ptr<strativa::test::WindowFixture> f_;
    // A QPointer so cleanup can delete the window without touching one already destroyed.
    QPointer<TfrmParameterBase> window_;
};

void TestParameterWindows::init()
{
    f_ = std::make_unique<strativa::test::WindowFixture>();
}

void TestParameterWindows::cleanup()
{
    // The window is deleted before the fixture it was given a context from.
    delete window_.data();
    f_.reset();
}

void TestParameterWindows::windows()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("Half-Life") << Window::HalfLife;
    QTest::newRow("Drinking Water Standard") << Window::DrinkingWater;
    QTest::newRow("Dispersivity") << Window::Dispersivity;
}

TfrmParameterBase* TestParameterWindows::open(Window w)
{
    switch (w) {
    case Window::HalfLife:
        window_ = new TfrmHalfLife(f_->context());
        break;
    case Window::DrinkingWater:
        window_ = new TfrmDrinkingWaterStandard(f_->context());
        break;
    case Window::Dispersivity:
        window_ = new TfrmDispersivity(f_->context());
        break;
    }
    window_->show();
    return window_;
}

void TestParameterWindows::addItem(const WindowCase& c, int id, const QString& name)
{
    // The name column is Chemical for CHEMICAL and Material for MATERIAL, so one insert serves
    // both catalogues.
    ExecuteSql(f_->db(),
               QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                   .arg(c.itemTable, c.itemCode, c.itemTable == "CHEMICAL" ? "Chemical" : "Material"),
               {id, name});
}

int TestParameterWindows::addReference(const QString& text, const QString& type)
{
    return f_->addReference(text, type);
}

void TestParameterWindows::addRow(const WindowCase& c, int itemId, double value, const QString& unit,
                                  int referenceId, const QString& comment)
{
    const int rowId = NextId(f_->db(), c.rowId, c.table);
    // Dispersity rows also carry a distance and its unit, so they get their own insert. Every
    // other table shares the generic insert built from the case's column names.
    if (c.table == "Dispersity") {
        // The distance is ten times the dispersivity, in the same unit.
        ExecuteSql(f_->db(),
                   "INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID, DispersityBestEstimate, "
                   "DispersityBestEstimateUnit, DistanceBestEstimate, DistanceBestEstimateUnit, Comments) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {rowId, itemId, referenceId, value, unit, value * 10, unit, comment});
        return;
    }
    // The generic insert fills the id, item, reference, value, unit and comment columns named in
    // the case.
    ExecuteSql(
        f_->db(),
        QStringLiteral("INSERT INTO %1 (%2, %3, ReferenceID, %4, %5, Comments) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(c.table, c.rowId, c.itemColumn, c.valueColumn, c.unitColumn),
        {rowId, itemId, referenceId, value, unit, comment});
}

QStringList TestParameterWindows::itemNames(TfrmParameterBase* w) const
{
    QStringList names;
    Dataset* items = w->itemDataset();
    // The second column of the item dataset holds the name the list shows; its index is looked up
    // through that column's name.
    const int column = items->columnIndex(items->columns().at(1).name);
    for (int r = 0; r < items->rowCount(); ++r)
        names << items->valueAt(r, column).toString();
    return names;
}

QList<double> TestParameterWindows::gridValues(TfrmParameterBase* w, const QString& column) const
{
    QList<double> values;
    Dataset* rows = w->valueDataset();
    // column is a dataset field name. The Dispersivity grid shows its value as DispValue rather
    // than the table column, which is why callers map that name.
    const int c = rows->columnIndex(column);
    for (int r = 0; r < rows->rowCount(); ++r)
        values << rows->valueAt(r, c).toDouble();
    return values;
}

void TestParameterWindows::clickHeading(TfrmParameterBase* w, const QString& field)
{
    auto* grid = child<DataGrid>(w, "DBGValue1");
    QHeaderView* header = grid->horizontalHeader();
    const int logical = w->valueDataset()->columnIndex(field);
    // A failing QVERIFY here returns from this helper only; the failure is still recorded for the
    // calling test. It guards against clicking an unknown or hidden column.
    QVERIFY(logical >= 0 && !header->isSectionHidden(logical));
    // x is the section's left edge in the viewport plus half its width, and y is the header's
    // middle, so the click lands on the intended heading.
    const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// --- common behaviour, for each window ---

void TestParameterWindows::emptyTableShowsEmptyListsAndAddMessages()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    auto* w = open(window);
    // With no value rows, the item list, the grid and the average are all empty.
    QVERIFY(w->itemDataset()->isEmpty());
    QCOMPARE(child<DataGrid>(w, "DBGValue1")->model()->rowCount(), 0);
    QCOMPARE(child<QLineEdit>(w, "edtAverage")->text(), QString());

    // With the search box empty, Add only asks for an item to be chosen and does not start an
    // edit.
    click(w, "btnAdd");
    QCOMPARE(f_->prompter.texts(Kind::Information), QStringList{c.selectFirst});
    // After typing "x" the list is still empty, so the next Add gives the no-item message,
    // recorded after the first one.
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "x");
    click(w, "btnAdd");
    QCOMPARE(f_->prompter.texts(Kind::Information), (QStringList{c.selectFirst, c.noItem}));
    // Neither Add press leaves the window in Edit.
    QCOMPARE(w->editState(), TfrmParameterBase::EditState::Browse);
}

void TestParameterWindows::searchMovesToFirstPrefixAndIgnoresNoMatch()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Toluene");
    addItem(c, 2, "Benzene");
    addItem(c, 3, "Benzol");
    // Values 3, 1, 2 and 4: Toluene gets one row, Benzene one, and Benzol two.
    addRow(c, 1, 3, c.unit, ref);
    addRow(c, 2, 1, c.unit, ref);
    addRow(c, 3, 2, c.unit, ref);
    addRow(c, 3, 4, c.unit, ref);
    auto* w = open(window);
    // The list is ordered by name, not by id: Benzene, Benzol, Toluene.
    QCOMPARE(itemNames(w), (QStringList{"Benzene", "Benzol", "Toluene"}));

    auto* search = child<QLineEdit>(w, "edtSearch");
    // The prefixes "b" to "benz" stop on Benzene; "benzo" then matches only Benzol, row 1, whose
    // two rows fill the grid. Case is ignored.
    QTest::keyClicks(search, "benzo");
    QCOMPARE(w->itemDataset()->currentRow(), 1);
    QCOMPARE(w->valueDataset()->rowCount(), 2);
    // "benzoxx" matches nothing, and the list stays on Benzol instead of moving or clearing.
    QTest::keyClicks(search, "xx");
    QCOMPARE(w->itemDataset()->currentRow(), 1);
    QCOMPARE(w->valueDataset()->rowCount(), 2);
    search->clear();
    // After clearing, "T" moves to Toluene, row 2, whose one row holds 3.
    QTest::keyClicks(search, "T");
    QCOMPARE(w->itemDataset()->currentRow(), 2);
    // The Dispersivity grid names its value column DispValue.
    QCOMPARE(gridValues(w, c.valueColumn == "DispersityBestEstimate" ? "DispValue" : c.valueColumn),
             QList<double>{3});
}

void TestParameterWindows::deletingOnlyRowRemovesItem()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addItem(c, 2, "Beta");
    addRow(c, 1, 1, c.unit, ref);
    addRow(c, 2, 2, c.unit, ref);
    addRow(c, 2, 3, c.unit, ref);
    auto* w = open(window);
    // Alpha has a single row, so deleting it leaves Alpha with none.
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Alpha");

    // The queued answer declines the next confirm, so the first Delete keeps all three rows.
    f_->prompter.confirmAnswers.enqueue(false);
    click(w, "btnDelete");
    QCOMPARE(count("SELECT COUNT(*) FROM " + c.table), 3);

    // Accepted this time: Alpha's last row goes. With no rows left, Alpha leaves the list, the
    // search box is emptied, and the list stands on Beta with its two rows.
    f_->prompter.confirmAnswers.enqueue(true);
    click(w, "btnDelete");
    QCOMPARE(f_->prompter.texts(Kind::Confirm), (QStringList{"Confirm delete?", "Confirm delete?"}));
    QCOMPARE(count("SELECT COUNT(*) FROM " + c.table), 2);
    QCOMPARE(itemNames(w), QStringList{"Beta"});
    QCOMPARE(child<QLineEdit>(w, "edtSearch")->text(), QString());
    QCOMPARE(w->valueDataset()->rowCount(), 2);
    // Removing an item's last row raises no error prompt.
    QCOMPARE(f_->prompter.texts(Kind::Error), QStringList());
}

void TestParameterWindows::deleteItemRemovesAllItsRowsOnly()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addItem(c, 2, "Beta");
    addRow(c, 1, 1, c.unit, ref);
    addRow(c, 1, 5, c.unit, ref);
    addRow(c, 2, 2, c.unit, ref);
    auto* w = open(window);
    // Opened without a search, the list stands on its first item, Alpha. This is the item the item
    // delete button acts on.
    QCOMPARE(w->itemDataset()->currentRow(), 0);

    f_->prompter.confirmAnswers.enqueue(true);
    click(w, c.deleteItemButton);
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             QStringList{"Do you want to delete 'Alpha' and all it associated informations?"});
    QCOMPARE(itemNames(w), QStringList{"Beta"});
    // Both of Alpha's rows are gone, while Beta's one row remains.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1").arg(c.table, c.itemColumn)), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 2").arg(c.table, c.itemColumn)), 1);
    // The item stays in its catalogue.
    QCOMPARE(count("SELECT COUNT(*) FROM " + c.itemTable), 2);
    // The grid now shows Beta's single row.
    QCOMPARE(w->valueDataset()->rowCount(), 1);
}

void TestParameterWindows::headingClickTogglesSortOnThatHeadingOnly()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addItem(c, 2, "Beta");
    // Alpha's rows are stored as 2, 1, 3; Beta's 9 must never appear in Alpha's grid.
    addRow(c, 1, 2, c.unit, ref);
    addRow(c, 1, 1, c.unit, ref);
    addRow(c, 1, 3, c.unit, ref);
    addRow(c, 2, 9, c.unit, ref);
    auto* w = open(window);
    const QString field = window == Window::Dispersivity ? "DispValue" : c.valueColumn;
    Dataset* rows = w->valueDataset();
    const QString unitField = window == Window::Dispersivity ? "DispUnit" : c.unitColumn;

    // The first click sorts ascending to 1, 2, 3 and gives the heading a trailing blank. The
    // second sorts descending and shows the bare heading. The third is ascending again.
    clickHeading(w, field);
    QCOMPARE(gridValues(w, field), (QList<double>{1, 2, 3}));
    QCOMPARE(rows->label(field), c.firstHeading + " ");
    clickHeading(w, field);
    QCOMPARE(gridValues(w, field), (QList<double>{3, 2, 1}));
    QCOMPARE(rows->label(field), c.firstHeading);
    clickHeading(w, field);
    QCOMPARE(gridValues(w, field), (QList<double>{1, 2, 3}));
    QCOMPARE(rows->label(field), c.firstHeading + " ");
    // The unit and Reference headings keep their plain text while the value column is sorted.
    QCOMPARE(rows->label(unitField),
             window == Window::Dispersivity ? QString("Unit Disp.") : QString("Unit"));
    QCOMPARE(rows->label("Reference"), QString("Reference"));

    // Another item and back: unsorted again, the heading keeps its blank.
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "B");
    child<QLineEdit>(w, "edtSearch")->clear();
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "A");
    // Going to Beta and back reloads Alpha's rows in stored order 2, 1, 3, yet the value heading
    // keeps its trailing blank.
    QCOMPARE(gridValues(w, field), (QList<double>{2, 1, 3}));
    QCOMPARE(rows->label(field), c.firstHeading + " ");
}

void TestParameterWindows::closingDuringEditAsksFirst()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addRow(c, 1, 1, c.unit, ref);
    auto* w = open(window);
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Al");
    // Add on a chosen item puts the window in Edit with a new pending row.
    click(w, "btnAdd");
    QCOMPARE(w->editState(), TfrmParameterBase::EditState::Edit);
    QTest::keyClicks(child<QLineEdit>(w, c.valueEdit), "7");

    // Declined: close() returns false, the window survives, and the typed 7 stays pending in the
    // value box.
    f_->prompter.confirmAnswers.enqueue(false);
    QVERIFY(!w->close());
    QVERIFY(window_);
    QVERIFY(w->valueDataset()->isEditing());
    QCOMPARE(child<QLineEdit>(w, c.valueEdit)->text(), QString("7"));

    // Accepted: the window closes and the pending row is dropped, so the table keeps its one row.
    // The same question was asked both times.
    f_->prompter.confirmAnswers.enqueue(true);
    QVERIFY(w->close());
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             (QStringList{"Are you sure you want to cancel the operation?",
                          "Are you sure you want to cancel the operation?"}));
    QCOMPARE(count("SELECT COUNT(*) FROM " + c.table), 1);
    // The window wrote its place on closing.
    QVERIFY(f_->layout().readKey(window_->table().layoutSection, "WIDTH_DEFAUT") != QString());
}

void TestParameterWindows::editStateLocksItemList()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addRow(c, 1, 1, c.unit, ref);
    auto* w = open(window);
    // Controls enabled in Browse and disabled in Edit. The names are the same in all three windows
    // except the item delete button.
    const QStringList locked{"edtSearch", "DBGMaterial", "btnAdd",          "btnEdit",
                             "btnDelete", "btnNew",      c.deleteItemButton};
    for (const QString& name : locked)
        QVERIFY2(child<QWidget>(w, name)->isEnabled(), qPrintable(name));
    // In Browse, Apply, the reference button and the value box are disabled.
    QVERIFY(!child<QWidget>(w, "btnApply")->isEnabled());
    QVERIFY(!child<QWidget>(w, "btnReference")->isEnabled());
    QVERIFY(!child<QWidget>(w, c.valueEdit)->isEnabled());

    // Edit turns every locked control off and enables Apply, Cancel, the reference button and the
    // value box.
    click(w, "btnEdit");
    for (const QString& name : locked)
        QVERIFY2(!child<QWidget>(w, name)->isEnabled(), qPrintable(name));
    QVERIFY(child<QWidget>(w, "btnApply")->isEnabled());
    QVERIFY(child<QWidget>(w, "btnCancel")->isEnabled());
    QVERIFY(child<QWidget>(w, "btnReference")->isEnabled());
    QVERIFY(child<QWidget>(w, c.valueEdit)->isEnabled());

    // Cancel returns to Browse: the search box is enabled again and no edit is pending.
    click(w, "btnCancel");
    QVERIFY(child<QWidget>(w, "edtSearch")->isEnabled());
    QVERIFY(!w->valueDataset()->isEditing());
}

void TestParameterWindows::pickerClosedWithoutSelectKeepsReference()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    const int other = addReference("Jones 2001", c.referenceType);
    addItem(c, 1, "Alpha");
    addRow(c, 1, 1, c.unit, ref);
    auto* w = open(window);
    // A pick left over from an earlier opening of the list.
    PickedReferenceText = "Jones 2001";
    PickedReferenceId = other;

    click(w, "btnEdit");
    // The handler takes the place of the modal reference picker. It checks that the picker opens
    // on the window's reference type, positioned at the row's own reference Smith 1990, and then
    // rejects it.
    f_->prompter.modalHandlers.enqueue([&](QDialog* d) {
        auto* picker = qobject_cast<TfrmReference*>(d);
        // QVERIFY and QCOMPARE return without a value on failure, which would not compile in a
        // handler returning int. They therefore sit in an inner lambda; a failure ends only that
        // lambda, and the handler still returns Rejected.
        [&] {
            QVERIFY(picker);
            QCOMPARE(picker->ReferenceType, c.referenceType);
            QCOMPARE(picker->LocateReference, QString("Smith 1990"));
        }();
        return int(QDialog::Rejected);
    });
    click(w, "btnReference");
    // After the picker is rejected, Memo1 stays hidden and the leftover pick is not taken.
    QVERIFY(child<QPlainTextEdit>(w, "Memo1")->isHidden());
    // Apply with the row's own reference passes every check without a warning and ends the edit.
    click(w, "btnApply");
    QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList());
    QVERIFY(!w->valueDataset()->isEditing());
    // The table holds one row, so the query yields its ReferenceID. It must still be the first
    // reference, not the leftover pick of Jones 2001.
    QCOMPARE(count(QStringLiteral("SELECT ReferenceID FROM %1").arg(c.table)), ref);
}

void TestParameterWindows::newItemThenCancelLeavesListAsItWas()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addItem(c, 2, "Gamma");
    addRow(c, 1, 1, c.unit, ref);
    auto* w = open(window);

    // The handler stands in for the select dialog and rejects any other dialog. It checks the
    // dialog is set for this table and item kind with no condition, shows it, picks Gamma and
    // presses OK, then returns the dialog's own result.
    f_->prompter.modalHandlers.enqueue([&](QDialog* d) {
        auto* select = qobject_cast<TfrmSelect*>(d);
        if (!select)
            return int(QDialog::Rejected);
        // This is an inner lambda for the same reason as in
        // pickerClosedWithoutSelectKeepsReference: the checks cannot return from an int handler.
        [&] {
            QCOMPARE(select->ItemTable, c.table);
            QCOMPARE(select->ItemKind, c.itemTable == "CHEMICAL" ? QString("Chemical") : QString("Material"));
            QCOMPARE(select->ItemCondition, QString());
        }();
        d->show();
        select->cboChemical->setCurrentIndex(select->cboChemical->findText("Gamma"));
        QTest::mouseClick(select->btnOk, Qt::LeftButton);
        return d->result();
    });
    // Gamma has no rows and so is not in the list. New on it enters Edit in mode New, puts Gamma
    // in the search box, and shows one pending row for item 2.
    click(w, "btnNew");
    QCOMPARE(w->EditMode(), QString("New"));
    QCOMPARE(w->editState(), TfrmParameterBase::EditState::Edit);
    QCOMPARE(child<QLineEdit>(w, "edtSearch")->text(), QString("Gamma"));
    QCOMPARE(w->valueDataset()->rowCount(), 1);
    QCOMPARE(w->valueDataset()->value(c.itemColumn).toInt(), 2);

    // Cancel drops the pending row and Gamma with it. The list is back to Alpha alone, the search
    // box is empty, and nothing was stored.
    click(w, "btnCancel");
    QCOMPARE(itemNames(w), QStringList{"Alpha"});
    QCOMPARE(child<QLineEdit>(w, "edtSearch")->text(), QString());
    QCOMPARE(w->valueDataset()->rowCount(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM " + c.table), 1);
}

void TestParameterWindows::notANumberIsRefusedBeforeStoring()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addRow(c, 1, 1, c.unit, ref);
    auto* w = open(window);
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Al");
    click(w, "btnEdit");
    auto* value = child<QLineEdit>(w, c.valueEdit);
    // "abc" fails the number check before anything is written. The window stays in Edit, keeps the
    // text, and the stored value is still 1.
    value->setText("abc");
    click(w, "btnApply");
    QCOMPARE(f_->prompter.texts(Kind::Error), QStringList{"'abc' is not a valid floating point value."});
    QVERIFY(w->valueDataset()->isEditing());
    QCOMPARE(value->text(), QString("abc"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1").arg(c.table, c.valueColumn)), 1);

    // Corrected, it is stored.
    value->setText(QLocale().toString(2.5));
    click(w, "btnApply");
    QVERIFY(!w->valueDataset()->isEditing());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 2.5").arg(c.table, c.valueColumn)), 1);
}

void TestParameterWindows::editedRowIsStored()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addItem(c, 2, "Beta");
    addRow(c, 1, 1, c.unit, ref);
    addRow(c, 2, 1, c.unit, ref);
    auto* w = open(window);
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Be");
    click(w, "btnEdit");
    // Beta's row gets the value 4 and the comment "measured".
    child<QLineEdit>(w, c.valueEdit)->setText("4");
    QTest::keyClicks(child<QPlainTextEdit>(w, "DBMComments"), "measured");
    click(w, "btnApply");
    // The apply raises no prompt of any kind.
    QCOMPARE(f_->prompter.allTexts(), QStringList());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 2 AND %3 = 4 AND Comments = 'measured'")
                       .arg(c.table, c.itemColumn, c.valueColumn)),
             1);
    // The list stays on the edited item and the grid shows the stored row.
    QCOMPARE(w->itemDataset()->currentRow(), 1);
    // The search box keeps the typed "Be" rather than being replaced by the full name.
    QCOMPARE(child<QLineEdit>(w, "edtSearch")->text(), QString("Be"));
    QCOMPARE(
        w->valueDataset()->value(window == Window::Dispersivity ? "DispValue" : c.valueColumn).toDouble(),
        4.0);
}

void TestParameterWindows::commentFollowsTheRowAndEditsFromItsStart()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addItem(c, 2, "Beta");
    QString longComment;
    // Thirty lines are enough for the memo to scroll, so its scroll and cursor positions can be
    // checked.
    for (int line = 1; line <= 30; ++line)
        longComment += QStringLiteral("line %1 of a long comment\n").arg(line);
    addRow(c, 1, 1, c.unit, ref, "first comment");
    addRow(c, 2, 1, c.unit, ref, longComment);
    auto* w = open(window);
    auto* memo = child<QPlainTextEdit>(w, "DBMComments");
    // The window opens on Alpha, the first item, so Alpha's comment shows. Moving to Beta replaces
    // it with the long one.
    QCOMPARE(memo->toPlainText(), QString("first comment"));
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Be");
    QCOMPARE(memo->toPlainText(), longComment);
    // Editing starts at the top of the comment, not where the text was last put.
    click(w, "btnEdit");
    QVERIFY(memo->isEnabled());
    QCOMPARE(memo->textCursor().position(), 0);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    // Loading the comment leaves no undo step behind.
    QVERIFY(!memo->document()->isUndoAvailable());
    // With the cursor at 0, the typed Z lands before the first line.
    QTest::keyClicks(memo, "Z");
    QCOMPARE(memo->toPlainText(), "Z" + longComment);
    // Cancel drops the Z and shows the stored comment again.
    click(w, "btnCancel");
    QCOMPARE(memo->toPlainText(), longComment);
}

void TestParameterWindows::reloadWaitsForPendingRowAndKeepsPlace()
{
    QFETCH(Window, window);
    const WindowCase c = caseOf(window);
    const int ref = addReference("Smith 1990", c.referenceType);
    addItem(c, 1, "Alpha");
    addItem(c, 2, "Beta");
    addItem(c, 3, "Aardvark");
    addRow(c, 1, 1, c.unit, ref);
    addRow(c, 2, 1, c.unit, ref);
    auto* w = open(window);
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "Be");
    click(w, "btnEdit");
    child<QLineEdit>(w, c.valueEdit)->setText("8");
    // Rows written elsewhere (the importer, say) while a row is pending here.
    addRow(c, 3, 5, c.unit, ref);
    // The reload is held while a row is pending: Edit and the typed 8 survive. Aardvark, which now
    // has a row, is not listed yet.
    w->reloadItemList();
    QVERIFY(w->valueDataset()->isEditing());
    QCOMPARE(child<QLineEdit>(w, c.valueEdit)->text(), QString("8"));
    QCOMPARE(itemNames(w), (QStringList{"Alpha", "Beta"}));

    // Cancel lets the held reload run. Aardvark joins the list in name order, and both the list
    // and the grid stay on Beta, item 2.
    click(w, "btnCancel");
    QCOMPARE(itemNames(w), (QStringList{"Aardvark", "Alpha", "Beta"}));
    QCOMPARE(w->itemDataset()->value(c.itemColumn).toInt(), 2);
    QCOMPARE(w->valueDataset()->value(c.itemColumn).toInt(), 2);
}

void TestParameterWindows::layoutIsRestoredAndSaved()
{
    QFETCH(Window, window);
    const QString section = window == Window::HalfLife        ? "HALF_LIFE"
                            : window == Window::DrinkingWater ? "DRINKING_WATER"
                                                              : "DISPERSIVITY";
    // SaveWindowLayout is given top, default width, width and left, as the position (-20, 30) and
    // the width 900 below show. The stored default width of 1 is replaced on closing.
    f_->layout().SaveWindowLayout(section, "30", "1", "900", "-20");
    auto* w = open(window);
    QCOMPARE(w->pos(), QPoint(-20, 30));
    QCOMPARE(w->width(), 900);
    QCOMPARE(child<QComboBox>(w, "cboAverage")->currentText(), QString("Arithmetic"));
    w->move(15, 25);
    QVERIFY(w->close());
    QCOMPARE(f_->layout().readKey(section, "LEFT"), QString("15"));
    QCOMPARE(f_->layout().readKey(section, "TOP"), QString("25"));
    QCOMPARE(f_->layout().readKey(section, "WIDTH"), QString("900"));
    // WIDTH_DEFAUT gets the window's own default width, 712 for Dispersivity and 676 for the other
    // two.
    QCOMPARE(f_->layout().readKey(section, "WIDTH_DEFAUT"),
             window == Window::Dispersivity ? QString("712") : QString("676"));
}

// --- Half-Life ---

void TestParameterWindows::insideMdiAreaShowsAverageAndKeepsPlace()
{
    const WindowCase c = caseOf(Window::HalfLife);
    addItem(c, 1, "Benzene");
    // One row of 2 Years. The average is shown in Days: 2 × 365 = 730.
    addRow(c, 1, 2, "Years", addReference("Smith 1990", "HL"));
    // The stored top 12, left 8 and width 800 apply to the sub window that holds the form, not to
    // the form itself.
    f_->layout().SaveWindowLayout("HALF_LIFE", "12", "676", "800", "8");
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    window_ = new TfrmHalfLife(f_->context());
    QMdiSubWindow* sub = area.addSubWindow(window_);
    sub->show();
    area.setActiveSubWindow(sub);
    QCOMPARE(child<QLineEdit>(window_, "edtAverage")->text().trimmed(), QLocale().toString(730.0, 'f', 5));
    QCOMPARE(sub->pos(), QPoint(8, 12));
    QCOMPARE(sub->width(), 800);
    // The sub window is at least as tall as the form's minimum size hint, so its content is not
    // cut off.
    QVERIFY(sub->height() >= window_->minimumSizeHint().height());
    sub->move(30, 40);
    // Closing the sub window saves its position 30, 40 as LEFT and TOP.
    QVERIFY(sub->close());
    QCOMPARE(f_->layout().readKey("HALF_LIFE", "LEFT"), QString("30"));
    QCOMPARE(f_->layout().readKey("HALF_LIFE", "TOP"), QString("40"));
}

void TestParameterWindows::halfLifeAverages_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("mean");
    // 2 Years is 730 days and 6 Month is 180 days, so the arithmetic mean is (730 + 180) / 2 =
    // 455.
    QTest::newRow("arithmetic") << "Arithmetic" << QLocale().toString(455.0, 'f', 5).rightJustified(10)
                                << 455.0;
    // Geometric: √(730 × 180) = √131400 ≈ 362.49138.
    QTest::newRow("geometric") << "Geometric" << QLocale().toString(362.49138, 'f', 5).rightJustified(10)
                               << 362.49138;
    // Logarithmic has no fixed expected text; only its value is checked, within 1e-4 of the
    // geometric mean.
    QTest::newRow("logarithmic") << "Logarithmic" << QString() << 362.49138;
}

void TestParameterWindows::halfLifeAverages()
{
    QFETCH(QString, method);
    QFETCH(QString, expected);
    QFETCH(double, mean);
    const WindowCase c = caseOf(Window::HalfLife);
    const int ref = addReference("Smith 1990", "HL");
    addItem(c, 1, "Benzene");
    addRow(c, 1, 2, "Years", ref);
    addRow(c, 1, 6, "Month", ref);
    auto* w = open(Window::HalfLife);
    QCOMPARE(child<QComboBox>(w, "cboUnitConversion")->currentText(), QString("Days"));
    child<QComboBox>(w, "cboAverage")->setCurrentText(method);
    const QString text = child<QLineEdit>(w, "edtAverage")->text();
    // The average is right-justified in ten characters, like the expected texts.
    QCOMPARE(text.size(), 10);
    if (!expected.isEmpty())
        QCOMPARE(text, expected);
    // The text is read back through the locale, so the check is numeric and tolerates the last
    // digit.
    const double shown = QLocale().toDouble(text.trimmed());
    QVERIFY2(qAbs(shown - mean) < 1e-4, qPrintable(compareText(shown, mean)));
    // Both units convert to Days, so no row is left out and the note stays hidden.
    QVERIFY(child<QLabel>(w, "lblLeftOut")->isHidden());
    QCOMPARE(f_->prompter.allTexts(), QStringList());
}

void TestParameterWindows::halfLifeConversion_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    // One Decade shown in Years is 10.
    QTest::newRow("years") << "Years"
                           << "10";
    // In months, 10 years of 365 days over 30-day months gives 121.666…, shown as 121.6667.
    QTest::newRow("month") << "Month" << QLocale().toString(121.6667, 'g', 15);
    // With no target unit chosen, the conversion shows 0.
    QTest::newRow("no target") << ""
                               << "0";
}

void TestParameterWindows::halfLifeConversion()
{
    QFETCH(QString, target);
    QFETCH(QString, expected);
    const WindowCase c = caseOf(Window::HalfLife);
    addItem(c, 1, "Benzene");
    addRow(c, 1, 1, "Decade", addReference("Smith 1990", "HL"));
    auto* w = open(Window::HalfLife);
    auto* conversion = child<QComboBox>(w, "cboConversion");
    conversion->setCurrentIndex(conversion->findText(target));
    QCOMPARE(child<QLineEdit>(w, "edtConversion")->text(), expected);
}

void TestParameterWindows::averageSaysHowManyRowsWereLeftOut()
{
    const WindowCase c = caseOf(Window::HalfLife);
    const int ref = addReference("Smith 1990", "HL");
    addItem(c, 1, "Benzene");
    addItem(c, 2, "Toluene");
    // Benzene has 10 Days, 3 Fortnights and 4 hours. Only the Days row converts, so the mean is 10
    // and two rows are left out. Toluene's row never counts toward Benzene.
    addRow(c, 1, 10, "Days", ref);
    addRow(c, 1, 3, "Fortnights", ref);
    addRow(c, 1, 4, "hours", ref);
    addRow(c, 2, 5, "Days", ref);
    auto* w = open(Window::HalfLife);
    auto* leftOut = child<QLabel>(w, "lblLeftOut");
    QCOMPARE(child<QLineEdit>(w, "edtAverage")->text().trimmed(), QLocale().toString(10.0, 'f', 5));
    QVERIFY(!leftOut->isHidden());
    QCOMPARE(leftOut->text(), QString("2 rows left out: unit not convertible"));
    QVERIFY(!leftOut->toolTip().isEmpty());

    // The line has its place whether it shows or not: nothing around it moves, and it shows whole.
    QApplication::processEvents();
    QVERIFY(leftOut->isVisible());
    QVERIFY(leftOut->width() >= leftOut->sizeHint().width());
    QVERIFY(leftOut->height() >= leftOut->sizeHint().height());
    auto* statistics = child<QLabel>(w, "lblStatistics");
    // The statistics label's position and the average box's height are taken while the note shows;
    // both must stay the same once it hides.
    const QPoint statisticsAt = statistics->mapTo(w, QPoint());
    const int averageBoxHeight = child<QWidget>(w, "grpAverage")->height();
    // Toluene's single Days row leaves nothing out, so the note hides.
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "T");
    QVERIFY(leftOut->isHidden());
    QApplication::processEvents();
    QCOMPARE(statistics->mapTo(w, QPoint()), statisticsAt);
    QCOMPARE(child<QWidget>(w, "grpAverage")->height(), averageBoxHeight);
}

void TestParameterWindows::halfLifeSaveChecksInOrder()
{
    const WindowCase c = caseOf(Window::HalfLife);
    addItem(c, 1, "Benzene");
    addRow(c, 1, 1, "Days", addReference("Smith 1990", "HL"));
    auto* w = open(Window::HalfLife);
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "B");
    // Add, then Apply three times with one more field filled each time. Each Apply stops at the
    // first missing field: value, then unit, then reference.
    click(w, "btnAdd");
    click(w, "btnApply");
    child<QLineEdit>(w, "DBEValue")->setText("3");
    click(w, "btnApply");
    child<QComboBox>(w, "DBCUnit")->setCurrentText("Years");
    click(w, "btnApply");
    QCOMPARE(f_->prompter.texts(Kind::Warning),
             (QStringList{"Please add a value first.", "Please complete unit value first",
                          "Please select a reference first."}));
    QVERIFY(w->valueDataset()->isEditing());
    // None of the three applies stored a row, and the edit is still pending.
    QCOMPARE(count("SELECT COUNT(*) FROM HalfLife"), 1);
}

// --- Drinking Water Standard ---

void TestParameterWindows::drinkingWaterAverageHasSixDecimals()
{
    const WindowCase c = caseOf(Window::DrinkingWater);
    addItem(c, 1, "Arsenic");
    addRow(c, 1, 0.5, "mg/L", addReference("Smith 1990", "DW"));
    auto* w = open(Window::DrinkingWater);
    // The average unit starts on g/L. In mg/L the 0.5 mg/L row averages to 0.500000, eight
    // characters after two spaces, which fills the ten-character width.
    QCOMPARE(child<QComboBox>(w, "cboUnitConversion")->currentText(), QString("g/L"));
    child<QComboBox>(w, "cboUnitConversion")->setCurrentText("mg/L");
    QCOMPARE(child<QLineEdit>(w, "edtAverage")->text(), "  " + QLocale().toString(0.5, 'f', 6));
    QCOMPARE(child<QPushButton>(w, "btnClose")->text(), QString("OK"));
}

void TestParameterWindows::drinkingWaterAddKeepsAverage()
{
    const WindowCase c = caseOf(Window::DrinkingWater);
    addItem(c, 1, "Arsenic");
    addRow(c, 1, 0.5, "mg/L", addReference("Smith 1990", "DW"));
    auto* w = open(Window::DrinkingWater);
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "A");
    const QString before = child<QLineEdit>(w, "edtAverage")->text();
    QVERIFY(!before.isEmpty());
    // Starting Add leaves the average text as it was.
    click(w, "btnAdd");
    QCOMPARE(child<QLineEdit>(w, "edtAverage")->text(), before);
    // The standard type is not required.
    child<QLineEdit>(w, "DBEValue")->setText("1");
    child<QComboBox>(w, "DBCUnit")->setCurrentText("ug/L");
    // With value and unit set, the only warning is the missing reference; the standard type is
    // never checked.
    click(w, "btnApply");
    QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList{"Please select a reference first."});
}

// --- Dispersivity ---

void TestParameterWindows::dispersivityFieldChoosers()
{
    const WindowCase c = caseOf(Window::Dispersivity);
    const int ref = addReference("Smith 1990", "DI");
    addItem(c, 1, "Sand");
    // Row 1 holds dispersivity 1 m and distance 100 cm; row 2 holds 2 m and 3 m.
    ExecuteSql(f_->db(),
               "INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID, DispersityBestEstimate, "
               "DispersityBestEstimateUnit, DistanceBestEstimate, DistanceBestEstimateUnit) VALUES "
               "(1, 1, ?, 1, 'm', 100, 'cm'), (2, 1, ?, 2, 'm', 3, 'm')",
               {ref, ref});
    auto* w = open(Window::Dispersivity);
    auto* average = child<QLineEdit>(w, "edtAverage");
    // No field is chosen at first, so the average stays empty whatever the unit.
    QCOMPARE(child<QComboBox>(w, "cboFields")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(w, "cboAverage")->currentText(), QString("Arithmetic"));
    QCOMPARE(child<QComboBox>(w, "cboUnitConversion")->currentText(), QString("mm"));
    QCOMPARE(average->text(), QString());

    child<QComboBox>(w, "cboUnitConversion")->setCurrentText("m");
    QCOMPARE(average->text(), QString());
    // Distance in m: (1 + 3) / 2 = 2.
    child<QComboBox>(w, "cboFields")->setCurrentText("Distance");
    QCOMPARE(average->text().trimmed(), QLocale().toString(2.0, 'f', 5));
    // Dispersivity in m: (1 + 2) / 2 = 1.5.
    child<QComboBox>(w, "cboFields")->setCurrentText("Dispersivity");
    QCOMPARE(average->text().trimmed(), QLocale().toString(1.5, 'f', 5));

    // With no field chosen the conversion shows 0; choosing one converts the current row at once.
    auto* conversion = child<QLineEdit>(w, "edtConversion");
    child<QComboBox>(w, "cboConversion")->setCurrentText("cm");
    QCOMPARE(conversion->text(), QString("0"));
    // The current row is the first: dispersivity 1 m = 100 cm.
    child<QComboBox>(w, "cboField")->setCurrentText("Dispersivity");
    QCOMPARE(conversion->text(), QString("100"));
    // The first row's distance is already 100 cm.
    child<QComboBox>(w, "cboField")->setCurrentText("Distance");
    QCOMPARE(conversion->text(), QString("100"));
    // The search box takes at most 50 characters.
    QCOMPARE(child<QLineEdit>(w, "edtSearch")->maxLength(), 50);
}

// What the chart and a parameter set read: the field, unit, mean and item the average box shows,
// current after each choice; a picked row becomes the window's current row.
void TestParameterWindows::valueSelectionFollowsTheAverageBox()
{
    const WindowCase c = caseOf(Window::Dispersivity);
    const int ref = addReference("Smith 1990", "DI");
    addItem(c, 1, "Sand");
    ExecuteSql(f_->db(),
               "INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID, DispersityBestEstimate, "
               "DispersityBestEstimateUnit, DistanceBestEstimate, DistanceBestEstimateUnit) VALUES "
               "(1, 1, ?, 1, 'm', 100, 'cm'), (2, 1, ?, 2, 'm', 3, 'm')",
               {ref, ref});
    auto* w = open(Window::Dispersivity);
    const ValueSelection& selection = w->valueSelection();
    QCOMPARE(selection.table().kind, ParameterKind::Dispersivity);
    QCOMPARE(selection.itemId(), 1);
    QCOMPARE(selection.itemName(), QString("Sand"));
    // No field is chosen yet, so the selection has neither a field nor a mean.
    QVERIFY(!selection.field());
    QVERIFY(!selection.mean());

    // The spy records the selection's changed signal while the unit and field boxes are set.
    QSignalSpy changed(&selection, &ValueSelection::changed);
    child<QComboBox>(w, "cboUnitConversion")->setCurrentText("m");
    child<QComboBox>(w, "cboFields")->setCurrentText("Distance");
    QVERIFY(changed.count() > 0);
    QVERIFY(selection.field());
    QCOMPARE(selection.field()->label, QString("Distance"));
    QCOMPARE(selection.quantity(), QString("Distance"));
    QCOMPARE(selection.unit(), QString("m"));
    QCOMPARE(selection.method(), int(ValueSelection::Arithmetic));
    QVERIFY(selection.mean());
    // The arithmetic mean of the distances 1 m and 3 m is 2.
    QCOMPARE(*selection.mean(), 2.0);
    // The window's averaged field and the selection's field are the same.
    QCOMPARE(w->averagedField(), selection.field());

    child<QComboBox>(w, "cboAverage")->setCurrentText("Geometric");
    QCOMPARE(selection.method(), int(ValueSelection::Geometric));
    // Geometric: √(1 × 3) = √3 m.
    QVERIFY(std::abs(*selection.mean() - std::sqrt(3.0)) < 1e-12);
    child<QComboBox>(w, "cboUnitConversion")->setCurrentText("cm");
    QCOMPARE(selection.unit(), QString("cm"));
    // In cm every distance is multiplied by 100, so the geometric mean becomes 100√3.
    QVERIFY(std::abs(*selection.mean() - 100 * std::sqrt(3.0)) < 1e-9);

    QCOMPARE(selection.rows().currentRow(), 0);
    // Picking row 1 through the selection moves the window's value dataset to that row.
    w->valueSelection().pickRow(1);
    QCOMPARE(w->valueDataset()->currentRow(), 1);
}

void TestParameterWindows::dispersivityConversion_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");
    // 12 in is expected as 0.99999996 ft, not exactly 1, and 1 m as 3.28083 ft. Both are compared
    // as text formatted with 'g' and 15 digits.
    QTest::newRow("12 in in ft") << 12.0 << "in" << QLocale().toString(0.99999996, 'g', 15);
    QTest::newRow("1 m in ft") << 1.0 << "m" << QLocale().toString(3.28083, 'g', 15);
    // When the unit already is ft, the value is shown unchanged.
    QTest::newRow("2 ft in ft") << 2.0 << "ft"
                                << "2";
}

void TestParameterWindows::dispersivityConversion()
{
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(QString, expected);
    const WindowCase c = caseOf(Window::Dispersivity);
    addItem(c, 1, "Sand");
    addRow(c, 1, value, unit, addReference("Smith 1990", "DI"));
    auto* w = open(Window::Dispersivity);
    child<QComboBox>(w, "cboField")->setCurrentText("Dispersivity");
    child<QComboBox>(w, "cboConversion")->setCurrentText("ft");
    QCOMPARE(child<QLineEdit>(w, "edtConversion")->text(), expected);
}

void TestParameterWindows::dispersivitySaveChecksInOrder_data()
{
    QTest::addColumn<QString>("dispersivity");
    QTest::addColumn<QString>("dispUnit");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("distUnit");
    QTest::addColumn<QString>("message");
    // The checks run in this order: distance value, dispersivity value, distance unit,
    // dispersivity unit, then reference. Each row fills enough to reach the next check; in "no
    // units" both units are missing, and the distance unit is reported.
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << ""
                             << "Please complete distance information first";
    QTest::newRow("distance only") << ""
                                   << "m"
                                   << "5"
                                   << "m"
                                   << "Please complete dispersivity information first";
    QTest::newRow("no units") << "1"
                              << ""
                              << "5"
                              << ""
                              << "Please complete unit distance information first.";
    QTest::newRow("no dispersivity unit") << "1"
                                          << ""
                                          << "5"
                                          << "m"
                                          << "Please complete unit dispersivity information first";
    QTest::newRow("no reference") << "1"
                                  << "cm"
                                  << "5"
                                  << "m"
                                  << "Please select a reference first.";
}

void TestParameterWindows::dispersivitySaveChecksInOrder()
{
    QFETCH(QString, dispersivity);
    QFETCH(QString, dispUnit);
    QFETCH(QString, distance);
    QFETCH(QString, distUnit);
    QFETCH(QString, message);
    const WindowCase c = caseOf(Window::Dispersivity);
    addItem(c, 1, "Sand");
    // The one existing row keeps the table at one row, so the final count shows nothing was
    // stored.
    addRow(c, 1, 1, "m", addReference("Smith 1990", "DI"));
    auto* w = open(Window::Dispersivity);
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch"), "S");
    // Add starts a new row, and the boxes below fill it as each data row asks.
    click(w, "btnAdd");
    child<QLineEdit>(w, "DBEValueDispersivity")->setText(dispersivity);
    child<QComboBox>(w, "cboUnitDisp")
        ->setCurrentIndex(child<QComboBox>(w, "cboUnitDisp")->findText(dispUnit));
    child<QLineEdit>(w, "DBEValueDistance")->setText(distance);
    child<QComboBox>(w, "cboUnitDist")
        ->setCurrentIndex(child<QComboBox>(w, "cboUnitDist")->findText(distUnit));
    click(w, "btnApply");
    QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList{message});
    QVERIFY(w->valueDataset()->isEditing());
    // The refused apply stored nothing, and the edit is still pending.
    QCOMPARE(count("SELECT COUNT(*) FROM Dispersity"), 1);
}

// 1e306 years are more days than a number holds: the average and the conversion say so instead
// of showing INF.
void TestParameterWindows::resultsBeyondTheRangeAreMessagesNotInf()
{
    const WindowCase c = caseOf(Window::HalfLife);
    addItem(c, 1, "Benzene");
    // 1e306 years × 365 = 3.65e308 days, past the largest double (about 1.8e308), so the converted
    // value is infinite.
    addRow(c, 1, 1e306, "Years", addReference("Smith 1990", "HL"));
    auto* w = open(Window::HalfLife);
    QCOMPARE(child<QComboBox>(w, "cboUnitConversion")->currentText(), QString("Days"));
    // The average box stays empty, and an error names the unit it could not convert into.
    QCOMPARE(child<QLineEdit>(w, "edtAverage")->text(), QString());
    QVERIFY2(
        f_->prompter.texts(Kind::Error)
            .contains("A value converted into Days is too large to be represented, so no mean can be given."),
        qPrintable(f_->prompter.allTexts().join('\n')));

    // Recorded prompts are cleared so the next check sees only the conversion's message.
    f_->prompter.clear();
    auto* conversion = child<QComboBox>(w, "cboConversion");
    // Converting the row into Days overflows the same way: the box stays empty and a separate
    // error is shown.
    conversion->setCurrentIndex(conversion->findText("Days"));
    QCOMPARE(child<QLineEdit>(w, "edtConversion")->text(), QString());
    QVERIFY2(f_->prompter.texts(Kind::Error)
                 .contains("The converted value is too large to be represented as a number."),
             qPrintable(f_->prompter.allTexts().join('\n')));
}

QTEST_MAIN(TestParameterWindows)
#include "tst_parameterwindows.moc"
