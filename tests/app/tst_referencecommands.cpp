// File > Import References... and Export References..., driven through the scripted prompter on
// both engines.
#include "ReferenceSamples.h"
#include "WindowFixture.h"
#include "app/ReferenceCommands.h"
#include "data/Dataset.h"
#include "data/ReferenceStore.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uReference.h"
#include "windows/parameters/uHalfLife.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace strativa;
using Kind = test::ScriptedPrompter::Kind;

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

class ReferenceCommandsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void importAsksFileAndTypeAndReports();
    void importOfABrokenFileStoresNothing();
    void cancelledChoicesDoNothing();
    void exportWritesTheReferencesBehindTheListedRows();
    void exportOfATypeOrAll_data();
    void exportOfATypeOrAll();
    void referenceListExportsItsSelection();

private:
    std::unique_ptr<test::WindowFixture> f_;
};

void ReferenceCommandsTest::initTestCase_data()
{
    test::addEngineRows();
}

void ReferenceCommandsTest::init()
{
    QFETCH_GLOBAL(test::Engine, engine);
    f_ = std::make_unique<test::WindowFixture>(engine);
}

void ReferenceCommandsTest::cleanup()
{
    f_.reset();
}

void ReferenceCommandsTest::importAsksFileAndTypeAndReports()
{
    f_->prompter.fileAnswers.enqueue(test::referenceFile("zotero.bib"));
    f_->prompter.modalHandlers.enqueue([](QDialog* dialog) {
        auto* type = dialog->findChild<QComboBox*>("cboType");
        type->setCurrentText("Dispersivity");
        return int(QDialog::Accepted);
    });
    QVERIFY(importReferencesInteractive(f_->context(), nullptr));
    QCOMPARE(f_->prompter.texts(Kind::OpenFile), QStringList{"Import References"});
    QCOMPARE(f_->prompter.texts(Kind::Modal), QStringList{"Import References"});
    QCOMPARE(f_->prompter.texts(Kind::Information),
             QStringList{"7 references added, 0 duplicates not added."});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM REFERENCE WHERE Type = 'DI'"), 7);

    // Again, with no type: every entry is a duplicate, named with its line.
    f_->prompter.clear();
    f_->prompter.fileAnswers.enqueue(test::referenceFile("zotero.bib"));
    f_->prompter.modalHandlers.enqueue([](QDialog*) { return int(QDialog::Accepted); });
    QVERIFY(!importReferencesInteractive(f_->context(), nullptr));
    const QString report = f_->prompter.texts(Kind::Information).value(0);
    QVERIFY2(report.startsWith(
                 "0 references added, 7 duplicates not added.\nzotero.bib, line 6: already stored as"),
             qPrintable(report));
    QCOMPARE(f_->rowCount("REFERENCE"), 7);
}

void ReferenceCommandsTest::importOfABrokenFileStoresNothing()
{
    f_->prompter.fileAnswers.enqueue(test::referenceFile("broken.ris"));
    f_->prompter.modalHandlers.enqueue([](QDialog*) { return int(QDialog::Accepted); });
    QVERIFY(!importReferencesInteractive(f_->context(), nullptr));
    const QStringList errors = f_->prompter.texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith("broken.ris, line ") &&
                 errors.first().endsWith("\nNothing was imported."),
             qPrintable(errors.first()));
    QCOMPARE(f_->prompter.messages.last().title, QString("Strativa"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(f_->rowCount("REFERENCE"), 0);
}

void ReferenceCommandsTest::cancelledChoicesDoNothing()
{
    // No file chosen; a file chosen but the type dialog cancelled; export dialog cancelled.
    QVERIFY(!importReferencesInteractive(f_->context(), nullptr));
    f_->prompter.fileAnswers.enqueue(test::referenceFile("zotero.bib"));
    QVERIFY(!importReferencesInteractive(f_->context(), nullptr));
    QVERIFY(!exportReferencesInteractive(f_->context(), nullptr, nullptr));
    QCOMPARE(f_->prompter.texts(Kind::Modal), (QStringList{"Import References", "Export References"}));
    QVERIFY(f_->prompter.texts(Kind::Information).isEmpty());
    QCOMPARE(f_->rowCount("REFERENCE"), 0);
}

void ReferenceCommandsTest::exportWritesTheReferencesBehindTheListedRows()
{
    f_->addChemical(1, "Benzene");
    f_->addChemical(2, "Toluene");
    const int benzene =
        insertReference(f_->db(), test::sampleArticle("Alpha", 2001, "Benzene in sand"), "HL");
    const int toluene = insertReference(f_->db(), test::sampleArticle("Beta", 2002, "Toluene in clay"), "HL");
    insertReference(f_->db(), test::sampleArticle("Gamma", 2003, "Unused"), "HL");
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit) VALUES (1, 1, ?, 5, 'Days'), (2, 2, ?, 6, 'Days'), (3, 1, ?, 7, 'Days')",
             {benzene, toluene, benzene});
    QPointer<TfrmHalfLife> window = new TfrmHalfLife(f_->context());
    window->show();
    QVERIFY(window->itemDataset()->locate("Chemical", "Toluene"));
    QCOMPARE(referenceIdsOfListedRows(f_->db(), *window), QList<int>{toluene});
    QVERIFY(window->itemDataset()->locate("Chemical", "Benzene"));

    const QString path = f_->env().filePath("benzene");
    f_->prompter.fileAnswers.enqueue(path);
    f_->prompter.modalHandlers.enqueue([](QDialog* dialog) {
        auto* rows = dialog->findChild<QRadioButton*>("rdoWindowRows");
        return rows->isEnabled() && rows->isChecked() && rows->text().contains("Half-Life window lists (1)")
                   ? int(QDialog::Accepted)
                   : int(QDialog::Rejected);
    });
    QVERIFY(exportReferencesInteractive(f_->context(), nullptr, window));
    QCOMPARE(f_->prompter.texts(Kind::Information),
             QStringList{QString("1 references written to %1.bib.").arg(QDir::toNativeSeparators(path))});
    const QString text = readFile(path + ".bib");
    QVERIFY2(text.startsWith("@article{alpha2001,") && text.contains("Benzene in sand") &&
                 !text.contains("Toluene"),
             qPrintable(text));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    delete window.data();
}

void ReferenceCommandsTest::exportOfATypeOrAll_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("a type, with the untyped") << "rdoOfType"
                                              << "Soil Properties" << QStringList{"Soil", "Untyped"};
    QTest::newRow("all") << "rdoAll" << QString() << QStringList{"Half", "Soil", "Untyped"};
}

void ReferenceCommandsTest::exportOfATypeOrAll()
{
    QFETCH(QString, scope);
    QFETCH(QString, type);
    QFETCH(QStringList, titles);
    insertReference(f_->db(), test::sampleArticle("A", 2001, "Half"), "HL");
    insertReference(f_->db(), test::sampleArticle("B", 2002, "Soil"), "SP");
    insertReference(f_->db(), test::sampleArticle("C", 2003, "Untyped"), QString());
    const QString path = f_->env().filePath("out.ris");
    f_->prompter.fileAnswers.enqueue(path);
    f_->prompter.modalHandlers.enqueue([&](QDialog* dialog) {
        // Without a parameter window there are no listed rows to choose.
        if (dialog->findChild<QRadioButton*>("rdoWindowRows")->isEnabled())
            return int(QDialog::Rejected);
        dialog->findChild<QRadioButton*>(scope)->setChecked(true);
        if (!type.isEmpty())
            dialog->findChild<QComboBox*>("cboType")->setCurrentText(type);
        return int(QDialog::Accepted);
    });
    QVERIFY(exportReferencesInteractive(f_->context(), nullptr, nullptr));
    QStringList got;
    for (const QString& line : readFile(path).split("\r\n"))
        if (line.startsWith("TI  - "))
            got << line.mid(6);
    QCOMPARE(got, titles);
}

void ReferenceCommandsTest::referenceListExportsItsSelection()
{
    insertReference(f_->db(), test::sampleArticle("A", 2001, "First"), "HL");
    const int second = insertReference(f_->db(), test::sampleArticle("B", 2002, "Second"), "SP");
    const int third = insertReference(f_->db(), test::sampleArticle("C", 2003, "Third"), "SP");
    QList<int> asked;
    {
        // A picker offers no export.
        TfrmReference picker(f_->context());
        picker.ReferenceType = "SP";
        picker.show();
        QVERIFY(!picker.btnExport->isVisible());
    }
    TfrmReference list(f_->context());
    list.exportReferences = [&](const QList<int>& ids) { asked = ids; };
    list.show();
    QVERIFY(list.btnExport->isVisible());
    QItemSelectionModel* selection = list.DBGrid1->selectionModel();
    selection->clearSelection();
    for (int row : {2, 1})
        selection->select(list.DBGrid1->model()->index(row, 1),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.btnExport->click();
    QCOMPARE(asked, (QList<int>{second, third}));

    // The app's export of those keys asks for the file and writes them; none is refused.
    const QString path = f_->env().filePath("selection.json");
    f_->prompter.fileAnswers.enqueue(path);
    QVERIFY(exportReferenceIds(f_->context(), nullptr, asked));
    const QString json = readFile(path);
    QVERIFY2(json.contains("Second") && json.contains("Third") && !json.contains("First"), qPrintable(json));
    QVERIFY(!exportReferenceIds(f_->context(), nullptr, {}));
    QCOMPARE(f_->prompter.texts(Kind::Warning), QStringList{"There is no reference to export."});
}

QTEST_MAIN(ReferenceCommandsTest)
#include "tst_referencecommands.moc"
