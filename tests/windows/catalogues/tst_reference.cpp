/*
 * Qt Test cases drive the reference catalogue window, TfrmReference, against a new WindowFixture
 * built in init and destroyed in cleanup. Each test seeds REFERENCE rows, and sometimes the tables
 * that point at them, through the fixture. It then opens the window with an optional caller type
 * and a text to locate, and works its widgets. The checks cover the listed rows, the globals
 * PickedReferenceText and PickedReferenceId, the database, and the messages recorded by the
 * fixture's scripted prompter. Confirmations and modal dialogs are answered by queuing answers or
 * handlers on the prompter before the click that raises them.
 */
#include "WindowFixture.h"
#include "data/Dataset.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uAddReference.h"
#include "windows/catalogues/uReference.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace strativa;
using Kind = test::ScriptedPrompter::Kind;

class ReferenceTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filterListsItsTypeAndUntypedReferences_data();
    void filterListsItsTypeAndUntypedReferences();
    void searchMatchesTheLiteralBeginning_data();
    void searchMatchesTheLiteralBeginning();
    void filterKeepsSearchAndShowAllKeepsFilter();
    void pickerStartsOnCallerTypeAndLocatesCurrentReference();
    void singlePickHandsBackTextAndId();
    void selectRefusesAnotherTypeFilter_data();
    void selectRefusesAnotherTypeFilter();
    void closingWithoutSelectLeavesNoPick();
    void selectOnEmptyListPicksNothing();
    void multiPickSkipsReferencesAlreadyLinked();
    void browserCannotSelect();
    void deleteAsksAndIsRefusedForUsedReference();
    void emptyListEditAndDeleteWarn();
    void addPresetsTypeAndMovesToSavedReference_data();
    void addPresetsTypeAndMovesToSavedReference();
    void editMovesToEditedReference();
    void closeRecordsLayoutAndNextOpeningUsesIt();

private:
    // Sets ReferenceType and LocateReference before show(), because the window applies them when
    // shown: the picker test sees the filter and current row already set right after this returns.
    // An empty type gives the plain browser, with the filter on All and Select disabled.
    std::unique_ptr<TfrmReference> open(const QString& type = {}, const QString& locate = {});
    // Reads the Reference column of the window's query in row order, so comparisons also check the
    // sort order.
    QStringList listed(TfrmReference& window);
    // Recreated for every test function, so IDs, rows and prompter messages never carry over; the
    // add test relies on this when it expects the new reference to get ID 3.
    std::unique_ptr<test::WindowFixture> f_;
};

void ReferenceTest::init()
{
    f_ = std::make_unique<test::WindowFixture>();
}

void ReferenceTest::cleanup()
{
    f_.reset();
}

std::unique_ptr<TfrmReference> ReferenceTest::open(const QString& type, const QString& locate)
{
    auto window = std::make_unique<TfrmReference>(f_->context());
    window->ReferenceType = type;
    window->LocateReference = locate;
    window->show();
    return window;
}

QStringList ReferenceTest::listed(TfrmReference& window)
{
    return test::WindowFixture::texts(window.DAOqryRef, "Reference");
}

// Each row tag must equal the combo text at that filter index (checked in the body), so the table
// also pins the order of the filter entries. References typed "" or NULL appear under every
// filter, while a typed one appears only under its own filter and under All (index 6).
void ReferenceTest::filterListsItsTypeAndUntypedReferences_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Soil Properties") << 0 << QStringList{"A soil", "B untyped", "C null type"};
    QTest::newRow("Adsorption") << 1 << QStringList{"B untyped", "C null type", "D adsorption"};
    QTest::newRow("Dispersivity") << 2 << QStringList{"B untyped", "C null type"};
    QTest::newRow("Half-Life") << 3 << QStringList{"B untyped", "C null type"};
    QTest::newRow("Drinking Water Standard") << 4 << QStringList{"B untyped", "C null type"};
    QTest::newRow("Chemical Properties") << 5 << QStringList{"B untyped", "C null type"};
    QTest::newRow("All") << 6 << QStringList{"A soil", "B untyped", "C null type", "D adsorption"};
}

void ReferenceTest::filterListsItsTypeAndUntypedReferences()
{
    QFETCH(int, filter);
    QFETCH(QStringList, expected);
    // Inserted out of alphabetical order so the expected lists show that the window sorts by the
    // reference text, not by insertion.
    f_->addReference("D adsorption", "AD");
    f_->addReference("A soil", "SP");
    f_->addReference("B untyped", "");
    f_->addReference("C null type", QVariant());
    auto window = open();
    window->cboFilter->setCurrentIndex(filter);
    // The data tag doubles as the expected combo text.
    QCOMPARE(window->cboFilter->currentText(), QString(QTest::currentDataTag()));
    QCOMPARE(listed(*window), expected);
}

// The search matches the beginning of the text, ignores letter case and surrounding blanks, and
// takes %, _, apostrophe and backslash as plain characters. For example, "  Smith 1 " trims to
// "Smith 1", which matches "Smith 1990" but not "Smith_1991", whose sixth character is "_".
// Likewise "Smith_" does not match "SmithX1991".
void ReferenceTest::searchMatchesTheLiteralBeginning_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("beginning, any letter case")
        << "smith" << QStringList{"Smith 1990", "Smith_1991", "SmithX1991"};
    QTest::newRow("middle of a text finds nothing") << "1990" << QStringList{};
    QTest::newRow("leading and trailing blanks ignored") << "  Smith 1 " << QStringList{"Smith 1990"};
    QTest::newRow("percent is a percent") << "50%" << QStringList{"50% porosity"};
    QTest::newRow("underscore is an underscore") << "Smith_" << QStringList{"Smith_1991"};
    QTest::newRow("apostrophe") << "O'Br" << QStringList{"O'Brien 1985"};
    QTest::newRow("backslash") << "C:\\" << QStringList{"C:\\data report"};
    // All seven rows in sorted order; "50 percent" comes before "50% porosity" because a blank
    // sorts before "%".
    QTest::newRow("empty keeps every row")
        << "" << QStringList{"50 percent", "50% porosity", "C:\\data report", "O'Brien 1985",
                             "Smith 1990", "Smith_1991",   "SmithX1991"};
}

void ReferenceTest::searchMatchesTheLiteralBeginning()
{
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    for (const char* text : {"Smith 1990", "Smith_1991", "SmithX1991", "50% porosity", "50 percent",
                             "O'Brien 1985", "C:\\data report"})
        f_->addReference(text, "SP");
    auto window = open();
    window->edtSearch->setText(search);
    QCOMPARE(listed(*window), expected);
    // None of these search texts, quotes and backslashes included, may raise a message.
    QVERIFY(f_->prompter.messages.isEmpty());
}

// Typing a search and then changing the filter keeps the search text, so only the SP "Smith 1990"
// remains and the AD "Smith 1991" drops out. Show All then clears the search but keeps filter 0,
// so both SP references come back.
void ReferenceTest::filterKeepsSearchAndShowAllKeepsFilter()
{
    f_->addReference("Smith 1990", "SP");
    f_->addReference("Smith 1991", "AD");
    f_->addReference("Todd 1980", "SP");
    auto window = open();
    window->edtSearch->setText("Smith");
    window->cboFilter->setCurrentIndex(0);
    QCOMPARE(window->edtSearch->text(), QString("Smith"));
    QCOMPARE(listed(*window), QStringList{"Smith 1990"});
    window->btnShowAll->click();
    QCOMPARE(window->edtSearch->text(), QString());
    QCOMPARE(window->cboFilter->currentIndex(), 0);
    QCOMPARE(listed(*window), (QStringList{"Smith 1990", "Todd 1980"}));
}

// The caller type "HL" opens on the Half-Life filter with Select enabled and single selection.
// "Beta 1990" is located as the beginning of the longer text at row 1, and the memo shows that
// row's full text.
void ReferenceTest::pickerStartsOnCallerTypeAndLocatesCurrentReference()
{
    f_->addReference("Alpha", "HL");
    f_->addReference("Beta 1990 with a long text", "HL");
    f_->addReference("Gamma", "HL");
    auto window = open("HL", "Beta 1990");
    QCOMPARE(window->cboFilter->currentText(), QString("Half-Life"));
    QVERIFY(window->btnSelect->isEnabled());
    QCOMPARE(window->DBGrid1->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(window->DAOqryRef->currentRow(), 1);
    QCOMPARE(window->DBGrid1->currentIndex().row(), 1);
    QCOMPARE(window->DBMemo1->toPlainText(), QString("Beta 1990 with a long text"));

    // A locate text that matches nothing leaves the cursor on the first row.
    auto other = open("HL", "Delta");
    QCOMPARE(other->DAOqryRef->currentRow(), 0);
}

// Select hides the window with Accepted and hands back the current row's text and ID through the
// globals.
void ReferenceTest::singlePickHandsBackTextAndId()
{
    f_->addReference("Alpha", "DW");
    const int id = f_->addReference("Beta", "DW");
    auto window = open("DW", "Beta");
    window->btnSelect->click();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(PickedReferenceText, QString("Beta"));
    QCOMPARE(PickedReferenceId, id);
}

// Pairs a caller type with a filter other than its own. Even All (6) is refused. The only
// reference is untyped, so it is listed under every filter and the refusal comes from the filter
// alone.
void ReferenceTest::selectRefusesAnotherTypeFilter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("filter");
    QTest::newRow("Soil Properties on All") << "SP" << 6;
    QTest::newRow("Soil Properties on Adsorption") << "SP" << 1;
    QTest::newRow("Chemical Properties on Half-Life") << "PP" << 3;
}

void ReferenceTest::selectRefusesAnotherTypeFilter()
{
    QFETCH(QString, type);
    QFETCH(int, filter);
    f_->addReference("Untyped", "");
    auto window = open(type);
    window->cboFilter->setCurrentIndex(filter);
    window->btnSelect->click();
    QCOMPARE(
        f_->prompter.texts(Kind::Error),
        QStringList{"Reference seletion type invalid.You must select a reference with the same type as your "
                    "preview form."});
    QVERIFY(window->isVisible());
    // The window stays open after the error and nothing is picked.
    QVERIFY(PickedReferenceText.isEmpty());
}

// A first Select sets PickedReferenceText to "Alpha". The loop then shows that each later opening
// closed without Select leaves it empty rather than keeping the earlier pick.
void ReferenceTest::closingWithoutSelectLeavesNoPick()
{
    f_->addReference("Alpha", "SP");
    auto first = open("SP");
    first->btnSelect->click();
    QCOMPARE(PickedReferenceText, QString("Alpha"));

    // Closes by the Close button, by the Escape key, and by close() as the title bar's close box
    // would; each must reject.
    for (const QString& how : QStringList{"Close", "Esc", "close box"}) {
        auto window = open("SP");
        if (how == "Close")
            window->btnCancel->click();
        else if (how == "Esc")
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            window->close();
        QVERIFY2(!window->isVisible(), qPrintable(how));
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY2(PickedReferenceText.isEmpty(), qPrintable(how));
    }
}

// The search empties the list, so Select only informs and leaves the window open.
void ReferenceTest::selectOnEmptyListPicksNothing()
{
    f_->addReference("Alpha", "SP");
    auto window = open("SP");
    window->edtSearch->setText("Zeta");
    window->btnSelect->click();
    QCOMPARE(f_->prompter.texts(Kind::Information), QStringList{"There is no reference to select."});
    QVERIFY(window->isVisible());
    QVERIFY(PickedReferenceText.isEmpty());
}

// A "PP" caller gets the Chemical Properties filter and extended selection, and Select hands back
// the chosen IDs joined by commas. References already linked in EPA_REF to the pollutant row named
// by PollutantRowId are skipped. Here Beta is linked to row 7, so selecting Alpha, Beta and Gamma
// (rows 0, 1, 3, since the untyped Gamma sorts after Delta) yields "a,c".
void ReferenceTest::multiPickSkipsReferencesAlreadyLinked()
{
    const int a = f_->addReference("Alpha", "PP");
    const int b = f_->addReference("Beta", "PP");
    const int c = f_->addReference("Gamma", "");
    f_->addReference("Delta", "PP");
    const int chemical = f_->addChemical("Benzene");
    f_->exec("INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId) VALUES (?, ?)",
             {7, chemical});
    f_->exec("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, ?)", {b, 7});

    auto window = open("PP");
    // Set after the window is shown; it is only needed by the time Select is clicked.
    window->PollutantRowId = "7";
    QCOMPARE(window->cboFilter->currentText(), QString("Chemical Properties"));
    QCOMPARE(window->DBGrid1->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(listed(*window), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
    QItemSelectionModel* selection = window->DBGrid1->selectionModel();
    selection->clearSelection();
    for (int row : {0, 1, 3})
        selection->select(window->DBGrid1->model()->index(row, 1),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->btnSelect->click();
    QVERIFY(!window->isVisible());
    // IDs follow the order of the selected rows; Beta's ID is left out.
    QCOMPARE(PickedReferenceText, QString("%1,%2").arg(a).arg(c));

    // Every selected reference linked already: nothing is picked.
    auto again = open("PP");
    again->PollutantRowId = "7";
    again->DBGrid1->selectionModel()->clearSelection();
    // Only row 1, the linked Beta, is selected: the window still closes but the pick stays empty.
    again->DBGrid1->selectionModel()->select(again->DBGrid1->model()->index(1, 1),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    again->btnSelect->click();
    QVERIFY(!again->isVisible());
    QVERIFY(PickedReferenceText.isEmpty());
}

// Without a caller type the window only browses. The text column is visible, while the ReferenceID
// column stays hidden.
void ReferenceTest::browserCannotSelect()
{
    f_->addReference("Alpha", "SP");
    auto window = open();
    QCOMPARE(window->cboFilter->currentText(), QString("All"));
    QVERIFY(!window->btnSelect->isEnabled());
    QCOMPARE(window->DBGrid1->isColumnHidden(window->DAOqryRef->columnIndex("Reference")), false);
    QCOMPARE(window->DBGrid1->isColumnHidden(window->DAOqryRef->columnIndex("ReferenceID")), true);
}

// The cursor starts on Alpha, which a HalfLife row uses. A "no" answer deletes nothing. A "yes"
// answer is refused with an error because of that row, and the list is unchanged. After moving to
// the unused Beta, a "yes" deletes it without an error.
void ReferenceTest::deleteAsksAndIsRefusedForUsedReference()
{
    const int used = f_->addReference("Alpha", "HL");
    f_->addReference("Beta", "HL");
    const int chemical = f_->addChemical("Toluene");
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID) VALUES (1, ?, ?)", {chemical, used});
    auto window = open();

    // Each confirmation takes the next queued answer, one per click.
    f_->prompter.confirmAnswers.enqueue(false);
    window->btnDelete->click();
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             QStringList{"Are you sure that you want to delete Reference Alpha ?  "});
    QCOMPARE(f_->rowCount("REFERENCE"), 2);

    // Cleared so that the next texts() check sees only what the following click produced.
    f_->prompter.clear();
    f_->prompter.confirmAnswers.enqueue(true);
    window->btnDelete->click();
    QCOMPARE(f_->prompter.texts(Kind::Error),
             QStringList{"This Reference can not be deleted. There are some registers related to it."});
    QCOMPARE(listed(*window), (QStringList{"Alpha", "Beta"}));

    f_->prompter.clear();
    window->DAOqryRef->moveTo(1);
    f_->prompter.confirmAnswers.enqueue(true);
    window->btnDelete->click();
    QCOMPARE(f_->prompter.texts(Kind::Error), QStringList{});
    QCOMPARE(listed(*window), QStringList{"Alpha"});
}

// With no references, Edit and Delete each give one warning, in click order, and neither opens a
// modal dialog.
void ReferenceTest::emptyListEditAndDeleteWarn()
{
    auto window = open();
    window->btnEdit->click();
    window->btnDelete->click();
    QCOMPARE(f_->prompter.texts(Kind::Warning), (QStringList{"There is no Reference to be to edited.",
                                                             "There is no Reference to be to deleted."}));
    QCOMPARE(f_->prompter.texts(Kind::Modal), QStringList{});
}

// A specific filter presets its own index in the Add dialog (Dispersivity, 2, presets 2). All (6)
// presets index 5, Chemical Properties.
void ReferenceTest::addPresetsTypeAndMovesToSavedReference_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("presetType");
    QTest::newRow("Dispersivity") << 2 << 2;
    QTest::newRow("All falls on Chemical Properties") << 6 << 5;
}

void ReferenceTest::addPresetsTypeAndMovesToSavedReference()
{
    QFETCH(int, filter);
    QFETCH(int, presetType);
    f_->addReference("Alpha", "");
    f_->addReference("Zeta", "");
    auto window = open();
    window->cboFilter->setCurrentIndex(filter);
    // Starts outside the range of combo indices, so the comparison fails if the handler never
    // runs.
    int seenType = -2;
    // The prompter hands the next modal dialog to this handler instead of running it. The handler
    // reads the preset type, types a text, saves, and returns the dialog's result as the exec
    // result.
    f_->prompter.modalHandlers.enqueue([&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmAddReference*>(d);
        seenType = dialog->typeIndex();
        dialog->DBMReference->setPlainText("Moench 1995");
        dialog->btnSaveClose->click();
        return dialog->result();
    });
    window->btnAdd->click();
    QCOMPARE(f_->prompter.texts(Kind::Modal), QStringList{"Add Reference"});
    QCOMPARE(seenType, presetType);
    // After saving, the current row is the new reference, which sorts between Alpha and Zeta.
    QCOMPARE(window->DAOqryRef->value("Reference").toString(), QString("Moench 1995"));
    QCOMPARE(window->DBMemo1->toPlainText(), QString("Moench 1995"));
    QCOMPARE(
        f_->column("SELECT ReferenceID || '|' || Type FROM REFERENCE WHERE Reference = ?", {"Moench 1995"}),
        QStringList{QString("3|%1").arg(window->typeCodeOf(presetType))});
}

// Renaming Beta to Zulu moves it to the end of the sorted list, yet the cursor stays on the same
// ID and the row count stays 3, so editing updates the row rather than inserting one.
void ReferenceTest::editMovesToEditedReference()
{
    f_->addReference("Alpha", "SP");
    const int id = f_->addReference("Beta", "SP");
    f_->addReference("Gamma", "SP");
    auto window = open("SP", "Beta");
    f_->prompter.modalHandlers.enqueue([&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmAddReference*>(d);
        dialog->DBMReference->setPlainText("Zulu");
        dialog->btnSaveClose->click();
        return dialog->result();
    });
    window->btnEdit->click();
    QCOMPARE(f_->prompter.texts(Kind::Modal), QStringList{"Edit Reference"});
    QCOMPARE(listed(*window), (QStringList{"Alpha", "Gamma", "Zulu"}));
    QCOMPARE(window->DAOqryRef->value("ReferenceID").toInt(), id);
    QCOMPARE(f_->rowCount("REFERENCE"), 3);
}

void ReferenceTest::closeRecordsLayoutAndNextOpeningUsesIt()
{
    auto window = open();
    // A negative left edge is stored and restored as given, not pulled back on screen.
    window->move(-20, 40);
    window->resize(900, window->height());
    window->btnCancel->click();
    // The position of the window's inside, which the next opening restores as such.
    QCOMPARE(f_->layout().readKey("REFERENCE", "LEFT"), QString::number(window->geometry().x()));
    QCOMPARE(f_->layout().readKey("REFERENCE", "TOP"), QString::number(window->geometry().y()));
    QCOMPARE(f_->layout().readKey("REFERENCE", "WIDTH"), QString("900"));
    // WIDTH_DEFAUT stays "800" while WIDTH records the resized 900.
    QCOMPARE(f_->layout().readKey("REFERENCE", "WIDTH_DEFAUT"), QString("800"));
    // Closing also closes the window's query.
    QVERIFY(!window->DAOqryRef->isOpen());

    // Judged by the checks below, the arguments are top (33), then the value 800, then width
    // (850), then left (-20).
    f_->layout().SaveWindowLayout("REFERENCE", "33", "800", "850", "-20");
    auto next = open();
    QCOMPARE(next->geometry().topLeft(), QPoint(-20, 33));
    QCOMPARE(next->width(), 850);
}

// QTEST_MAIN supplies main() and runs every private slot, with init and cleanup around each. The
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ReferenceTest)
#include "tst_reference.moc"
