/*
 * Qt Test cases drive TfrmSelect, a dialog that picks a material, a chemical or a pair of them for
 * the table named in ItemTable. Each test seeds materials, chemicals and table rows through a
 * fresh WindowFixture. It then sets ItemTable, ItemKind ("Material", "Chemical" or "Both"), an
 * optional ItemCondition and defaults before show(). The checks cover combo contents, the
 * prompter's recorded messages, Confirmed, result(), and SelectedMaterialId and
 * SelectedChemicalId. With a single kind, only cboChemical is enabled and it offers the items that
 * have no row in the table. With "Both", cboMaterial is enabled as well, each list starts with a
 * blank entry, and OK refuses a pair that already has a row.
 */
#include "WindowFixture.h"
#include "data/ChemicalIdentity.h"
#include "windows/catalogues/uSelect.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace strativa;
using Kind = test::ScriptedPrompter::Kind;

class SelectTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneListOffersItemsWithoutRows_data();
    void oneListOffersItemsWithoutRows();
    void oneListOkHandsBackTheCode_data();
    void oneListOkHandsBackTheCode();
    void emptyListRefusesOk();
    void bothListsPresetDefaultsIgnoringLetterCase();
    void bothRefusesNoChoiceInOrder_data();
    void bothRefusesNoChoiceInOrder();
    void bothRefusesPairWithRowsUntilChanged();
    void cancelAfterRefusedPairConfirmsNothing();
    void searchFindsAChemicalBySynonymOrCasNumber_data();
    void searchFindsAChemicalBySynonymOrCasNumber();

private:
    // Builds the dialog without showing it, so callers can still set DefaultMaterial and
    // DefaultChemical before show().
    std::unique_ptr<TfrmSelect> open(const QString& table, const QString& kind,
                                     const QString& condition = {});
    std::unique_ptr<TfrmSelect> confirmTakenPair(int sand, int benzene);
    // Collects every item text in index order, blank entries included, so the checks see the
    // leading blank of a "Both" list.
    static QStringList entries(QComboBox* combo);
    std::unique_ptr<test::WindowFixture> f_;
};

void SelectTest::init()
{
    f_ = std::make_unique<test::WindowFixture>();
}

void SelectTest::cleanup()
{
    f_.reset();
}

std::unique_ptr<TfrmSelect> SelectTest::open(const QString& table, const QString& kind,
                                             const QString& condition)
{
    auto dialog = std::make_unique<TfrmSelect>(f_->context());
    dialog->ItemTable = table;
    dialog->ItemKind = kind;
    dialog->ItemCondition = condition;
    return dialog;
}

// A "Both" dialog on Sand and Benzene, a pair that already has an Adsorption row, after OK was
// pressed once.
std::unique_ptr<TfrmSelect> SelectTest::confirmTakenPair(int sand, int benzene)
{
    // The values bind as ChemicalId = benzene and MaterialId = sand, the reverse of the parameter
    // order.
    f_->exec("INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId) VALUES (1, ?, ?)",
             {benzene, sand});
    auto dialog = open("Adsorption", "Both");
    dialog->DefaultMaterial = "Sand";
    dialog->DefaultChemical = "Benzene";
    dialog->show();
    // This first OK is refused because the pair is taken, so the dialog is returned still open.
    dialog->btnOk->click();
    return dialog;
}

QStringList SelectTest::entries(QComboBox* combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

// Expected lists hold the items with no row in the table. Where a condition is given, only rows
// that meet it count. With 'PO', Clay has a row, leaving Sand and Silt; with 'HC', Sand has one,
// leaving Clay and Silt. Dispersity holds only a row with a NULL material, so all three materials
// are offered. The condition is a WHERE fragment with its leading blank.
void SelectTest::oneListOffersItemsWithoutRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Soil Properties, porosity tab")
        << "SoilParameter"
        << "Material"
        << " Where Parameter = 'PO'" << QStringList{"Sand", "Silt"};
    QTest::newRow("Soil Properties, conductivity tab")
        << "SoilParameter"
        << "Material"
        << " Where Parameter = 'HC'" << QStringList{"Clay", "Silt"};
    QTest::newRow("Dispersivity") << "Dispersity"
                                  << "Material"
                                  << "" << QStringList{"Clay", "Sand", "Silt"};
    QTest::newRow("Half-Life") << "HalfLife"
                               << "Chemical"
                               << "" << QStringList{"Toluene"};
    QTest::newRow("Drinking Water Standard") << "DrinkingWaterStandard"
                                             << "Chemical"
                                             << "" << QStringList{"Benzene"};
    QTest::newRow("Chemical Properties") << "PriorityPollutants"
                                         << "Chemical"
                                         << "" << QStringList{"Benzene", "Toluene"};
}

void SelectTest::oneListOffersItemsWithoutRows()
{
    QFETCH(QString, table);
    QFETCH(QString, kind);
    QFETCH(QString, condition);
    QFETCH(QStringList, expected);
    const int sand = f_->addMaterial("Sand");
    const int clay = f_->addMaterial("Clay");
    f_->addMaterial("Silt");
    const int benzene = f_->addChemical("Benzene");
    const int toluene = f_->addChemical("Toluene");
    f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, Parameter) VALUES (1, ?, 'HC')",
             {sand});
    f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, Parameter) VALUES (2, ?, 'PO')",
             {clay});
    // Benzene has a HalfLife row and Toluene a DrinkingWaterStandard row, so each is left out of
    // that table's list.
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId) VALUES (1, ?)", {benzene});
    f_->exec("INSERT INTO DrinkingWaterStandard (DrinkingWaterStandardID, ChemicalID) VALUES (1, ?)",
             {toluene});
    // Rows without an item must not hide the others.
    f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, Parameter) VALUES (3, NULL, 'PO')");
    f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, Parameter) VALUES (4, NULL, 'HC')");
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId) VALUES (2, NULL)");
    f_->exec("INSERT INTO Dispersity (DispersityID, MaterialId) VALUES (1, NULL)");

    auto dialog = open(table, kind, condition);
    dialog->show();
    QCOMPARE(dialog->windowTitle(), "Select " + kind);
    QCOMPARE(dialog->lblChemical->text(), kind);
    // The design width, or wider where a list needs it to show a long name.
    QVERIFY2(dialog->width() >= 272 && dialog->width() < 524, qPrintable(QString::number(dialog->width())));
    // A single kind disables the material list; the chosen item comes from cboChemical even for
    // materials.
    QVERIFY(!dialog->cboMaterial->isEnabled());
    QCOMPARE(entries(dialog->cboChemical), expected);
    // No item is preselected, so the user must choose one.
    QCOMPARE(dialog->cboChemical->currentIndex(), -1);
    QVERIFY(f_->prompter.messages.isEmpty());
}

void SelectTest::oneListOkHandsBackTheCode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("Material") << "Material";
    QTest::newRow("Chemical") << "Chemical";
}

// Index 1 is the second item of the sorted list: Silt after Gravel, or Phenol after Atrazine. OK
// accepts and sets the ID for the dialog's kind, while the other ID stays -1.
void SelectTest::oneListOkHandsBackTheCode()
{
    QFETCH(QString, kind);
    f_->addMaterial("Gravel");
    const int silt = f_->addMaterial("Silt");
    f_->addChemical("Atrazine");
    const int phenol = f_->addChemical("Phenol");
    auto dialog = open(kind == "Material" ? "Dispersity" : "HalfLife", kind);
    dialog->show();
    dialog->cboChemical->setCurrentIndex(1);
    dialog->btnOk->click();
    QVERIFY(f_->prompter.messages.isEmpty());
    QVERIFY(dialog->Confirmed);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->cboChemical->currentText(), QString(kind == "Material" ? "Silt" : "Phenol"));
    QCOMPARE(dialog->SelectedMaterialId, kind == "Material" ? silt : -1);
    QCOMPARE(dialog->SelectedChemicalId, kind == "Chemical" ? phenol : -1);
}

// The only chemical already has a HalfLife row, so the list is empty. OK then shows a message,
// keeps the dialog open and puts focus on the list.
void SelectTest::emptyListRefusesOk()
{
    const int only = f_->addChemical("Benzene");
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId) VALUES (1, ?)", {only});
    auto dialog = open("HalfLife", "Chemical");
    dialog->show();
    QCOMPARE(dialog->cboChemical->count(), 0);
    dialog->btnOk->click();
    QCOMPARE(f_->prompter.allTexts(), QStringList{"You did not select any Chemical"});
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->Confirmed);
    QCOMPARE(dialog->focusWidget(), dialog->cboChemical);
}

// "Both" widens the dialog and puts a blank entry before the sorted items. The default "SAND"
// matches "Sand" regardless of letter case. The unknown default chemical leaves the blank entry
// current.
void SelectTest::bothListsPresetDefaultsIgnoringLetterCase()
{
    f_->addMaterial("Sand");
    f_->addMaterial("Clay");
    f_->addChemical("Benzene");
    f_->addChemical("Atrazine");
    auto dialog = open("Adsorption", "Both");
    dialog->DefaultMaterial = "SAND";
    dialog->DefaultChemical = "Unknown";
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QString("Selection"));
    QCOMPARE(dialog->lblChemical->text(), QString("Chemical :"));
    QCOMPARE(dialog->lblMaterial->text(), QString("Material :"));
    QVERIFY2(dialog->width() >= 524, qPrintable(QString::number(dialog->width())));
    QVERIFY(dialog->cboMaterial->isEnabled());
    QCOMPARE(entries(dialog->cboChemical), (QStringList{"", "Atrazine", "Benzene"}));
    QCOMPARE(entries(dialog->cboMaterial), (QStringList{"", "Clay", "Sand"}));
    QCOMPARE(dialog->cboMaterial->currentText(), QString("Sand"));
    QCOMPARE(dialog->cboChemical->currentText(), QString());
}

// The chemical is checked before the material. With neither chosen, only the chemical message
// appears; each click gives one message and focuses the list at fault.
void SelectTest::bothRefusesNoChoiceInOrder_data()
{
    QTest::addColumn<QString>("chemical");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("neither") << ""
                             << ""
                             << "You did not select any Chemical"
                             << "cboChemical";
    QTest::newRow("no chemical") << ""
                                 << "Sand"
                                 << "You did not select any Chemical"
                                 << "cboChemical";
    QTest::newRow("no material") << "Benzene"
                                 << ""
                                 << "You did not select any Material"
                                 << "cboMaterial";
}

void SelectTest::bothRefusesNoChoiceInOrder()
{
    QFETCH(QString, chemical);
    QFETCH(QString, material);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    f_->addMaterial("Sand");
    f_->addChemical("Benzene");
    auto dialog = open("Adsorption", "Both");
    dialog->DefaultMaterial = material;
    dialog->DefaultChemical = chemical;
    dialog->show();
    dialog->btnOk->click();
    QCOMPARE(f_->prompter.allTexts(), QStringList{message});
    // Compared by object name, which the data rows give as text.
    QCOMPARE(dialog->focusWidget()->objectName(), focus);
    QVERIFY(!dialog->Confirmed);
    QVERIFY(dialog->isVisible());
}

// A taken pair gets an error naming both items and the dialog stays open. The refusal is not kept:
// after switching the material to Clay, OK accepts, closes and hands back Clay with Benzene.
void SelectTest::bothRefusesPairWithRowsUntilChanged()
{
    const int sand = f_->addMaterial("Sand");
    const int clay = f_->addMaterial("Clay");
    const int benzene = f_->addChemical("Benzene");
    auto dialog = confirmTakenPair(sand, benzene);
    QCOMPARE(f_->prompter.texts(Kind::Error),
             QStringList{"The Material \"Sand\" already exist in the Chemical \"Benzene\"."});
    QVERIFY(!dialog->Confirmed);
    QVERIFY(dialog->isVisible());

    dialog->cboMaterial->setCurrentText("Clay");
    dialog->btnOk->click();
    QVERIFY(dialog->Confirmed);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->SelectedMaterialId, clay);
    QCOMPARE(dialog->SelectedChemicalId, benzene);
}

// Escape after a refused OK rejects the dialog and leaves Confirmed false.
void SelectTest::cancelAfterRefusedPairConfirmsNothing()
{
    const int sand = f_->addMaterial("Sand");
    const int benzene = f_->addChemical("Benzene");
    auto dialog = confirmTakenPair(sand, benzene);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->Confirmed);
}

// For each kind, the typed text may match the start of a name ("tetra"), a synonym regardless of
// case ("pce" for PCE), or the start of a CAS number with surrounding blanks ignored (" 127-18").
// lblNameMatch shows which synonym or number matched and stays blank for a name match.
void SelectTest::searchFindsAChemicalBySynonymOrCasNumber_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    for (const char* kind : {"Chemical", "Both"}) {
        QTest::addRow("%s, a name", kind) << kind << "tetra"
                                          << "Tetrachloroethylene"
                                          << "";
        QTest::addRow("%s, a synonym", kind) << kind << "pce"
                                             << "Tetrachloroethylene"
                                             << "Synonym: PCE";
        QTest::addRow("%s, a CAS number", kind) << kind << " 127-18"
                                                << "Tetrachloroethylene"
                                                << "CAS number: 127-18-4";
    }
    // A chemical that already has rows is not offered: its synonym finds nothing.
    QTest::newRow("Chemical, a listed chemical only") << "Chemical"
                                                      << "TCE"
                                                      << ""
                                                      << "";
}

void SelectTest::searchFindsAChemicalBySynonymOrCasNumber()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    const int pce = f_->addChemical("Tetrachloroethylene");
    const int tce = f_->addChemical("Trichloroethylene");
    f_->addChemical("Benzene");
    f_->addMaterial("Sand");
    // Stores the CAS number and synonyms that the dialog's search matches against.
    setChemicalCas(f_->db(), pce, "127-18-4");
    setChemicalSynonyms(f_->db(), pce, {"PCE", "Perchloroethylene"});
    setChemicalSynonyms(f_->db(), tce, {"TCE"});
    const int reference = f_->addReference("Handbook", "HL");
    // Gives Trichloroethylene a HalfLife row, so the HalfLife list omits it while the Adsorption
    // list, which has no rows, still offers it.
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit) VALUES (1, ?, ?, 10, 'Days')",
             {tce, reference});
    // "Both" runs against Adsorption, "Chemical" against HalfLife.
    auto dialog = open(kind == "Both" ? "Adsorption" : "HalfLife", kind);
    dialog->show();
    QVERIFY(dialog->edtSearch->isVisible());
    dialog->edtSearch->setText(typed);
    QCOMPARE(dialog->cboChemical->currentText(), chosen);
    QCOMPARE(dialog->lblNameMatch->text(), shown);
    // Nothing was chosen, so there is nothing to confirm.
    if (chosen.isEmpty())
        return;
    // In a "Both" list, index 1 is Sand after the blank entry, which gives OK a full pair; OK must
    // then confirm with the searched chemical's ID.
    dialog->cboMaterial->setCurrentIndex(1);
    dialog->btnOk->click();
    QVERIFY(dialog->Confirmed);
    QCOMPARE(dialog->SelectedChemicalId, pce);
}

// QTEST_MAIN supplies main() and runs every private slot, with init and cleanup around each. The
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(SelectTest)
#include "tst_select.moc"
