/*
 * Tests the catalogue editor. One window edits either the Material or the Chemical table,
 * depending on EditorKind. btnNew or btnEdit starts editing, Apply saves and Cancel drops the
 * pending change. edtSearch searches the list while browsing and holds the name while editing.
 * Outcomes are checked through the scripted prompter's messages, the table contents and the
 * editor's own state. For chemicals, the CAS number and synonym fields are shown as well and are
 * validated against the other chemicals' names, numbers and synonyms.
 */
#include "WindowFixture.h"
#include "data/ChemicalIdentity.h"
#include "data/Dataset.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace strativa;
using Kind = test::ScriptedPrompter::Kind;

class EditorTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnFirstEntryWithKindCaption_data();
    void opensOnFirstEntryWithKindCaption();
    void newEntryGetsNextCodeAndListStandsOnIt();
    void duplicateNamesAreRefused_data();
    void duplicateNamesAreRefused();
    void renamesAreAccepted_data();
    void renamesAreAccepted();
    void blankNameIsRefused();
    void nameIsLimitedToFiftyCharacters();
    void searchMovesOnlyInBrowseState();
    void cancelDropsPendingEntry();
    void deleteIsRefusedWhileRowsUseTheEntry();
    void deleteOnEmptyListInforms();
    void closeWithPendingEntryAsks();
    void closeRecordsWidthAndReportsChanges();
    void chemicalsShowTheirCasNumberAndSynonyms();
    void casNumberAndSynonymsAreSavedWithTheName();
    void wrongIdentityIsRefusedAndStaysPending_data();
    void wrongIdentityIsRefusedAndStaysPending();

private:
    std::unique_ptr<TfrmEditor> open(const QString& kind);
    QStringList listed(TfrmEditor& editor);
    std::unique_ptr<test::WindowFixture> f_;
};

void EditorTest::init()
{
    f_ = std::make_unique<test::WindowFixture>();
}

void EditorTest::cleanup()
{
    f_.reset();
}

std::unique_ptr<TfrmEditor> EditorTest::open(const QString& kind)
{
    // EditorKind is assigned before show(), and tests read the caption and list right after
    // opening.
    auto editor = std::make_unique<TfrmEditor>(f_->context());
    editor->EditorKind = kind;
    editor->show();
    return editor;
}

QStringList EditorTest::listed(TfrmEditor& editor)
{
    // Both kinds expose the name as the Description column of DAOqryEditor.
    return test::WindowFixture::texts(editor.DAOqryEditor, "Description");
}

void EditorTest::opensOnFirstEntryWithKindCaption_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("Material") << "Material";
    QTest::newRow("Chemical") << "Chemical";
}

void EditorTest::opensOnFirstEntryWithKindCaption()
{
    QFETCH(QString, kind);
    // Silt is inserted before Clay, so the expected Clay, Silt order shows the list is sorted by
    // name; browsing starts on row 0 with Apply and Cancel disabled.
    if (kind == "Material") {
        f_->addMaterial("Silt");
        f_->addMaterial("Clay");
    } else {
        f_->addChemical("Silt");
        f_->addChemical("Clay");
    }
    auto editor = open(kind);
    QCOMPARE(editor->windowTitle(), kind + " Editor");
    QCOMPARE(listed(*editor), (QStringList{"Clay", "Silt"}));
    QCOMPARE(editor->DAOqryEditor->currentRow(), 0);
    QVERIFY(!editor->btnApply->isEnabled());
    QVERIFY(!editor->btnCancel->isEnabled());
    QVERIFY(editor->btnNew->isEnabled());
}

void EditorTest::newEntryGetsNextCodeAndListStandsOnIt()
{
    // Clay is inserted directly with code 7, and Sand is then added by the helper. The expected 9
    // for Gravel is not 3, the row count plus one, so the new code follows the stored codes.
    f_->exec("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (7, 'Clay')");
    f_->addMaterial("Sand");
    auto editor = open("Material");
    editor->btnNew->click();
    QVERIFY(editor->isEditing());
    QVERIFY(editor->btnApply->isEnabled());
    QVERIFY(!editor->btnDelete->isEnabled());
    QCOMPARE(editor->edtSearch->text(), QString());
    editor->edtSearch->setText("Gravel");
    editor->btnApply->click();
    QVERIFY(f_->prompter.messages.isEmpty());
    QCOMPARE(f_->column("SELECT Cod_Material FROM MATERIAL WHERE Material = 'Gravel'"), QStringList{"9"});
    // Gravel sorts between Clay and Sand, so the dataset and grid both stand on row 1 after the
    // save. The search field is emptied and hasChanges reports the save.
    QCOMPARE(listed(*editor), (QStringList{"Clay", "Gravel", "Sand"}));
    QCOMPARE(editor->DAOqryEditor->currentRow(), 1);
    QCOMPARE(editor->DBGMaterial->currentIndex().row(), 1);
    QCOMPARE(editor->edtSearch->text(), QString());
    QVERIFY(!editor->isEditing());
    QVERIFY(editor->hasChanges());
}

void EditorTest::duplicateNamesAreRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("new, same name") << "btnNew"
                                    << "Sand";
    QTest::newRow("new, other letter case") << "btnNew"
                                            << "SAND";
    QTest::newRow("rename to another entry") << "btnEdit"
                                             << "Sand";
    // The duplicate check ignores letter case beyond ASCII too: ÉCORCE DE PIN matches the stored
    // écorce de pin.
    QTest::newRow("new, other letter case beyond ASCII") << "btnNew"
                                                         << "ÉCORCE DE PIN";
}

void EditorTest::duplicateNamesAreRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    f_->addMaterial("Clay");
    f_->addMaterial("Sand");
    f_->addMaterial("écorce de pin");
    auto editor = open("Material");
    // btnEdit acts on row 0, Clay, so the "rename" row tries to rename Clay to the existing Sand.
    editor->findChild<QToolButton*>(command)->click();
    editor->edtSearch->setText(name);
    editor->btnApply->click();
    QCOMPARE(f_->prompter.texts(Kind::Error),
             QStringList{"The Material informed can not be included because it already exists."});
    // A refused name keeps both the window and its dataset in editing, so the user can correct it.
    QVERIFY(editor->isEditing());
    QVERIFY(editor->DAOqryEditor->isEditing());
    QCOMPARE(f_->column("SELECT Material FROM MATERIAL ORDER BY Cod_Material"),
             (QStringList{"Clay", "Sand", "écorce de pin"}));
}

void EditorTest::renamesAreAccepted_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unchanged") << "Clay";
    QTest::newRow("letter case only") << "CLAY";
    QTest::newRow("new name") << "Loam";
}

void EditorTest::renamesAreAccepted()
{
    QFETCH(QString, name);
    const int clay = f_->addChemical("Clay");
    f_->addChemical("Sand");
    auto editor = open("Chemical");
    editor->btnEdit->click();
    QCOMPARE(editor->edtSearch->text(), QString("Clay"));
    editor->edtSearch->setText(name);
    editor->btnApply->click();
    // allTexts is empty, so no prompt of any kind appears. Renaming Clay to itself, or only
    // changing its case, is not a duplicate of itself.
    QCOMPARE(f_->prompter.allTexts(), QStringList{});
    QVERIFY(!editor->isEditing());
    QCOMPARE(f_->column("SELECT Chemical FROM CHEMICAL WHERE Cod_Chemical = ?", {clay}), QStringList{name});
    QCOMPARE(f_->rowCount("CHEMICAL"), 2);
    QCOMPARE(editor->DAOqryEditor->value("Description").toString(), name);
}

void EditorTest::blankNameIsRefused()
{
    auto editor = open("Material");
    editor->btnNew->click();
    editor->edtSearch->setText("   ");
    editor->btnApply->click();
    // A name of blanks only is a Warning, not an Error, and the entry stays pending.
    QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList{"Please enter a name."});
    QVERIFY(editor->isEditing());
    QCOMPARE(f_->rowCount("MATERIAL"), 0);
}

void EditorTest::nameIsLimitedToFiftyCharacters()
{
    auto editor = open("Material");
    editor->btnNew->click();
    editor->edtSearch->setFocus();
    // The text is typed key by key into the focused field, and all characters past 50 are dropped.
    QTest::keyClicks(editor->edtSearch, QString(60, QLatin1Char('x')));
    QCOMPARE(editor->edtSearch->text().size(), 50);
}

void EditorTest::searchMovesOnlyInBrowseState()
{
    f_->addMaterial("Clay");
    f_->addMaterial("Sand");
    f_->addMaterial("Silt");
    auto editor = open("Material");
    // While browsing, "si" moves the cursor to Silt, row 2, without filtering the list. "xyz"
    // matches nothing and leaves the cursor where it was.
    editor->edtSearch->setText("si");
    QCOMPARE(editor->DAOqryEditor->currentRow(), 2);
    QCOMPARE(listed(*editor).size(), 3);
    editor->edtSearch->setText("xyz");
    QCOMPARE(editor->DAOqryEditor->currentRow(), 2);

    editor->DAOqryEditor->first();
    editor->btnEdit->click();
    // While editing, typing in the search field renames the entry and does not move the cursor.
    editor->edtSearch->setText("Sand");
    QCOMPARE(editor->DAOqryEditor->currentRow(), 0);
}

void EditorTest::cancelDropsPendingEntry()
{
    f_->addMaterial("Clay");
    auto editor = open("Material");
    editor->btnNew->click();
    editor->edtSearch->setText("Gravel");
    editor->btnCancel->click();
    QVERIFY(!editor->isEditing());
    QCOMPARE(listed(*editor), QStringList{"Clay"});

    editor->btnEdit->click();
    editor->edtSearch->setText("Renamed");
    editor->btnCancel->click();
    QCOMPARE(f_->column("SELECT Material FROM MATERIAL"), QStringList{"Clay"});
    // Nothing was saved in either cancelled edit, so hasChanges stays false.
    QVERIFY(!editor->hasChanges());
}

void EditorTest::deleteIsRefusedWhileRowsUseTheEntry()
{
    const int benzene = f_->addChemical("Benzene");
    f_->addChemical("Toluene");
    // A HalfLife row refers to Benzene, which is what blocks its deletion.
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId) VALUES (1, ?)", {benzene});
    auto editor = open("Chemical");

    // Each Confirm prompt takes the next queued answer.
    f_->prompter.confirmAnswers << true;
    editor->btnDelete->click();
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             QStringList{"Are you sure you want do delete Chemical \"Benzene\" ?"});
    // Even after a yes, a chemical still used by other rows is refused, and its HalfLife row
    // remains.
    QCOMPARE(f_->prompter.texts(Kind::Error),
             QStringList{"This Chemical can not be deleted. there are some registers related to it."});
    QCOMPARE(listed(*editor), (QStringList{"Benzene", "Toluene"}));
    QCOMPARE(f_->rowCount("HalfLife"), 1);

    f_->prompter.clear();
    editor->DAOqryEditor->moveTo(1);
    // At row 1, Toluene, a no leaves the table untouched; the second click with yes deletes it
    // without error and marks changes.
    f_->prompter.confirmAnswers << false;
    editor->btnDelete->click();
    QCOMPARE(f_->rowCount("CHEMICAL"), 2);
    f_->prompter.confirmAnswers << true;
    editor->btnDelete->click();
    QCOMPARE(f_->prompter.texts(Kind::Error), QStringList{});
    QCOMPARE(f_->column("SELECT Chemical FROM CHEMICAL"), QStringList{"Benzene"});
    QVERIFY(editor->hasChanges());
}

void EditorTest::deleteOnEmptyListInforms()
{
    auto editor = open("Material");
    editor->btnDelete->click();
    // On an empty list Delete shows one message and asks for no confirmation.
    QCOMPARE(f_->prompter.allTexts(), QStringList{"There are no Material to be deleted."});
}

void EditorTest::closeWithPendingEntryAsks()
{
    f_->addMaterial("Clay");
    auto editor = open("Material");
    editor->btnNew->click();
    editor->edtSearch->setText("Gravel");

    // Answering no to the cancel question keeps the window open and the entry pending.
    f_->prompter.confirmAnswers << false;
    editor->btnClose->click();
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             QStringList{"Are you sure you want to cancel the operation?"});
    QVERIFY(editor->isVisible());
    QVERIFY(editor->DAOqryEditor->isEditing());

    f_->prompter.confirmAnswers << true;
    // close() goes through the close event, which asks the same question; yes closes and drops
    // Gravel.
    editor->close();
    QVERIFY(!editor->isVisible());
    QCOMPARE(f_->column("SELECT Material FROM MATERIAL"), QStringList{"Clay"});
}

void EditorTest::closeRecordsWidthAndReportsChanges()
{
    auto editor = open("Material");
    // Tracks the signal the editor sends when it closes after saving.
    QSignalSpy outdated(editor.get(), &TfrmEditor::itemListsOutdated);
    editor->btnNew->click();
    editor->edtSearch->setText("Gravel");
    editor->btnApply->click();
    editor->resize(420, editor->height());
    editor->btnClose->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(outdated.count(), 1);
    // Closing stores the resized width under WIDTH, and WIDTH_DEFAUT is expected to hold 378.
    QCOMPARE(f_->layout().readKey("EDITOR", "WIDTH"), QString("420"));
    QCOMPARE(f_->layout().readKey("EDITOR", "WIDTH_DEFAUT"), QString("378"));

    // Only the width lasts: the window opens centred.
    auto next = open("Material");
    QCOMPARE(next->width(), 420);
    QVERIFY(!next->hasChanges());
    next->btnClose->click();
    // An editor that saved nothing closes without sending the signal again.
    QCOMPARE(outdated.count(), 1);
}

void EditorTest::chemicalsShowTheirCasNumberAndSynonyms()
{
    const int lead = f_->addChemical("Lead");
    const int pce = f_->addChemical("Tetrachloroethylene");
    setChemicalCas(f_->db(), pce, "127-18-4");
    setChemicalSynonyms(f_->db(), pce, {"PCE", "Perchloroethylene"});
    auto editor = open("Chemical");
    QVERIFY(editor->edtCas->isVisible() && editor->edtSynonyms->isVisible());
    QCOMPARE(editor->lblCas->text(), QStringLiteral("CAS number:"));
    // Browsing starts on Lead, which has no CAS number, and both identity fields are read-only
    // outside editing.
    QCOMPARE(editor->edtCas->text(), QString()); // Lead, the first entry, has none
    QVERIFY(editor->edtCas->isReadOnly() && editor->edtSynonyms->isReadOnly());
    editor->edtSearch->setText("Tetra");
    QCOMPARE(editor->edtCas->text(), QStringLiteral("127-18-4"));
    // Searching moves to the chemical and shows its synonyms joined with "; ".
    QCOMPARE(editor->edtSynonyms->text(), QStringLiteral("PCE; Perchloroethylene"));
    Q_UNUSED(lead);
    // Materials have neither.
    auto materials = open("Material");
    QVERIFY(!materials->edtCas->isVisible() && !materials->edtSynonyms->isVisible());
}

void EditorTest::casNumberAndSynonymsAreSavedWithTheName()
{
    const int lead = f_->addChemical("Lead");
    auto editor = open("Chemical");
    editor->btnEdit->click();
    QVERIFY(!editor->edtCas->isReadOnly());
    // The CAS number is stored trimmed. Synonyms are split on ';' and trimmed, and a repeat
    // differing only in case ("pb" after "Pb") is dropped, keeping the first.
    editor->edtCas->setText(" 7439-92-1 ");
    editor->edtSynonyms->setText("Pb;  Plumbum ; pb");
    editor->btnApply->click();
    QCOMPARE(f_->prompter.messages.size(), 0);
    QCOMPARE(chemicalCas(f_->db(), lead), QStringLiteral("7439-92-1"));
    QCOMPARE(chemicalSynonyms(f_->db(), lead), (QStringList{"Pb", "Plumbum"}));
    // After saving, the field shows the synonyms in their stored form, and the fields become
    // read-only again.
    QCOMPARE(editor->edtSynonyms->text(), QStringLiteral("Pb; Plumbum"));
    QVERIFY(editor->edtCas->isReadOnly());

    // A new chemical gets its number and synonyms under its new code.
    editor->btnNew->click();
    QCOMPARE(editor->edtCas->text(), QString());
    editor->edtSearch->setText("Benzene");
    editor->edtCas->setText("71-43-2");
    editor->edtSynonyms->setText("Benzol");
    editor->btnApply->click();
    QCOMPARE(f_->prompter.messages.size(), 0);
    const int benzene =
        f_->column("SELECT Cod_Chemical FROM CHEMICAL WHERE Chemical = 'Benzene'").value(0).toInt();
    QCOMPARE(chemicalCas(f_->db(), benzene), QStringLiteral("71-43-2"));
    QCOMPARE(chemicalSynonyms(f_->db(), benzene), QStringList{"Benzol"});
}

void EditorTest::wrongIdentityIsRefusedAndStaysPending_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("synonyms");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Position 7 is counted over the whole string with hyphens, so it is the final 3; the message
    // names both that digit and the one the digits before it give.
    QTest::newRow("wrong check digit")
        << "btnEdit"
        << "Benzene"
        << "71-43-3"
        << ""
        << "The CAS number '71-43-3' is wrong at position 7: the check digit is 3, but the digits before it "
           "give 2."
        << "edtCas";
    QTest::newRow("another chemical's CAS number") << "btnNew"
                                                   << "Toluene"
                                                   << "7439-92-1"
                                                   << ""
                                                   << "The CAS number 7439-92-1 can not be given to "
                                                      "'Toluene' because the chemical 'Lead' already has it."
                                                   << "edtCas";
    // Matching is case-insensitive, so "lead" collides with the chemical Lead, and "PB" with
    // Lead's synonym Pb in the next row.
    QTest::newRow("a synonym that is another chemical's name")
        << "btnEdit"
        << "Benzene"
        << ""
        << "Benzol; lead"
        << "The synonym 'lead' can not be included because it is the name of the chemical 'Lead'."
        << "edtSynonyms";
    QTest::newRow("another chemical's synonym")
        << "btnNew"
        << "Toluene"
        << ""
        << "PB"
        << "The synonym 'PB' can not be included because it is a synonym of the chemical 'Lead'."
        << "edtSynonyms";
    // A new name is also checked against other chemicals' synonyms, and focus goes back to the
    // name field.
    QTest::newRow("a name that is another chemical's synonym")
        << "btnNew"
        << "Plumbum"
        << ""
        << ""
        << "The name 'Plumbum' can not be included because it is a synonym of the chemical 'Lead'."
        << "edtSearch";
}

void EditorTest::wrongIdentityIsRefusedAndStaysPending()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, cas);
    QFETCH(QString, synonyms);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const int benzene = f_->addChemical("Benzene");
    const int lead = f_->addChemical("Lead");
    setChemicalCas(f_->db(), lead, "7439-92-1");
    setChemicalSynonyms(f_->db(), lead, {"Pb", "Plumbum"});
    // The list opens on Benzene, so btnEdit rows edit Benzene while btnNew rows add Toluene or
    // Plumbum.
    auto editor = open("Chemical");
    // The window is activated first; each refusal must then leave focus on the field named in the
    // row, compared by objectName.
    editor->activateWindow();
    editor->findChild<QToolButton*>(command)->click();
    editor->edtSearch->setText(name);
    editor->edtCas->setText(cas);
    editor->edtSynonyms->setText(synonyms);
    editor->btnApply->click();
    QCOMPARE(f_->prompter.texts(Kind::Error), QStringList{message});
    QVERIFY(editor->isEditing());
    QVERIFY(editor->DAOqryEditor->isEditing());
    QCOMPARE(editor->focusWidget() ? editor->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(f_->column("SELECT Chemical FROM CHEMICAL ORDER BY Cod_Chemical"),
             (QStringList{"Benzene", "Lead"}));
    // Whether the rejected row was an edit of Benzene or a new entry, Benzene ends with no CAS
    // number and no synonyms.
    QCOMPARE(chemicalCas(f_->db(), benzene), QString());
    QCOMPARE(chemicalSynonyms(f_->db(), benzene), QStringList());
}

QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
