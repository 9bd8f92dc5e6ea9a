/*
 * Drives the add-reference dialog the way a user would. It fills DBMReference, picks a type with
 * presetType, and clicks Save/New (btnSelect), Save/Close (btnSaveClose) or Cancel. Results are
 * read from three places: the scripted prompter's recorded messages, the dialog's state (tbRef,
 * visibility, focus, LastSavedReference, RefusedReference) and the REFERENCE rows via SQL. The
 * asserts tie type indices to stored codes: 0 is SP, 1 is AD, 2 is DI, 3 is HL and 5 is PP. The
 * fields tab adds structured citation data, DOI handling and the DOI link.
 */
#include "WindowFixture.h"
#include "data/Dataset.h"
#include "data/ReferenceStore.h"
#include "windows/catalogues/ReferenceFieldsTab.h"
#include "windows/catalogues/uAddReference.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace strativa;
using Kind = test::ScriptedPrompter::Kind;

// QTest runs each private slot as a test, and each _data slot feeds rows to the slot of the same
// name without the suffix.
class AddReferenceTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingFieldsAreRefusedWithOneWarning_data();
    void missingFieldsAreRefusedWithOneWarning();
    void firstReferenceGetsIdOneAndSaveNewStartsBlank();
    void sameTextIsStoredOncePerType();
    void refusedDuplicateIsNeverStored_data();
    void refusedDuplicateIsNeverStored();
    void editedReferenceSavedUnchangedWithoutDuplicateMessage_data();
    void editedReferenceSavedUnchangedWithoutDuplicateMessage();
    void untypedReferenceOpensWithNoTypeAndNeedsOne();
    void cancelKeepsEditedValues();
    void presetTypeBeyondTheLastFallsOnChemicalProperties();
    void fieldsWithoutTextGetAComposedCitation();
    void editShowsAndSavesTheFields();
    void fieldsThatCannotBeSavedAreRefused_data();
    void fieldsThatCannotBeSavedAreRefused();
    void doiLinkOpensThroughThePrompter();

private:
    // A dialog with its table open and a new row pending, shown (not modal).
    std::unique_ptr<TfrmAddReference> newDialog();
    // Rebuilt in init and dropped in cleanup, so no rows or prompter messages leak from one test
    // into the next.
    std::unique_ptr<test::WindowFixture> f_;
};

void AddReferenceTest::init()
{
    f_ = std::make_unique<test::WindowFixture>();
}

void AddReferenceTest::cleanup()
{
    f_.reset();
}

std::unique_ptr<TfrmAddReference> AddReferenceTest::newDialog()
{
    // openTable comes before startNew, which leaves tbRef in the Insert state that tests compare
    // against. show() instead of exec() lets each click return, so the test can then check
    // isVisible().
    auto dialog = std::make_unique<TfrmAddReference>(f_->context());
    dialog->setWindowTitle("Add Reference");
    dialog->openTable();
    dialog->startNew();
    dialog->show();
    return dialog;
}

void AddReferenceTest::missingFieldsAreRefusedWithOneWarning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
    // A type of -1 means no type is chosen. The focus column holds the objectName of the widget
    // that should hold focus after the refusal.
    const QString noType = "Please choose the type of reference before trying to save it.";
    const QString noText = "Please fill out the reference description before trying to save it.";
    QTest::newRow("no type") << "Smith 1990" << -1 << noType << "rdoType0";
    QTest::newRow("empty text") << "" << 2 << noText << "DBMReference";
    // Text of only whitespace counts as empty and gets the same warning as no text.
    QTest::newRow("blanks only") << "  \n\t " << 0 << noText << "DBMReference";
    // With both text and type missing, only the text warning is expected, and focus goes to
    // DBMReference.
    QTest::newRow("both missing: the second") << "" << -1 << noText << "DBMReference";
}

void AddReferenceTest::missingFieldsAreRefusedWithOneWarning()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    // Both save buttons must refuse in the same way, so each gets a fresh dialog.
    for (const char* button : {"btnSelect", "btnSaveClose"}) {
        auto dialog = newDialog();
        // The prompter belongs to the fixture and is shared by both passes, so the first pass's
        // warning is cleared before the second.
        f_->prompter.clear();
        dialog->DBMReference->setPlainText(text);
        dialog->presetType(type);
        dialog->findChild<QPushButton*>(button)->click();
        QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList{warning});
        // The size check allows exactly one message of any kind, so a second prompt of another
        // kind also fails the test.
        QCOMPARE(f_->prompter.messages.size(), 1);
        QCOMPARE(dialog->focusWidget()->objectName(), focus);
        QVERIFY2(dialog->isVisible(), button);
        // A refused save keeps the row pending in Insert and writes nothing.
        QCOMPARE(dialog->tbRef->state(), Dataset::State::Insert);
        QCOMPARE(f_->rowCount("REFERENCE"), 0);
    }
}

void AddReferenceTest::firstReferenceGetsIdOneAndSaveNewStartsBlank()
{
    auto dialog = newDialog();
    dialog->DBMReference->setPlainText("Freeze and Cherry 1979");
    dialog->presetType(0);
    dialog->btnSelect->click();
    QVERIFY(f_->prompter.messages.isEmpty());
    // Concatenating with '|' turns each row into one string, so id, text and stored type code are
    // compared at once; type 0 is stored as SP.
    QCOMPARE(f_->column("SELECT ReferenceID || '|' || Reference || '|' || Type FROM REFERENCE"),
             QStringList{"1|Freeze and Cherry 1979|SP"});
    QCOMPARE(dialog->LastSavedReference, QString("Freeze and Cherry 1979"));
    QVERIFY(dialog->isVisible());

    // The next one starts empty with no type; saving it without a type is refused.
    QCOMPARE(dialog->DBMReference->toPlainText(), QString());
    QCOMPARE(dialog->typeIndex(), -1);
    QCOMPARE(dialog->tbRef->state(), Dataset::State::Insert);
    dialog->DBMReference->setPlainText("Todd 1980");
    dialog->btnSaveClose->click();
    QCOMPARE(f_->prompter.texts(Kind::Warning),
             QStringList{"Please choose the type of reference before trying to save it."});
    dialog->presetType(3);
    dialog->btnSaveClose->click();
    QVERIFY(!dialog->isVisible());
    // Save/Close hides the dialog and accepts it.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f_->column("SELECT ReferenceID || '|' || Type FROM REFERENCE ORDER BY ReferenceID"),
             (QStringList{"1|SP", "2|HL"}));
    QCOMPARE(dialog->LastSavedReference, QString("Todd 1980"));
    // currentReferenceId follows the last saved row, here the second one.
    QCOMPARE(dialog->currentReferenceId(), 2);
}

void AddReferenceTest::sameTextIsStoredOncePerType()
{
    f_->addReference("Smith 1990", "SP");
    auto dialog = newDialog();
    dialog->DBMReference->setPlainText("Smith 1990");
    dialog->presetType(0);
    dialog->btnSaveClose->click();
    // A duplicate is reported as an Error, not a Warning, and the refused text is kept in
    // RefusedReference.
    QCOMPARE(f_->prompter.texts(Kind::Error),
             QStringList{"You are trying to save a reference that already exist."});
    QCOMPARE(dialog->RefusedReference, QString("Smith 1990"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->tbRef->state(), Dataset::State::Insert);
    QCOMPARE(f_->rowCount("REFERENCE"), 1);

    // The same text under another type is another reference.
    dialog->presetType(1);
    dialog->btnSaveClose->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(
        f_->column("SELECT Type FROM REFERENCE WHERE Reference = ? ORDER BY ReferenceID", {"Smith 1990"}),
        (QStringList{"SP", "AD"}));
    QCOMPARE(dialog->LastSavedReference, QString("Smith 1990"));
}

void AddReferenceTest::refusedDuplicateIsNeverStored_data()
{
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("Cancel") << "btnCancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("Save/Close of another text") << "btnSaveClose";
}

// Whichever way the dialog closes after refusing a duplicate, the refused text is not written.
// With Save/Close the changed text "Smith 1991" is saved, giving 2 rows. Cancel and the close box
// leave only the row seeded by the test.
void AddReferenceTest::refusedDuplicateIsNeverStored()
{
    QFETCH(QString, closeBy);
    f_->addReference("Smith 1990", "AD");
    auto dialog = newDialog();
    dialog->DBMReference->setPlainText("Smith 1990");
    dialog->presetType(1);
    dialog->btnSelect->click();
    QCOMPARE(dialog->RefusedReference, QString("Smith 1990"));

    if (closeBy == "close") {
        // close() goes through the close event rather than a button, which stands in for the
        // title-bar box.
        dialog->close();
    } else {
        // The text changes before the click, so Save/Close stores a non-duplicate; with Cancel the
        // change is thrown away.
        dialog->DBMReference->setPlainText("Smith 1991");
        dialog->findChild<QPushButton*>(closeBy)->click();
    }
    QVERIFY(!dialog->isVisible());
    QCOMPARE(f_->column("SELECT COUNT(*) FROM REFERENCE WHERE Reference = ?", {"Smith 1990"}),
             QStringList{"1"});
    const int expected = closeBy == "btnSaveClose" ? 2 : 1;
    QCOMPARE(f_->rowCount("REFERENCE"), expected);
}

void AddReferenceTest::editedReferenceSavedUnchangedWithoutDuplicateMessage_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Save/New") << "btnSelect";
    QTest::newRow("Save/Close") << "btnSaveClose";
}

// Saving an edited row unchanged must not count it as a duplicate of itself. "Bear 1972" is a
// second DI row, so a type-only comparison would also have to skip it.
void AddReferenceTest::editedReferenceSavedUnchangedWithoutDuplicateMessage()
{
    QFETCH(QString, button);
    f_->addReference("Bear 1972", "DI");
    const int id = f_->addReference("Fetter 1994", "DI");
    TfrmAddReference dialog(f_->context());
    dialog.openTable();
    // editReference returns true once it has loaded the row; typeIndex 2 then reflects the stored
    // DI.
    QVERIFY(dialog.editReference(id));
    dialog.show();
    QCOMPARE(dialog.DBMReference->toPlainText(), QString("Fetter 1994"));
    QCOMPARE(dialog.typeIndex(), 2);
    dialog.findChild<QPushButton*>(button)->click();
    QVERIFY(f_->prompter.messages.isEmpty());
    QCOMPARE(f_->rowCount("REFERENCE"), 2);
    QCOMPARE(dialog.LastSavedReference, QString("Fetter 1994"));
    QCOMPARE(dialog.currentReferenceId(), id);
    // Save/New after an edit puts tbRef in Insert for a new row. Cancel drops that row, so the
    // count stays 2 and the current id is still the edited one.
    if (button == "btnSelect") {
        // Save/New turns the edit into a new reference; Cancel drops it.
        QCOMPARE(dialog.tbRef->state(), Dataset::State::Insert);
        dialog.btnCancel->click();
        QCOMPARE(f_->rowCount("REFERENCE"), 2);
        QCOMPARE(dialog.currentReferenceId(), id);
    }
    QVERIFY(!dialog.isVisible());
}

void AddReferenceTest::untypedReferenceOpensWithNoTypeAndNeedsOne()
{
    // An empty Type string opens with no type selected, so a type must be chosen before saving;
    // index 5 is stored as PP.
    const int id = f_->addReference("Untyped 2001", "");
    TfrmAddReference dialog(f_->context());
    dialog.openTable();
    QVERIFY(dialog.editReference(id));
    dialog.show();
    QCOMPARE(dialog.typeIndex(), -1);
    dialog.btnSaveClose->click();
    QCOMPARE(f_->prompter.texts(Kind::Warning),
             QStringList{"Please choose the type of reference before trying to save it."});
    dialog.presetType(5);
    dialog.btnSaveClose->click();
    QCOMPARE(f_->column("SELECT Type FROM REFERENCE WHERE ReferenceID = ?", {id}), QStringList{"PP"});
}

void AddReferenceTest::cancelKeepsEditedValues()
{
    const int id = f_->addReference("Domenico 1990", "HL");
    TfrmAddReference dialog(f_->context());
    dialog.openTable();
    QVERIFY(dialog.editReference(id));
    dialog.show();
    dialog.DBMReference->setPlainText("Changed");
    dialog.presetType(0);
    // Cancel rejects the dialog, and the edited text and type never reach the row.
    dialog.btnCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f_->column("SELECT Reference || '|' || Type FROM REFERENCE"), QStringList{"Domenico 1990|HL"});
}

void AddReferenceTest::presetTypeBeyondTheLastFallsOnChemicalProperties()
{
    // The table is never opened; only the type radio group is examined. Index 6 is past the last
    // button and lands on 5, "Chemical Properties", while -1 clears the choice.
    TfrmAddReference dialog(f_->context());
    dialog.presetType(6);
    QCOMPARE(dialog.typeIndex(), 5);
    QCOMPARE(dialog.rdoType->checkedButton()->text(), QString("Chemical Properties"));
    dialog.presetType(-1);
    QCOMPARE(dialog.typeIndex(), -1);
}

void AddReferenceTest::fieldsWithoutTextGetAComposedCitation()
{
    auto dialog = newDialog();
    ReferenceFieldsTab* fields = dialog->tabFields;
    fields->cboEntryType->setCurrentText("Book");
    // Authors go one per line as "Family, Given".
    fields->edtAuthors->setPlainText("Freeze, R. Allan\nCherry, John A.");
    fields->edtYear->setText("1979");
    fields->edtTitle->setText("Groundwater");
    fields->edtPublisher->setText("Prentice-Hall");
    dialog->presetType(0);
    dialog->btnSaveClose->click();
    QVERIFY2(f_->prompter.messages.isEmpty(), qPrintable(f_->notices().join('\n')));
    // The composed citation is traced here: "Freeze, R. Allan" becomes "Freeze, R.A.", authors are
    // joined with " & ", the year sits in parentheses, and title then publisher each end with a
    // period.
    QCOMPARE(f_->column("SELECT Reference FROM REFERENCE"),
             QStringList{"Freeze, R.A. & Cherry, J.A. (1979) Groundwater. Prentice-Hall."});
    const std::optional<ReferenceRecord> stored = loadReferenceRecord(f_->db(), dialog->currentReferenceId());
    QVERIFY(stored);
    QCOMPARE(stored->type, ReferenceEntryType::Book);
    QCOMPARE(stored->authors.size(), 2);
    // Only the citation abbreviates given names; the stored author keeps "John A." in full.
    QCOMPARE(stored->authors.at(1).given, QString("John A."));
    QCOMPARE(stored->year, std::optional<int>(1979));

    // A text typed by hand is kept as it is.
    dialog = newDialog();
    dialog->DBMReference->setPlainText("Freeze and Cherry, the green book");
    dialog->tabFields->edtTitle->setText("Groundwater");
    dialog->tabFields->edtYear->setText("1980");
    dialog->presetType(0);
    dialog->btnSaveClose->click();
    QCOMPARE(f_->count("SELECT COUNT(*) FROM REFERENCE WHERE Reference = ? AND Title = ?",
                       {"Freeze and Cherry, the green book", "Groundwater"}),
             1);
}

void AddReferenceTest::editShowsAndSavesTheFields()
{
    ReferenceRecord r;
    r.type = ReferenceEntryType::Article;
    // The second author has no given name, and moreAuthors marks that the list goes on.
    r.authors = {{"Theis", "C. V."}, {"U.S. Geological Survey, Water Division", ""}};
    r.moreAuthors = true;
    r.year = 1935;
    r.title = "The relation";
    r.container = "Transactions AGU";
    const int id = insertReference(f_->db(), r, "HL");
    const int plain = f_->addReference("Todd 1980", "SP");

    TfrmAddReference dialog(f_->context());
    dialog.openTable();
    QVERIFY(dialog.editReference(id));
    ReferenceFieldsTab* fields = dialog.tabFields;
    QCOMPARE(fields->cboEntryType->currentText(), QString("Article"));
    // In the edit box an author without a given name is shown in braces, and moreAuthors adds a
    // final "others" line.
    QCOMPARE(fields->edtAuthors->toPlainText(),
             QString("Theis, C. V.\n{U.S. Geological Survey, Water Division}\nothers"));
    QCOMPARE(fields->edtContainer->text(), QString("Transactions AGU"));
    // A DOI entered as a doi.org URL is stored bare, as the expected 10.1029/... value below
    // shows. The pages, with an en dash, are stored as typed.
    fields->edtDoi->setText("https://doi.org/10.1029/TR016i002p00519");
    fields->edtPages->setText("519–524");
    dialog.btnSaveClose->click();
    QVERIFY2(f_->prompter.messages.isEmpty(), qPrintable(f_->notices().join('\n')));
    ReferenceRecord expected = r;
    // The expected citation is composed from the record as first inserted, before pages and DOI
    // were added.
    expected.citation = composeCitation(r);
    expected.doi = "10.1029/TR016i002p00519";
    expected.pages = "519–524";
    QVERIFY(loadReferenceRecord(f_->db(), id) == expected);

    // A reference without fields opens with empty ones and is saved without any.
    QVERIFY(dialog.editReference(plain));
    QCOMPARE(fields->edtAuthors->toPlainText(), QString());
    QCOMPARE(fields->edtDoi->text(), QString());
    QCOMPARE(fields->lblDoiLink->text(), QString());
    dialog.btnSelect->click();
    QCOMPARE(f_->count("SELECT COUNT(*) FROM REFERENCE WHERE ReferenceID = ? AND EntryType IS NULL", {plain}),
             1);
}

void AddReferenceTest::fieldsThatCannotBeSavedAreRefused_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("error");
    QTest::newRow("year not a number") << "1979a"
                                       << ""
                                       << "Please write the year as a whole number, such as 1979."
                                       << "";
    // The prefix 10.12 is shorter than the 10.NNNN form that the message gives, so the value is
    // refused as not being a DOI.
    QTest::newRow("not a DOI") << "1979"
                               << "10.12/x"
                               << "\"10.12/x\" is not a DOI: a DOI reads 10.NNNN/... (for example "
                                  "10.1029/WR012i003p00423)."
                               << "";
    // The "doi:" prefix is removed, and the DOI is matched against the stored 10.1000/abc
    // regardless of case. The message shows the DOI in the case it was typed and names the
    // reference that owns it.
    QTest::newRow("DOI of another reference, other case")
        << "1979"
        << "doi:10.1000/ABC"
        << ""
        << "The DOI 10.1000/ABC is already stored with the reference \"Smith 1990\".";
}

void AddReferenceTest::fieldsThatCannotBeSavedAreRefused()
{
    QFETCH(QString, year);
    QFETCH(QString, doi);
    QFETCH(QString, warning);
    QFETCH(QString, error);
    ReferenceRecord other;
    other.citation = "Smith 1990";
    other.doi = "10.1000/abc";
    // One reference is seeded first, so a row count of 1 means the refused save added nothing.
    insertReference(f_->db(), other, "SP");
    auto dialog = newDialog();
    dialog->DBMReference->setPlainText("Freeze 1979");
    dialog->presetType(0);
    dialog->tabFields->edtYear->setText(year);
    dialog->tabFields->edtDoi->setText(doi);
    dialog->btnSaveClose->click();
    // An empty expected string means no message of that kind at all.
    QCOMPARE(f_->prompter.texts(Kind::Warning), warning.isEmpty() ? QStringList{} : QStringList{warning});
    QCOMPARE(f_->prompter.texts(Kind::Error), error.isEmpty() ? QStringList{} : QStringList{error});
    QVERIFY(dialog->isVisible());
    // A refusal about a field switches tabPages to the fields tab, where the bad value is.
    QCOMPARE(dialog->tabPages->currentWidget(), dialog->tabFields);
    QCOMPARE(dialog->tbRef->state(), Dataset::State::Insert);
    QCOMPARE(f_->rowCount("REFERENCE"), 1);
}

// The href percent-encodes <, >, ? and #, while the visible text only HTML-escapes < and > and
// keeps ? and #; parentheses survive in both. openExternalLinks is off, so an activated link is
// handed to the prompter as a Link message rather than opened.
void AddReferenceTest::doiLinkOpensThroughThePrompter()
{
    auto dialog = newDialog();
    QLabel* link = dialog->tabFields->lblDoiLink;
    dialog->tabFields->edtDoi->setText("10.1002/(SICI)1099<x>?a#b");
    QVERIFY2(link->text().contains("href=\"https://doi.org/10.1002/(SICI)1099%3Cx%3E%3Fa%23b\""),
             qPrintable(link->text()));
    QVERIFY2(link->text().contains(">https://doi.org/10.1002/(SICI)1099&lt;x&gt;?a#b</a>"),
             qPrintable(link->text()));
    QVERIFY(!link->openExternalLinks());
    // Emitting the signal stands for clicking the link, with no real mouse input needed.
    emit link->linkActivated("https://doi.org/10.1002/(SICI)1099%3Cx%3E%3Fa%23b");
    QCOMPARE(f_->prompter.texts(Kind::Link),
             QStringList{"https://doi.org/10.1002/(SICI)1099%3Cx%3E%3Fa%23b"});
    // A value that is not a DOI clears the label.
    dialog->tabFields->edtDoi->setText("not a doi");
    QCOMPARE(link->text(), QString());
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(AddReferenceTest)
#include "tst_addreference.moc"
