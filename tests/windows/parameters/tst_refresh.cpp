// A parameter window reads its rows again (View > Refresh, another user's commit) and keeps its
// place: the current item and value row, and a row being edited.
#include "WindowFixture.h"
#include "data/Dataset.h"
#include "windows/parameters/uHalfLife.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>

using namespace strativa;
using namespace strativa::test;

// Each slot builds its own fixture and window, so nothing carries from one test to the next; the
// two _data slots give one row per engine that engines() returns.
class TestRefresh final : public QObject {
    Q_OBJECT
private slots:
    void refreshKeepsItemAndRow_data();
    void refreshKeepsItemAndRow();
    void refreshWaitsForARowBeingEdited();
    void refusedSaveShowsTheStoredRowsFigures_data();
    void refusedSaveShowsTheStoredRowsFigures();
};

namespace {

// Another user's connection to the same database.
void otherUser(const QString& location, const QStringList& statements)
{
    // Opens a second named connection on the same path and runs the statements in order, failing
    // the test with the statement's text on the first one that does not execute.
    Database other(QStringLiteral("other-user"));
    other.setPath(location);
    QSqlQuery query(other.connection());
    for (const QString& statement : statements)
        QVERIFY2(query.exec(statement), qPrintable(statement));
}

// Two chemicals and three half-life rows on one reference: Benzene has row 1 (10 days), Toluene
// rows 2 and 3 (20 and 30 days), which gives the averages checked below, e.g. Toluene's (20 + 30)
// / 2 = 25.
void fill(WindowFixture& f)
{
    f.addChemical(1, "Benzene");
    f.addChemical(2, "Toluene");
    const int ref = f.addReference("Howard 1991", "HL");
    f.exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
           "BestEstimateUnit) "
           "VALUES (1, 1, ?, 10, 'Days'), (2, 2, ?, 20, 'Days'), (3, 2, ?, 30, 'Days')",
           {ref, ref, ref});
}

} // namespace

void TestRefresh::refreshKeepsItemAndRow_data()
{
    QTest::addColumn<Engine>("engine");
    // One row per engine, named after it, so each check runs on every engine engines() returns.
    for (const auto& [name, engine] : engines())
        QTest::newRow(name.constData()) << engine;
}

void TestRefresh::refreshKeepsItemAndRow()
{
    QFETCH(Engine, engine);
    WindowFixture f(engine);
    fill(f);
    QPointer<TfrmHalfLife> window = new TfrmHalfLife(f.context());
    window->show();
    Dataset* items = window->itemDataset();
    Dataset* values = window->valueDataset();
    QVERIFY(items->locate("Chemical", "Toluene"));
    // Position 1 among Toluene's values is HalfLifeID 3, the second of its two rows; the refresh
    // must come back to this id, not merely to the same position.
    QVERIFY(values->moveTo(1));
    QCOMPARE(values->value("HalfLifeID").toInt(), 3);

    // Another user adds a chemical listed before Toluene and changes the current row.
    otherUser(f.db().path(), {"INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (7, 'Aniline')",
                              "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, "
                              "BestEstimateParameterValue, BestEstimateUnit) VALUES (9, 7, 1, 5, 'Days')",
                              "UPDATE HalfLife SET BestEstimateParameterValue = 33 WHERE HalfLifeID = 3"});
    // The refresh brings in Aniline as a third item listed before Toluene, so keeping the item
    // means finding Toluene again rather than staying at the same index; the row must also show
    // the other user's 33, which proves it was read again.
    window->refreshKeepingRow();
    QCOMPARE(items->value("Chemical").toString(), QString("Toluene"));
    QCOMPARE(items->rowCount(), 3);
    QCOMPARE(values->value("HalfLifeID").toInt(), 3);
    QCOMPARE(values->value("BestEstimateParameterValue").toDouble(), 33.0);
    // Deleted explicitly while the fixture it was built from is still alive.
    delete window.data();
}

void TestRefresh::refreshWaitsForARowBeingEdited()
{
    WindowFixture f;
    fill(f);
    QPointer<TfrmHalfLife> window = new TfrmHalfLife(f.context());
    window->show();
    Dataset* values = window->valueDataset();
    click(window, "btnEdit");
    QVERIFY(values->isEditing());
    // The typed comment lives only in the open edit; the other user's change to row 2 below must
    // neither replace it nor end the edit.
    values->setValue("Comments", "typed, not saved");
    otherUser(f.db().path(), {"UPDATE HalfLife SET Comments = 'theirs' WHERE HalfLifeID = 2"});
    window->refreshKeepingRow();
    QVERIFY(values->isEditing());
    QCOMPARE(values->value("Comments").toString(), QString("typed, not saved"));
    delete window.data();
}

void TestRefresh::refusedSaveShowsTheStoredRowsFigures_data()
{
    // Same engine rows as refreshKeepsItemAndRow.
    refreshKeepsItemAndRow_data();
}

// A save refused because another user changed the row meanwhile leaves nothing pending: the row
// shows what is stored, and the average, the statistics line and the conversion follow it at
// once, not only after Cancel.
void TestRefresh::refusedSaveShowsTheStoredRowsFigures()
{
    QFETCH(Engine, engine);
    WindowFixture f(engine);
    fill(f);
    QPointer<TfrmHalfLife> window = new TfrmHalfLife(f.context());
    window->show();
    Dataset* values = window->valueDataset();
    QVERIFY(window->itemDataset()->locate("Chemical", "Toluene"));
    QVERIFY(values->moveTo(0));
    QCOMPARE(values->value("HalfLifeID").toInt(), 2);
    auto* average = child<QLineEdit>(window, "edtAverage");
    // Toluene's stored 20 and 30 average to 25, formatted with five decimals in the current locale
    // as the field shows it.
    QCOMPARE(average->text().trimmed(), QLocale().toString(25.0, 'f', 5));

    click(window, "btnEdit");
    // Row 2 is set to 21 locally while the other user stores 40, so Apply meets a row changed
    // since the edit began.
    values->setValue("BestEstimateParameterValue", 21);
    otherUser(f.db().path(), {"UPDATE HalfLife SET BestEstimateParameterValue = 40 WHERE HalfLifeID = 2"});
    click(window, "btnApply");
    QVERIFY2(f.prompter.lastText().contains("changed by another user"), qPrintable(f.prompter.lastText()));
    QVERIFY(!values->isEditing());
    QCOMPARE(values->value("BestEstimateParameterValue").toDouble(), 40.0);
    QCOMPARE(window->editState(), TfrmParameterBase::EditState::Browse);
    // With the stored 40 in place of 20 the average becomes (40 + 30) / 2 = 35 and the statistics
    // maximum 40, none of them using the refused 21.
    QCOMPARE(average->text().trimmed(), QLocale().toString(35.0, 'f', 5));
    const QString line = child<QLabel>(window, "lblStatistics")->text();
    QVERIFY2(line.contains("max " + QLocale().toString(40.0, 'f', 5)), qPrintable(line));
    delete window.data();
}

QTEST_MAIN(TestRefresh)
#include "tst_refresh.moc"
