// The Adsorption window driven through its controls: a chemical list over a material list, the
// value rows of the selected pair, and the delete-item button acting on the list entered last.
#include "WindowFixture.h"

#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uSelect.h"
#include "windows/parameters/uAdsorption.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace strativa;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

namespace {
// Ids for the seeded materials and chemicals. The two ranges do not overlap, so binding a chemical
// id where a material id belongs matches no row.
enum { Clay = 1, Gravel = 2, Sand = 3, Benzene = 11, Toluene = 12, Xylene = 13 };
}

// Qt Test class. Before every test function, init builds a fresh fixture holding three materials,
// three chemicals and one reference, and cleanup deletes the window and the fixture afterwards.
// Most tests seed Adsorption rows with addRow before open, then drive the window only through its
// named child controls and the fixture's scripted prompter.
class TestAdsorption final : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so every test starts with an empty Adsorption table and an
    // empty prompter.
    void init();
    void cleanup();

    void emptyTableGivesEmptyListsAndAddMessages();
    void chemicalChangeReloadsMaterialsAndClearsMaterialSearch();
    void hintsFollowTheListEnteredLast();
    void deleteItemOnMaterialRemovesItsRowsForEveryChemical();
    void deleteItemOnChemicalRemovesItsRowsForEveryMaterial();
    // Data function for the test below: one run answers the first confirm with Yes and one with
    // No.
    void deleteItemActsOnceUntilAListIsEnteredAgain_data();
    void deleteItemActsOnceUntilAListIsEnteredAgain();
    void newPairRefusedWhenItHasRowsThenStoredAndListed();
    void addedRowBelongsToTheSelectedPair();
    void deletingARowKeepsThePairInView();
    void editNeedsAMaterialInTheSearchBox();
    void newPairWhoseAverageFailsShowsOneBox();

private:
    // Builds a new window on the fixture's context and shows it; the result is also kept in
    // window_ for cleanup.
    TfrmAdsorption* open();
    void addRow(int chemical, int material, double value, const QString& unit = "ml/g");
    // Types a value and its unit into the pending row, links Karickhoff and applies.
    void fillAndApply(const QString& value, const QString& unit);
    // Counts rows in the database itself rather than in the window's datasets, so it checks what
    // apply actually stored.
    int rowsOfPair(int chemical, int material) const
    {
        return f_->count("SELECT COUNT(*) FROM Adsorption WHERE ChemicalId = ? AND MaterialId = ?",
                         {chemical, material});
    }
    // Reads the given column of every row of the dataset as text, in the dataset's row order.
    QStringList names(Dataset* dataset, const QString& column) const;
    QStringList chemicals() const
    {
        // The chemical list's dataset is found by object name, since the window exposes only the
        // material and value datasets through accessors.
        return names(window_->findChild<Dataset*>("DAOqryChemical"), "Chemical");
    }
    QStringList materials() const { return names(window_->itemDataset(), "Material"); }
    QVariantList values() const { return WindowFixture::column(window_->valueDataset(), "BestEstimate"); }
    // edtSearch1 is the chemical search and edtSearch the material search.
    QLineEdit* chemicalSearch() const { return child<QLineEdit>(window_, "edtSearch1"); }
    QLineEdit* materialSearch() const { return child<QLineEdit>(window_, "edtSearch"); }

    // Recreated by init for each test; its prompter records every message and supplies queued
    // answers and modal handlers.
    std::unique_ptr<WindowFixture> f_;
    // The QPointer becomes null when the window is deleted, so cleanup is harmless after a test
    // has deleted the window itself.
    QPointer<TfrmAdsorption> window_;
    // Id of the Karickhoff reference from init; addRow stamps it on every seeded row.
    int reference_ = 0;
};

void TestAdsorption::init()
{
    f_ = std::make_unique<WindowFixture>();
    f_->addMaterial(Clay, "Clay");
    f_->addMaterial(Gravel, "Gravel");
    f_->addMaterial(Sand, "Sand");
    f_->addChemical(Benzene, "Benzene");
    f_->addChemical(Toluene, "Toluene");
    f_->addChemical(Xylene, "Xylene");
    reference_ = f_->addReference("Karickhoff 1979", "AD");
}

void TestAdsorption::cleanup()
{
    // Deleting a null pointer does nothing, which covers tests that never call open. The window
    // goes before the fixture whose context it was built on.
    delete window_.data();
    f_.reset();
}

TfrmAdsorption* TestAdsorption::open()
{
    window_ = new TfrmAdsorption(f_->context());
    window_->show();
    return window_;
}

void TestAdsorption::addRow(int chemical, int material, double value, const QString& unit)
{
    // Takes a fresh AdsorptionId, so several rows for one pair can be seeded.
    const int id = NextId(f_->db(), "AdsorptionId", "Adsorption");
    f_->exec("INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
             "BestEstimateUnit) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {id, chemical, material, reference_, value, unit});
}

void TestAdsorption::fillAndApply(const QString& value, const QString& unit)
{
    // keyClicks types like a user, so the window's edit handlers fire. The unit combo is set
    // directly instead.
    QTest::keyClicks(child<QLineEdit>(window_, "DBEValue"), value);
    child<QComboBox>(window_, "DBCUnit")->setCurrentText(unit);
    // Arranges for the reference dialog opened by btnReference to pick Karickhoff, so the pending
    // row has a reference before btnApply.
    f_->pickReferences({"Karickhoff"});
    click(window_, "btnReference");
    click(window_, "btnApply");
}

QStringList TestAdsorption::names(Dataset* dataset, const QString& column) const
{
    QStringList result;
    for (const QVariant& v : WindowFixture::column(dataset, column))
        result << v.toString();
    return result;
}

void TestAdsorption::emptyTableGivesEmptyListsAndAddMessages()
{
    // The two btnAdd presses check both refusals in order: first with an empty material search,
    // then with a search that matches no material.
    open();
    QCOMPARE(window_->windowTitle(), QString("Adsorption"));
    QCOMPARE(chemicals(), QStringList());
    QCOMPARE(materials(), QStringList());
    QCOMPARE(window_->valueDataset()->rowCount(), 0);
    click(window_, "btnAdd");
    QTest::keyClicks(materialSearch(), "x");
    click(window_, "btnAdd");
    QCOMPARE(f_->prompter.texts(Kind::Information),
             (QStringList{"Please select material first.",
                          "No material was found. Please add a material first."}));
}

void TestAdsorption::chemicalChangeReloadsMaterialsAndClearsMaterialSearch()
{
    // Benzene has rows with Clay and Sand, and Toluene has one with Gravel. The lists show only
    // chemicals and materials that have rows, and the window opens on the Benzene–Clay pair.
    addRow(Benzene, Clay, 1.5);
    addRow(Benzene, Sand, 0.2);
    addRow(Benzene, Sand, 0.4);
    addRow(Toluene, Gravel, 3);
    open();
    QCOMPARE(chemicals(), (QStringList{"Benzene", "Toluene"}));
    QCOMPARE(materials(), (QStringList{"Clay", "Sand"}));
    QCOMPARE(values(), QVariantList{1.5});

    // Typing "Sa" moves the material list to Sand, so the value rows switch to the two
    // Benzene–Sand rows.
    QTest::keyClicks(materialSearch(), "Sa");
    QCOMPARE(values(), (QVariantList{0.2, 0.4}));

    // Moving to Toluene reloads its materials, leaving just Gravel. It also empties the material
    // search and shows the Toluene–Gravel value, and the row count confirms that nothing was
    // deleted.
    QTest::keyClicks(chemicalSearch(), "Tol");
    QCOMPARE(materials(), QStringList{"Gravel"});
    QCOMPARE(materialSearch()->text(), QString());
    QCOMPARE(values(), QVariantList{3.0});
    QCOMPARE(f_->count("SELECT COUNT(*) FROM Adsorption"), 4);

    // The material search only moves within the materials of the chemical above.
    QTest::keyClicks(materialSearch(), "Cl");
    QCOMPARE(window_->itemDataset()->value("Material").toString(), QString("Gravel"));
    QCOMPARE(values(), QVariantList{3.0});
}

void TestAdsorption::hintsFollowTheListEnteredLast()
{
    addRow(Benzene, Clay, 1);
    open();
    // No list is active right after opening. Entering a grid sets ActiveList to "C" or "M" and
    // changes the btnNew and btnDeleteMat tooltips to match.
    QCOMPARE(window_->ActiveList(), QString());
    focusIn(child<DataGrid>(window_, "DBGrid1"));
    QCOMPARE(window_->ActiveList(), QString("C"));
    QCOMPARE(child<QToolButton>(window_, "btnNew")->toolTip(), QString("Add a new chemical"));
    QCOMPARE(child<QToolButton>(window_, "btnDeleteMat")->toolTip(), QString("Delete selected chemical"));
    focusIn(child<DataGrid>(window_, "DBGMaterial"));
    QCOMPARE(window_->ActiveList(), QString("M"));
    QCOMPARE(child<QToolButton>(window_, "btnNew")->toolTip(), QString("Add a new Material"));
    QCOMPARE(child<QToolButton>(window_, "btnDeleteMat")->toolTip(), QString("Delete selected material"));
}

void TestAdsorption::deleteItemOnMaterialRemovesItsRowsForEveryChemical()
{
    addRow(Benzene, Clay, 1);
    addRow(Benzene, Sand, 2);
    addRow(Toluene, Clay, 3);
    addRow(Xylene, Clay, 4);
    open();
    // Clay is the material selected on opening, so btnDeleteMat in the material grid deletes its
    // rows under all three chemicals. Only Benzene–Sand remains, and the MATERIAL catalogue row
    // survives.
    QCOMPARE(window_->itemDataset()->value("Material").toString(), QString("Clay"));
    focusIn(child<DataGrid>(window_, "DBGMaterial"));
    f_->prompter.confirmAnswers.enqueue(true);
    click(window_, "btnDeleteMat");
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             QStringList{"Do you want to delete 'Clay' and all it associated informations?"});
    QCOMPARE(f_->count("SELECT COUNT(*) FROM Adsorption WHERE MaterialId = ?", {int(Clay)}), 0);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM Adsorption"), 1);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM MATERIAL WHERE Cod_Material = ?", {int(Clay)}), 1);
    // Toluene and Xylene had Clay only: they leave the chemical list.
    QCOMPARE(chemicals(), QStringList{"Benzene"});
    QCOMPARE(materials(), QStringList{"Sand"});
    QCOMPARE(values(), QVariantList{2.0});
    // The delete clears the active list, so another press needs a grid to be entered again.
    QCOMPARE(window_->ActiveList(), QString());
}

void TestAdsorption::deleteItemOnChemicalRemovesItsRowsForEveryMaterial()
{
    addRow(Benzene, Clay, 1);
    addRow(Benzene, Sand, 2);
    addRow(Toluene, Clay, 3);
    open();
    // From the chemical grid the same button deletes Benzene, the selected chemical, with both its
    // Clay and Sand rows, and afterwards both searches are empty.
    focusIn(child<DataGrid>(window_, "DBGrid1"));
    f_->prompter.confirmAnswers.enqueue(true);
    click(window_, "btnDeleteMat");
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             QStringList{"Do you want to delete 'Benzene' and all it associated informations?"});
    QCOMPARE(f_->count("SELECT COUNT(*) FROM Adsorption WHERE ChemicalId = ?", {int(Benzene)}), 0);
    QCOMPARE(chemicals(), QStringList{"Toluene"});
    QCOMPARE(materials(), QStringList{"Clay"});
    QCOMPARE(values(), QVariantList{3.0});
    QCOMPARE(chemicalSearch()->text(), QString());
    QCOMPARE(materialSearch()->text(), QString());
}

void TestAdsorption::deleteItemActsOnceUntilAListIsEnteredAgain_data()
{
    QTest::addColumn<bool>("firstAnswer");
    QTest::newRow("after Yes") << true;
    QTest::newRow("after No") << false;
}

void TestAdsorption::deleteItemActsOnceUntilAListIsEnteredAgain()
{
    QFETCH(bool, firstAnswer);
    addRow(Benzene, Clay, 1);
    addRow(Benzene, Sand, 2);
    open();
    // Before any list was entered the button does nothing at all.
    click(window_, "btnDeleteMat");
    // No message of any kind is recorded, not even a confirm.
    QCOMPARE(f_->prompter.messages.size(), 0);

    focusIn(child<DataGrid>(window_, "DBGMaterial"));
    f_->prompter.confirmAnswers.enqueue(firstAnswer);
    click(window_, "btnDeleteMat");
    QCOMPARE(f_->prompter.texts(Kind::Confirm).size(), 1);
    const int rowsAfterFirst = f_->count("SELECT COUNT(*) FROM Adsorption");
    // Yes removes the selected material's single row, leaving one of the two rows; No keeps both.
    QCOMPARE(rowsAfterFirst, firstAnswer ? 1 : 2);

    // This answer is queued but never asked for: the confirm count stays at one and the table is
    // unchanged.
    f_->prompter.confirmAnswers.enqueue(true);
    click(window_, "btnDeleteMat");
    QCOMPARE(f_->prompter.texts(Kind::Confirm).size(), 1);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM Adsorption"), rowsAfterFirst);
}

void TestAdsorption::newPairRefusedWhenItHasRowsThenStoredAndListed()
{
    addRow(Benzene, Clay, 1);
    addRow(Toluene, Sand, 2);
    open();
    // The dialog starts on the window's pair, which already has rows: refused, dialog stays open.
    f_->prompter.modalHandlers.enqueue([this](QDialog* d) {
        auto* select = qobject_cast<TfrmSelect*>(d);
        if (!select)
            return int(QDialog::Rejected);
        d->show();
        [&] {
            QCOMPARE(select->ItemTable, QString("Adsorption"));
            QCOMPARE(select->ItemKind, QString("Both"));
            QCOMPARE(select->cboChemical->currentText(), QString("Benzene"));
            QCOMPARE(select->cboMaterial->currentText(), QString("Clay"));
        }();
        // OK on Benzene–Clay, a pair that already has rows, shows the error and leaves the dialog
        // visible.
        QTest::mouseClick(select->btnOk, Qt::LeftButton);
        [&] {
            QVERIFY(d->isVisible());
            QCOMPARE(f_->prompter.texts(Kind::Error),
                     QStringList{"The Material \"Clay\" already exist in the Chemical \"Benzene\"."});
        }();
        select->cboChemical->setCurrentIndex(select->cboChemical->findText("Xylene"));
        select->cboMaterial->setCurrentIndex(select->cboMaterial->findText("Gravel"));
        QTest::mouseClick(select->btnOk, Qt::LeftButton);
        // After the second OK, on the unused pair Xylene–Gravel, the dialog's own result is
        // returned to the window.
        return d->result();
    });
    click(window_, "btnNew");
    QCOMPARE(window_->EditMode(), QString("New"));
    QVERIFY(window_->valueDataset()->isEditing());
    // Only the row being entered is shown.
    QCOMPARE(window_->valueDataset()->rowCount(), 1);

    fillAndApply("12", "ml/g");
    // Apply raises no warning, stores the row for Xylene–Gravel, and moves both lists onto the new
    // pair.
    QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList());
    QCOMPARE(
        f_->count(
            "SELECT COUNT(*) FROM Adsorption WHERE ChemicalId = ? AND MaterialId = ? AND BestEstimate = 12",
            {int(Xylene), int(Gravel)}),
        1);
    QCOMPARE(chemicals(), (QStringList{"Benzene", "Toluene", "Xylene"}));
    QCOMPARE(window_->findChild<Dataset*>("DAOqryChemical")->value("Chemical").toString(), QString("Xylene"));
    QCOMPARE(materials(), QStringList{"Gravel"});
    QCOMPARE(values(), QVariantList{12.0});

    // 1 ml/g is 1 L/kg.
    child<QComboBox>(window_, "cboConversion")->setCurrentText("L/kg");
    QCOMPARE(child<QLineEdit>(window_, "edtConversion")->text(), QString("12"));
}

// Save, then positioning both lists on the new pair, each recompute a geometric mean that cannot
// be computed: the user sees one error box, after the save is done.
void TestAdsorption::newPairWhoseAverageFailsShowsOneBox()
{
    addRow(Benzene, Clay, -2);
    addRow(Toluene, Sand, 2);
    open();
    // Toluene is selected before the average is switched. The prompter is then cleared, so the
    // error count below covers only the new pair.
    QTest::keyClicks(chemicalSearch(), "Tol");
    child<QComboBox>(window_, "cboAverage")->setCurrentIndex(1); // geometric: needs positive values
    f_->prompter.clear();
    f_->prompter.modalHandlers.enqueue([](QDialog* d) {
        auto* select = qobject_cast<TfrmSelect*>(d);
        if (!select)
            return int(QDialog::Rejected);
        d->show();
        select->cboChemical->setCurrentIndex(select->cboChemical->findText("Xylene"));
        select->cboMaterial->setCurrentIndex(select->cboMaterial->findText("Gravel"));
        QTest::mouseClick(select->btnOk, Qt::LeftButton);
        return d->result();
    });
    click(window_, "btnNew");
    QCOMPARE(window_->EditMode(), QString("New"));
    // The -1 makes the new pair's only value non-positive.
    fillAndApply("-1", "ml/g");
    // The row is stored despite the failing mean, and the chemical list ends on Xylene.
    QCOMPARE(rowsOfPair(Xylene, Gravel), 1);
    QCOMPARE(f_->prompter.texts(Kind::Error).size(), 1);
    QCOMPARE(window_->findChild<Dataset*>("DAOqryChemical")->value("Chemical").toString(), QString("Xylene"));
}

void TestAdsorption::addedRowBelongsToTheSelectedPair()
{
    addRow(Benzene, Clay, 1);
    addRow(Toluene, Clay, 2);
    addRow(Toluene, Sand, 3);
    open();
    QTest::keyClicks(chemicalSearch(), "Tol");
    QTest::keyClicks(materialSearch(), "Sa");
    // While a row is pending, the chemical search and the chemical grid are disabled.
    click(window_, "btnAdd");
    QVERIFY(!chemicalSearch()->isEnabled());
    QVERIFY(!child<DataGrid>(window_, "DBGrid1")->isEnabled());
    // Apply stores the row under Toluene–Sand, re-enables the controls and keeps both search
    // texts, so the view lists 3 and 7.
    fillAndApply("7", "L/kg");
    QCOMPARE(rowsOfPair(Toluene, Sand), 2);
    QVERIFY(chemicalSearch()->isEnabled());
    QCOMPARE(chemicalSearch()->text(), QString("Tol"));
    QCOMPARE(materialSearch()->text(), QString("Sa"));
    QCOMPARE(values(), (QVariantList{3.0, 7.0}));
}

void TestAdsorption::deletingARowKeepsThePairInView()
{
    addRow(Benzene, Clay, 1);
    addRow(Toluene, Clay, 2);
    addRow(Toluene, Sand, 3);
    addRow(Toluene, Sand, 4);
    open();
    QTest::keyClicks(chemicalSearch(), "Toluene");
    QTest::keyClicks(materialSearch(), "Sand");
    f_->prompter.confirmAnswers.enqueue(true);
    // btnDelete removes one value row after a generic confirm; Sand stays selected with one row
    // left.
    click(window_, "btnDelete");
    QCOMPARE(f_->prompter.texts(Kind::Confirm), QStringList{"Confirm delete?"});
    QCOMPARE(window_->itemDataset()->value("Material").toString(), QString("Sand"));
    QCOMPARE(values().size(), 1);

    // The pair's last row: the material leaves the chemical's list.
    f_->prompter.confirmAnswers.enqueue(true);
    click(window_, "btnDelete");
    QCOMPARE(chemicals(), (QStringList{"Benzene", "Toluene"}));
    QCOMPARE(materials(), QStringList{"Clay"});
    QCOMPARE(values(), QVariantList{2.0});
}

void TestAdsorption::editNeedsAMaterialInTheSearchBox()
{
    open();
    // btnEdit on a window with no rows. The row is then seeded and a new window is built.
    click(window_, "btnEdit");
    addRow(Benzene, Clay, 1);
    delete window_.data();
    open();
    QTest::keyClicks(materialSearch(), "C");
    // Exactly one information message is recorded across both windows, since the prompter belongs
    // to the fixture. With "C" in the material search, btnEdit puts the value dataset into
    // editing.
    QCOMPARE(f_->prompter.texts(Kind::Information), QStringList{"Please select material first."});
    click(window_, "btnEdit");
    QVERIFY(window_->valueDataset()->isEditing());
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because this .cpp defines the Q_OBJECT class.
QTEST_MAIN(TestAdsorption)
#include "tst_adsorption.moc"
