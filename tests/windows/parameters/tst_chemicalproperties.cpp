// The Chemical Properties window driven through its controls: rows of several quantities, each
// row linked to one or more references that are picked, removed and stored with the row.
#include "WindowFixture.h"

#include "calc/UnitConversion.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uSelect.h"
#include "windows/parameters/uEPAPriorityPollutants.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace strativa;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

namespace {
// Ids given to the three chemicals in makeFixture and passed as the chemical of each row that
// addRow stores.
enum { Benzene = 1, Toluene = 2, Xylene = 3 };

// Builds the failure text for a near-equality check. Both doubles print with 17 significant
// digits, which is enough to tell apart any two values that differ.
QString near(double actual, double expected)
{
    return QStringLiteral("actual %1, expected %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17);
}
} // namespace

// Each private slot is one Qt Test case. Qt Test runs init before each case and cleanup after it,
// so every case starts with a new database, three chemicals, three references and no window.
class TestChemicalProperties final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAndTheirStoredLinksAreListed();
    void newRowNeedsAReferenceAndStoresEveryPickedOne();
    void picksOfOneEditAddUp();
    void pendingLinkRemovedBeforeSaveIsNotStored();
    void storedLinkRemovedThenCancelledIsKept();
    void storedLinkRemovedThenSavedIsGone();
    void failedLinkSaveStoresNothing_data();
    void failedLinkSaveStoresNothing();
    void lastListedReferenceCannotBeRemoved();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void densityAverageConvertsEachRow_data();
    void densityAverageConvertsEachRow();
    void vapourPressureLogMeanInScientificNotation();
    void failingAverageHasItsOwnMessage();
    void conversionFollowsFieldAndRow();
    void deletingRowsTakesTheirLinksFirst();
    void sortHeadingsOfColumnsFourAndSix();
    void referenceGridShowsThreeWholeRows();

private:
    // A fresh database on the engine with three chemicals and three references.
    void makeFixture(Engine engine);
    // Creates and shows the window on the fixture's context. Each case adds its rows before
    // calling this, so the window lists them from the start.
    TfrmEPAPriorityPollutants* open();
    // A row of Benzene with a density, linked to the given references; returns its id.
    int addRow(int chemical, const QString& cas, const QVariant& density, const QString& densityUnit,
               const QList<int>& references, const QVariant& logKow = {}, const QVariant& vapour = {});
    // Lists each reference link of the current value row as "Status Reference", sorted so
    // comparisons don't depend on grid order. In these cases a link that is stored shows O, and
    // one that is picked but not yet saved shows N.
    QStringList links() const;
    QAction* action(const QString& name) const { return window_->findChild<QAction*>(name); }
    // Deletes the link whose Reference matches the text through the mnuDelete action, answering
    // yes to its confirmation.
    void removeListedLink(const QString& text);
    // Clears the edit and types the text key by key, so the window sees real typing; empty text
    // leaves the field blank.
    void type(const QString& control, const QString& text);

    std::unique_ptr<WindowFixture> f_;
    // A QPointer goes null if the window is destroyed elsewhere, so "delete window_.data()" then
    // deletes nothing.
    QPointer<TfrmEPAPriorityPollutants> window_;
    // Reference ids returned by addReference; they are set again for each new fixture and used to
    // query EPA_REF.
    int smith_ = 0;
    int jones_ = 0;
    int brown_ = 0;
};

void TestChemicalProperties::init()
{
    // SQLite is the default engine; failedLinkSaveStoresNothing builds its own fixture for each
    // engine.
    makeFixture(Engine::SQLite);
}

void TestChemicalProperties::makeFixture(Engine engine)
{
    // The window was built on the old fixture's context, so it is deleted before that fixture is
    // reset.
    delete window_.data();
    f_.reset(); // one database open at a time
    f_ = std::make_unique<WindowFixture>(engine);
    f_->addChemical(Benzene, "Benzene");
    f_->addChemical(Toluene, "Toluene");
    f_->addChemical(Xylene, "Xylene");
    // The titles begin with the names that pickReferences later matches ("Smith", "Jones",
    // "Brown").
    smith_ = f_->addReference("Smith 1990", "PP");
    jones_ = f_->addReference("Jones 1985", "PP");
    brown_ = f_->addReference("Brown 2001", "PP");
}

void TestChemicalProperties::cleanup()
{
    delete window_.data();
    f_.reset();
}

TfrmEPAPriorityPollutants* TestChemicalProperties::open()
{
    window_ = new TfrmEPAPriorityPollutants(f_->context());
    window_->show();
    return window_;
}

int TestChemicalProperties::addRow(int chemical, const QString& cas, const QVariant& density,
                                   const QString& densityUnit, const QList<int>& references,
                                   const QVariant& logKow, const QVariant& vapour)
{
    // The id is taken in advance and inserted explicitly, so the caller gets back the row's key
    // for EPA_REF queries.
    const int id = NextId(f_->db(), "EPAPriorityPollutantsID", "PriorityPollutants");
    // An empty unit is stored as NULL, not as an empty string. Default-constructed logKow and
    // vapour values are stored as NULL the same way.
    f_->exec("INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS, DensityEstimate, "
             "DensityUnit, "
             "LogKowEstimate, VapourPressureEstimate) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, chemical, cas, density, densityUnit.isEmpty() ? QVariant() : QVariant(densityUnit), logKow,
              vapour});
    // Adds one EPA_REF row per listed reference. An empty list leaves the row with no link, and a
    // repeated id is inserted twice.
    for (int reference : references)
        f_->exec("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, ?)", {reference, id});
    return id;
}

QStringList TestChemicalProperties::links() const
{
    QStringList texts;
    // The dataset behind the reference grid, holding the links of the current value row.
    Dataset* grid = window_->referenceLinks();
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->valueAt(row, grid->columnIndex("Status")).toString() + " " +
                     grid->valueAt(row, grid->columnIndex("Reference")).toString();
    // With sorting, pending links come first, for example "N Jones 1985" before "O Brown 2001",
    // since N sorts before O.
    texts.sort();
    return texts;
}

void TestChemicalProperties::removeListedLink(const QString& text)
{
    Dataset* grid = window_->referenceLinks();
    // locate makes the matching link current. A failing QVERIFY returns only from this helper, so
    // the caller goes on and fails at its next check.
    QVERIFY(grid->locate("Reference", text));
    // The answer is queued before the trigger because the confirmation is asked while the action
    // runs.
    f_->prompter.confirmAnswers.enqueue(true);
    // QAction::trigger does nothing on a disabled action, so the state is checked first rather
    // than the effect being missed without notice.
    QVERIFY(action("mnuDelete")->isEnabled());
    action("mnuDelete")->trigger();
}

void TestChemicalProperties::type(const QString& control, const QString& text)
{
    auto* edit = child<QLineEdit>(window_, control);
    edit->clear();
    QTest::keyClicks(edit, text);
}

void TestChemicalProperties::rowsAndTheirStoredLinksAreListed()
{
    // Two Benzene rows: the first is current on open and shows both of its stored links.
    addRow(Benzene, "71-43-2", 0.88, "g/cm3", {smith_, jones_});
    addRow(Benzene, "71-43-2b", {}, {}, {brown_});
    open();
    QCOMPARE(window_->windowTitle(), QString("Chemical Properties"));
    QCOMPARE(window_->valueDataset()->rowCount(), 2);
    QCOMPARE(links(), (QStringList{"O Jones 1985", "O Smith 1990"}));
    window_->valueDataset()->moveTo(1);
    QCOMPARE(links(), QStringList{"O Brown 2001"});
    // Outside Edit or New, delete stays off even with a link listed. After Edit it is on with one
    // link (see lastListedReferenceCannotBeRemoved).
    QVERIFY(!action("mnuDelete")->isEnabled());
    // View reports the current link's reference in an Information prompt.
    action("mnuView")->trigger();
    QCOMPARE(f_->prompter.texts(Kind::Information), QStringList{"Brown 2001"});
    // The defaults on open: Kinematic Viscosity in cp for the average, and no field chosen for
    // conversion.
    QCOMPARE(child<QComboBox>(window_, "cboFields")->currentText(), QString("Kinematic Viscosity"));
    QCOMPARE(child<QComboBox>(window_, "cboUnitConversion")->currentText(), QString("cp"));
    QCOMPARE(child<QComboBox>(window_, "cboField")->currentIndex(), -1);
}

// Three links show as three whole rows, with no scroll bar over the third.
void TestChemicalProperties::referenceGridShowsThreeWholeRows()
{
    addRow(Benzene, "71-43-2", 0.88, "g/cm3", {smith_, jones_, brown_});
    open();
    // Waits until the window is exposed, so the grid's layout and row heights are final before
    // cells are measured.
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    auto* grid = child<DataGrid>(window_, "DBGReference");
    QCOMPARE(grid->model()->rowCount(), 3);
    // Finds the rightmost shown column, so each measured cell reaches the grid's right side as
    // well as its row's bottom.
    int shown = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown = c;
    QVERIFY(shown >= 0);
    for (int row = 0; row < 3; ++row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, shown));
        // The whole cell must lie inside the viewport. On failure the message gives the row, the
        // cell's bottom and the viewport height.
        QVERIFY2(grid->viewport()->rect().contains(cell), qPrintable(QStringLiteral("row %1: %2 of %3")
                                                                         .arg(row)
                                                                         .arg(cell.bottom())
                                                                         .arg(grid->viewport()->height())));
    }
    // No horizontal scroll bar, so the shown columns also fit across.
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
}

void TestChemicalProperties::newRowNeedsAReferenceAndStoresEveryPickedOne()
{
    addRow(Toluene, "108-88-3", {}, {}, {smith_});
    open();
    // Scripts the selection dialog opened by btnNew to pick Benzene. The lambda checks the dialog
    // first: Toluene, which already has a row, is not offered.
    f_->selectItem("Benzene", {}, [](QDialog* d) {
        auto* select = qobject_cast<TfrmSelect*>(d);
        QCOMPARE(select->ItemTable, QString("PriorityPollutants"));
        QCOMPARE(select->ItemKind, QString("Chemical"));
        QCOMPARE(select->cboChemical->findText("Toluene"), -1);
    });
    click(window_, "btnNew");
    QCOMPARE(window_->EditMode(), QString("New"));
    QCOMPARE(links(), QStringList());
    type("DBECas", "71-43-2");
    click(window_, "btnApply");
    // Apply without a reference is refused with a warning, and the new row stays in editing.
    QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList{"Please complete Reference information first."});
    QVERIFY(window_->valueDataset()->isEditing());

    // Scripts the next reference picker to choose these titles; clicking btnReference opens it.
    f_->pickReferences({"Smith", "Jones", "Brown"});
    click(window_, "btnReference");
    QCOMPARE(links(), (QStringList{"N Brown 2001", "N Jones 1985", "N Smith 1990"}));
    // Picked links are only pending: EPA_REF still holds only Toluene's single link.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF"), 1);
    click(window_, "btnApply");
    QVERIFY(!window_->valueDataset()->isEditing());
    // The saved row's id, read from the dataset after Apply, so the stored links can be counted.
    const int rowId = window_->valueDataset()->value("EPAPriorityPollutantsID").toInt();
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ?", {rowId}), 3);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM PriorityPollutants WHERE ChemicalId = ? AND CAS = '71-43-2'",
                       {int(Benzene)}),
             1);
    // After saving, the links are listed again as stored.
    QCOMPARE(links(), (QStringList{"O Brown 2001", "O Jones 1985", "O Smith 1990"}));
    // The chemical list now stands on Benzene, the chemical of the saved row.
    QCOMPARE(window_->itemDataset()->value("Chemical").toString(), QString("Benzene"));
}

void TestChemicalProperties::picksOfOneEditAddUp()
{
    // Links picked in separate openings of the picker during one edit add to each other and to the
    // stored Smith link.
    addRow(Benzene, "71-43-2", {}, {}, {smith_});
    open();
    click(window_, "btnEdit");
    f_->pickReferences({"Jones"});
    click(window_, "btnReference");
    f_->pickReferences({"Brown"});
    click(window_, "btnReference");
    QCOMPARE(links(), (QStringList{"N Brown 2001", "N Jones 1985", "O Smith 1990"}));
    // Closing the picker without a pick changes nothing.
    f_->pickReferences({});
    click(window_, "btnReference");
    QCOMPARE(links().size(), 3);
    click(window_, "btnApply");
    // 3 = the stored Smith link plus Jones and Brown.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF"), 3);
}

void TestChemicalProperties::pendingLinkRemovedBeforeSaveIsNotStored()
{
    addRow(Benzene, "71-43-2", {}, {}, {smith_});
    open();
    // With the search text typed, btnAdd starts a new row, with no selection dialog scripted.
    QTest::keyClicks(child<QLineEdit>(window_, "edtSearch"), "Benz");
    click(window_, "btnAdd");
    QCOMPARE(links(), QStringList());
    type("DBECas", "71-43-2");
    f_->pickReferences({"Jones", "Brown"});
    click(window_, "btnReference");
    // A pending link is confirmed and then only dropped from the list; it was never written.
    removeListedLink("Jones");
    QCOMPARE(f_->prompter.texts(Kind::Confirm), QStringList{"Confirm delete reference from this chemical?"});
    QCOMPARE(links(), QStringList{"N Brown 2001"});
    click(window_, "btnApply");
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE ReferenceID = ?", {brown_}), 1);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE ReferenceID = ?", {jones_}), 0);
    // 2 = the first row's Smith link plus Brown on the new row.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF"), 2);
}

void TestChemicalProperties::storedLinkRemovedThenCancelledIsKept()
{
    // Removing a stored link during an edit stays pending until Save.
    const int row = addRow(Benzene, "71-43-2", {}, {}, {smith_, jones_});
    open();
    click(window_, "btnEdit");
    removeListedLink("Smith");
    QCOMPARE(links(), QStringList{"O Jones 1985"});
    // Nothing is written before Save.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ?", {row}), 2);
    // Cancel reloads the stored links, so Smith is listed again.
    click(window_, "btnCancel");
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ?", {row}), 2);
    QCOMPARE(links(), (QStringList{"O Jones 1985", "O Smith 1990"}));
}

void TestChemicalProperties::storedLinkRemovedThenSavedIsGone()
{
    // At Save, both the removed stored link and the added pending one take effect.
    const int row = addRow(Benzene, "71-43-2", {}, {}, {smith_, jones_});
    open();
    click(window_, "btnEdit");
    removeListedLink("Smith");
    f_->pickReferences({"Brown"});
    click(window_, "btnReference");
    QCOMPARE(links(), (QStringList{"N Brown 2001", "O Jones 1985"}));
    click(window_, "btnApply");
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ? AND ReferenceID = ?",
                       {row, smith_}),
             0);
    // 2 = Jones kept plus Brown added.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ?", {row}), 2);
    QCOMPARE(links(), (QStringList{"O Brown 2001", "O Jones 1985"}));
}

void TestChemicalProperties::failedLinkSaveStoresNothing_data()
{
    // One case per engine from engines(), each run once for a new row and once for an edited one.
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<bool>("edit");
    for (const auto& [name, engine] : engines()) {
        // Row names combine the engine name with the case, for example "<engine>, new row".
        QTest::addRow("%s, new row", name.constData()) << engine << false;
        QTest::addRow("%s, edited row", name.constData()) << engine << true;
    }
}

void TestChemicalProperties::failedLinkSaveStoresNothing()
{
    QFETCH(Engine, engine);
    QFETCH(bool, edit);
    makeFixture(engine);
    // For an edit, the stored row is Benzene's. For a new row it is Toluene's, so Benzene is still
    // offered when the new row is selected. Brown's link must survive the failed save.
    const int stored = addRow(edit ? Benzene : Toluene, "71-43-2", {}, {}, {brown_});
    open();
    if (edit) {
        click(window_, "btnEdit");
    } else {
        f_->selectItem("Benzene");
        click(window_, "btnNew");
    }
    type("DBECas", "changed");
    f_->pickReferences({"Jones", "Smith"});
    click(window_, "btnReference");
    // An edited row also lists its stored Brown link; a new row lists only the two picks.
    const QStringList pending = edit ? QStringList{"N Jones 1985", "N Smith 1990", "O Brown 2001"}
                                     : QStringList{"N Jones 1985", "N Smith 1990"};
    QCOMPARE(links(), pending);
    // Another user deletes a picked reference before Save: the row's second link cannot be stored
    // once its first one is written.
    f_->exec("DELETE FROM REFERENCE WHERE ReferenceID = ?", {smith_});

    click(window_, "btnApply");
    // notices collects every message shown so far. After this Apply there must be exactly one: the
    // error.
    const QStringList notices = f_->notices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(
        notices.first().startsWith("The row was not stored, because its references could not be stored: "),
        qPrintable(notices.first()));
    QCOMPARE(f_->prompter.texts(Kind::Error), notices);
    // Neither the new row nor the changed CAS was written. The row change was undone together with
    // the links.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM PriorityPollutants"), 1);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM PriorityPollutants WHERE CAS = 'changed'"), 0);
    // Only Brown's stored link remains; the Jones link was not kept.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF"), 1);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ? AND ReferenceID = ?",
                       {stored, brown_}),
             1);
    // The row stays pending with what was typed and picked, to be corrected.
    QVERIFY(window_->valueDataset()->isEditing());
    QCOMPARE(window_->valueDataset()->value("CAS").toString(), QString("changed"));
    QCOMPARE(links(), pending);

    // Dropping the link to the deleted reference lets the retried save go through.
    removeListedLink("Smith");
    click(window_, "btnApply");
    // The count keeps the earlier error, so 2 = that error plus this removal's confirmation.
    QCOMPARE(f_->notices().size(), 2); // the confirmation only
    QVERIFY(!window_->valueDataset()->isEditing());
    const int rowId = window_->valueDataset()->value("EPAPriorityPollutantsID").toInt();
    QCOMPARE(f_->count("SELECT COUNT(*) FROM PriorityPollutants WHERE CAS = 'changed'"), 1);
    // An edited row keeps Brown and gains Jones (2); a new row has Jones only (1).
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ?", {rowId}),
             edit ? 2 : 1);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ? AND ReferenceID = ?",
                       {rowId, jones_}),
             1);
}

void TestChemicalProperties::lastListedReferenceCannotBeRemoved()
{
    // With one link, Delete is on during an edit, but it warns instead of asking for confirmation,
    // and the link stays listed.
    addRow(Benzene, "71-43-2", {}, {}, {smith_});
    open();
    click(window_, "btnEdit");
    QVERIFY(action("mnuDelete")->isEnabled());
    action("mnuDelete")->trigger();
    QCOMPARE(f_->prompter.texts(Kind::Warning),
             QStringList{
                 "Unabled to delete. You need to have at least one reference associated to the chemical."});
    QCOMPARE(f_->prompter.texts(Kind::Confirm), QStringList());
    QCOMPARE(links(), QStringList{"O Smith 1990"});
}

void TestChemicalProperties::saveChecksInOrder_data()
{
    // Each row fills the controls named by these columns, then presses Apply.
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("density");
    QTest::addColumn<QString>("densityUnit");
    QTest::addColumn<QString>("solubility");
    QTest::addColumn<bool>("withReference");
    QTest::addColumn<QString>("warning"); // empty: saved
    // The control expected to hold focus after the warning.
    QTest::addColumn<QString>("focus");
    // The row has a density without a unit and no reference, yet it gets the CAS warning, so CAS
    // is checked before both.
    QTest::newRow("no CAS") << ""
                            << "1"
                            << ""
                            << "" << false << "Please complete CAS information first."
                            << "DBECas";
    // A CAS of spaces counts as missing.
    QTest::newRow("blank CAS") << "  "
                               << ""
                               << ""
                               << "" << true << "Please complete CAS information first."
                               << "DBECas";
    // The CAS is set and a density is given without a unit, so the density unit is the check that
    // fails.
    QTest::newRow("density without unit") << "71-43-2"
                                          << "0.88"
                                          << ""
                                          << "" << true << "Please complete Density Unit information first."
                                          << "DBEDensityMin";
    // Density and its unit are complete, so the missing solubility unit is what is reported.
    QTest::newRow("solubility without unit")
        << "71-43-2"
        << "0.88"
        << "g/cm3"
        << "1780" << true << "Please complete Solubility Unit information first."
        << "DBESolubilityMin";
    // With no density or solubility entered, the missing reference is the first check to fail.
    QTest::newRow("no reference") << "71-43-2"
                                  << ""
                                  << ""
                                  << "" << false << "Please complete Reference information first."
                                  << "btnReference";
    // An empty density needs no unit, so the row is saved.
    QTest::newRow("no density needs no unit") << "71-43-2"
                                              << ""
                                              << ""
                                              << "" << true << ""
                                              << "";
    QTest::newRow("density with unit") << "71-43-2"
                                       << "0.88"
                                       << "g/cm3"
                                       << "" << true << ""
                                       << "";
}

void TestChemicalProperties::saveChecksInOrder()
{
    QFETCH(QString, cas);
    QFETCH(QString, density);
    QFETCH(QString, densityUnit);
    QFETCH(QString, solubility);
    QFETCH(bool, withReference);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    // A stored Benzene row, so a saved second row brings the count to 2.
    addRow(Benzene, "x", {}, {}, {smith_});
    open();
    // Activates the window so that focus moves made by the warning can be read back.
    window_->activateWindow();
    // Typing in the search box makes btnAdd start a new row on the chemical found.
    QTest::keyClicks(child<QLineEdit>(window_, "edtSearch"), "B");
    click(window_, "btnAdd");
    type("DBECas", cas);
    // The density is typed in the current locale's form, for example "0,88" where the comma is the
    // decimal sign, so the window parses it as 0.88.
    type("DBEDensityEst", density.isEmpty() ? QString() : QLocale().toString(density.toDouble()));
    // Sets the unit combo by its text.
    child<QComboBox>(window_, "DBEDensityMin")->setCurrentText(densityUnit);
    type("DBESolubilityEst", solubility);
    if (withReference) {
        f_->pickReferences({"Jones"});
        click(window_, "btnReference");
    }
    click(window_, "btnApply");
    if (warning.isEmpty()) {
        QCOMPARE(f_->notices(), QStringList());
        QCOMPARE(f_->count("SELECT COUNT(*) FROM PriorityPollutants"), 2);
        return;
    }
    QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList{warning});
    QVERIFY(window_->valueDataset()->isEditing());
    QCOMPARE(f_->count("SELECT COUNT(*) FROM PriorityPollutants"), 1);
    // The focus is checked only when some widget holds it.
    if (QApplication::focusWidget())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void TestChemicalProperties::densityAverageConvertsEachRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("expected");
    // 1 g/cm3 is 1000 kg/m3.
    QTest::newRow("density in kg/m3") << "Density"
                                      << "kg/m3" << (1000.0 + 500.0) / 2;
    // The same rows in g/cm3: 1 and 500 kg/m3 = 0.5, so the mean is 0.75.
    QTest::newRow("density in g/cm3") << "Density"
                                      << "g/cm3" << (1.0 + 0.5) / 2;
    // Log Kow is averaged as stored: (2.1 + 2.7) / 2 = 2.4.
    QTest::newRow("log Kow as stored") << "Log Kow"
                                       << "I" << (2.1 + 2.7) / 2;
}

void TestChemicalProperties::densityAverageConvertsEachRow()
{
    QFETCH(QString, field);
    QFETCH(QString, unit);
    QFETCH(double, expected);
    // Two Benzene rows in different density units, plus a Toluene row whose values must not enter
    // the average.
    addRow(Benzene, "a", 1, "g/cm3", {smith_}, 2.1);
    addRow(Benzene, "b", 500, "kg/m3", {smith_}, 2.7);
    addRow(Toluene, "c", 3, "g/cm3", {smith_}, 9.0);
    open();
    child<QComboBox>(window_, "cboFields")->setCurrentText(field);
    auto* units = child<QComboBox>(window_, "cboUnitConversion");
    units->setCurrentText(unit);
    // Confirms that the unit exists in the list for the chosen field.
    QCOMPARE(units->currentText(), unit);
    const QString shown = child<QLineEdit>(window_, "edtAverage")->text();
    // The average is shown in a field of fixed width, 10 characters.
    QCOMPARE(shown.size(), 10);
    // readNumber parses the locale text, and the check allows a difference of up to 1e-5.
    QVERIFY2(qAbs(readNumber(shown) - expected) < 1e-5, qPrintable(near(readNumber(shown), expected)));
}

void TestChemicalProperties::vapourPressureLogMeanInScientificNotation()
{
    // The log mean is 10^((log10 1e-4 + log10 1e-2) / 2) = 10^-3, shown as 1.00E-3.
    addRow(Benzene, "a", {}, {}, {smith_}, {}, 1e-4);
    addRow(Benzene, "b", {}, {}, {smith_}, {}, 1e-2);
    open();
    child<QComboBox>(window_, "cboFields")->setCurrentText("Vapour Pressure");
    QCOMPARE(child<QComboBox>(window_, "cboUnitConversion")->currentText(), QString("mmHg"));
    child<QComboBox>(window_, "cboAverage")->setCurrentText("Logarithmic");
    // Built from the locale's decimal point and minus sign, then right-justified to the same width
    // of 10.
    const QString expected = "1" + QLocale().decimalPoint() + "00E" + QLocale().negativeSign() + "3";
    QCOMPARE(child<QLineEdit>(window_, "edtAverage")->text(), expected.rightJustified(10, ' '));
    // The other means keep the fixed form.
    child<QComboBox>(window_, "cboAverage")->setCurrentText("Arithmetic");
    // (1e-4 + 1e-2) / 2 = 0.00505, in fixed form, 10 wide with 5 decimals.
    QCOMPARE(child<QLineEdit>(window_, "edtAverage")->text(), formatFixed(0.00505, 10, 5));
}

void TestChemicalProperties::failingAverageHasItsOwnMessage()
{
    // A negative Log Kow makes the geometric mean impossible to compute.
    addRow(Benzene, "a", {}, {}, {smith_}, -1.5);
    addRow(Benzene, "b", {}, {}, {smith_}, 2.0);
    open();
    child<QComboBox>(window_, "cboFields")->setCurrentText("Log Kow");
    // Clears earlier prompts, so only the error from changing the mean is counted.
    f_->prompter.clear();
    child<QComboBox>(window_, "cboAverage")->setCurrentText("Geometric");
    QCOMPARE(f_->prompter.texts(Kind::Error),
             QStringList{"It was not possible to calc the average, because some field is empty."});
    // On failure the average field is left empty.
    QCOMPARE(child<QLineEdit>(window_, "edtAverage")->text(), QString());
}

void TestChemicalProperties::conversionFollowsFieldAndRow()
{
    addRow(Benzene, "a", 1, "g/cm3", {smith_});
    addRow(Benzene, "b", 2000, "kg/m3", {smith_});
    open();
    auto* result = child<QLineEdit>(window_, "edtConversion");
    // The conversion units stay empty until a field is chosen; Density offers four.
    QCOMPARE(child<QComboBox>(window_, "cboConversion")->count(), 0);
    child<QComboBox>(window_, "cboField")->setCurrentText("Density");
    QCOMPARE(child<QComboBox>(window_, "cboConversion")->count(), 4);
    child<QComboBox>(window_, "cboConversion")->setCurrentText("kg/m3");
    // Row a's 1 g/cm3 is shown as 1000 kg/m3.
    QCOMPARE(result->text(), QString("1000"));
    // Moving to row b recomputes the value from that row: its stored 2000 kg/m3 is shown
    // unchanged.
    window_->valueDataset()->moveTo(1);
    QCOMPARE(result->text(), QString("2000"));
    // Changing the field switches the unit list. Row b has no solubility, so the result is 0.
    child<QComboBox>(window_, "cboField")->setCurrentText("Solubility");
    QCOMPARE(child<QComboBox>(window_, "cboConversion")->currentText(), QString("g/L"));
    QCOMPARE(result->text(), QString("0"));
}

void TestChemicalProperties::deletingRowsTakesTheirLinksFirst()
{
    // Benzene has one row with two links; Toluene has two rows.
    const int first = addRow(Benzene, "a", {}, {}, {smith_, jones_});
    addRow(Toluene, "b", {}, {}, {brown_});
    addRow(Toluene, "c", {}, {}, {smith_});
    open();
    QCOMPARE(window_->itemDataset()->value("Chemical").toString(), QString("Benzene"));
    // The answer for the delete confirmation.
    f_->prompter.confirmAnswers.enqueue(true);
    // Deletes the current row, which is Benzene's only row, after deleting its links.
    click(window_, "btnDelete");
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF WHERE EPAPriorityPollutantsID = ?", {first}), 0);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM PriorityPollutants WHERE ChemicalId = ?", {int(Benzene)}), 0);
    // The chemical's last row: it leaves the list, and the grid shows the next chemical's links.
    QCOMPARE(window_->itemDataset()->rowCount(), 1);
    QCOMPARE(window_->itemDataset()->value("Chemical").toString(), QString("Toluene"));
    QVERIFY(!links().isEmpty());

    f_->prompter.confirmAnswers.enqueue(true);
    // Deletes every row of the current chemical, Toluene, and their links.
    click(window_, "btnDeleteChemical");
    QCOMPARE(f_->count("SELECT COUNT(*) FROM EPA_REF"), 0);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM PriorityPollutants"), 0);
    // The chemicals themselves stay; only their property rows and links are removed.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM CHEMICAL"), 3);
    QCOMPARE(links(), QStringList());

    f_->prompter.clear();
    // With no rows left, Delete reports that there is nothing to delete.
    click(window_, "btnDelete");
    QCOMPARE(f_->prompter.texts(Kind::Information), QStringList{"There is no values to be deleted."});
}

void TestChemicalProperties::sortHeadingsOfColumnsFourAndSix()
{
    // Log Kow values stored as 3, 1, 2, so each sort direction can be seen.
    addRow(Benzene, "a", {}, {}, {smith_}, 3.0);
    addRow(Benzene, "b", {}, {}, {smith_}, 1.0);
    addRow(Benzene, "c", {}, {}, {smith_}, 2.0);
    open();
    Dataset* rows = window_->valueDataset();
    auto* grid = child<DataGrid>(window_, "DBGValue1");
    QCOMPARE(rows->label("HenrysCoefficientEstimate"), QString("Henry's Coeff.(atm m3/mol)"));
    QCOMPARE(rows->label("LogKowEstimate"), QString("Log Kow(l)"));
    // Clicks the middle of the field's heading at its current viewport position, using the column
    // index that the dataset gives for the field.
    auto clickHeading = [&](const QString& field) {
        QHeaderView* header = grid->horizontalHeader();
        const int logical = rows->columnIndex(field);
        const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    clickHeading("LogKowEstimate");
    // The first click sorts ascending and the label gains a trailing space.
    QCOMPARE(rows->label("LogKowEstimate"), QString("Log Kow (l) "));
    // WindowFixture::column reads the field's values in the dataset's row order.
    QCOMPARE(WindowFixture::column(rows, "LogKowEstimate"), (QVariantList{1.0, 2.0, 3.0}));
    // A second click sorts descending, and the label loses the trailing space.
    clickHeading("LogKowEstimate");
    QCOMPARE(rows->label("LogKowEstimate"), QString("Log Kow (l)"));
    QCOMPARE(WindowFixture::column(rows, "LogKowEstimate"), (QVariantList{3.0, 2.0, 1.0}));
    // Clicking another heading relabels that column and leaves the Log Kow label as it was.
    clickHeading("HenrysCoefficientEstimate");
    QCOMPARE(rows->label("HenrysCoefficientEstimate"), QString("Henry`s Coeff.(atm m3/moll) "));
    QCOMPARE(rows->label("LogKowEstimate"), QString("Log Kow (l)"));
}

// QTEST_MAIN creates the QApplication and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestChemicalProperties)
#include "tst_chemicalproperties.moc"
