#include "WindowFixture.h"
#include "data/Dataset.h"
#include "windows/catalogues/uAddReference.h"

#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace strativa;
using Kind = test::ScriptedPrompter::Kind;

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

private:
    // A dialog with its table open and a new row pending, shown (not modal).
    std::unique_ptr<TfrmAddReference> newDialog();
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
    const QString noType = "Please choose the type of reference before trying to save it.";
    const QString noText = "Please fill out the reference description before trying to save it.";
    QTest::newRow("no type") << "Smith 1990" << -1 << noType << "rdoType0";
    QTest::newRow("empty text") << "" << 2 << noText << "DBMReference";
    QTest::newRow("blanks only") << "  \n\t " << 0 << noText << "DBMReference";
    QTest::newRow("both missing: the second") << "" << -1 << noText << "DBMReference";
}

void AddReferenceTest::missingFieldsAreRefusedWithOneWarning()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    for (const char* button : {"btnSelect", "btnSaveClose"}) {
        auto dialog = newDialog();
        f_->prompter.clear();
        dialog->DBMReference->setPlainText(text);
        dialog->presetType(type);
        dialog->findChild<QPushButton*>(button)->click();
        QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList{warning});
        QCOMPARE(f_->prompter.messages.size(), 1);
        QCOMPARE(dialog->focusWidget()->objectName(), focus);
        QVERIFY2(dialog->isVisible(), button);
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
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f_->column("SELECT ReferenceID || '|' || Type FROM REFERENCE ORDER BY ReferenceID"),
             (QStringList{"1|SP", "2|HL"}));
    QCOMPARE(dialog->LastSavedReference, QString("Todd 1980"));
    QCOMPARE(dialog->currentReferenceId(), 2);
}

void AddReferenceTest::sameTextIsStoredOncePerType()
{
    f_->addReference("Smith 1990", "SP");
    auto dialog = newDialog();
    dialog->DBMReference->setPlainText("Smith 1990");
    dialog->presetType(0);
    dialog->btnSaveClose->click();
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
        dialog->close();
    } else {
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

void AddReferenceTest::editedReferenceSavedUnchangedWithoutDuplicateMessage()
{
    QFETCH(QString, button);
    f_->addReference("Bear 1972", "DI");
    const int id = f_->addReference("Fetter 1994", "DI");
    TfrmAddReference dialog(f_->context());
    dialog.openTable();
    QVERIFY(dialog.editReference(id));
    dialog.show();
    QCOMPARE(dialog.DBMReference->toPlainText(), QString("Fetter 1994"));
    QCOMPARE(dialog.typeIndex(), 2);
    dialog.findChild<QPushButton*>(button)->click();
    QVERIFY(f_->prompter.messages.isEmpty());
    QCOMPARE(f_->rowCount("REFERENCE"), 2);
    QCOMPARE(dialog.LastSavedReference, QString("Fetter 1994"));
    QCOMPARE(dialog.currentReferenceId(), id);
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
    dialog.btnCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f_->column("SELECT Reference || '|' || Type FROM REFERENCE"), QStringList{"Domenico 1990|HL"});
}

void AddReferenceTest::presetTypeBeyondTheLastFallsOnChemicalProperties()
{
    TfrmAddReference dialog(f_->context());
    dialog.presetType(6);
    QCOMPARE(dialog.typeIndex(), 5);
    QCOMPARE(dialog.rdoType->checkedButton()->text(), QString("Chemical Properties"));
    dialog.presetType(-1);
    QCOMPARE(dialog.typeIndex(), -1);
}

QTEST_MAIN(AddReferenceTest)
#include "tst_addreference.moc"
