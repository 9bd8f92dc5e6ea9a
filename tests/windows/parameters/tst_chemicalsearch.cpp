// The search boxes over lists of chemicals find a chemical by a synonym or CAS number when no
// listed name begins with the text, and say which name matched.
#include "WindowFixture.h"

#include "data/ChemicalIdentity.h"
#include "data/Dataset.h"
#include "windows/parameters/uAdsorption.h"
#include "windows/parameters/uHalfLife.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace strativa;
using namespace strativa::test;

namespace {
// Ids for the five chemicals and the one material. Sand shares the value 1 with Pce because
// materials are numbered apart from chemicals. The adsorption rows below write MaterialId 1
// directly.
enum { Pce = 1, Tce = 2, Benzene = 3, Lead = 4, Listless = 5, Sand = 1 };
}

class TestChemicalSearch final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void synonymsAndCasNumbersFindListedChemicals_data();
    void synonymsAndCasNumbersFindListedChemicals();
    void theListIsReadAgainAfterAChange();
    void adsorptionChemicalSearchFindsSynonyms();

private:
    // Reads the named column of the dataset's current row as text. The tests use it to tell which
    // chemical the list stands on after a search.
    QString current(Dataset* items, const QString& column) const { return items->value(column).toString(); }

    // A fixture is made in every init and dropped in every cleanup, so no chemical, synonym or row
    // carries over from one test or data row to the next.
    std::unique_ptr<WindowFixture> f_;
    // A QPointer, so cleanup gets null rather than a dangling pointer if the window was destroyed
    // during the test.
    QPointer<QWidget> window_;
};

void TestChemicalSearch::init()
{
    f_ = std::make_unique<WindowFixture>();
    f_->addChemical(Pce, "Tetrachloroethylene");
    f_->addChemical(Tce, "Trichloroethylene");
    f_->addChemical(Benzene, "Benzene");
    f_->addChemical(Lead, "Lead");
    f_->addChemical(Listless, "Perchlorate");
    f_->addMaterial(Sand, "Sand");
    setChemicalCas(f_->db(), Pce, "127-18-4");
    setChemicalSynonyms(f_->db(), Pce, {"PCE", "Perchloroethylene", "Tetrachloroethene"});
    setChemicalSynonyms(f_->db(), Tce, {"TCE", "Trichloroethene"});
    setChemicalCas(f_->db(), Lead, "7439-92-1");
    setChemicalSynonyms(f_->db(), Listless, {"Benzine"}); // a chemical without rows
    const int hl = f_->addReference("Handbook", "HL");
    const int ad = f_->addReference("Sorption", "AD");
    // Every chemical but Perchlorate gets one half-life row, and each row's id equals its chemical
    // id. Perchlorate therefore never appears in the Half-Life list, though its synonym exists.
    for (int chemical : {Pce, Tce, Benzene, Lead})
        f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                 "BestEstimateUnit) VALUES (?, ?, ?, 10, 'Days')",
                 {chemical, chemical, hl});
    // Only PCE and Benzene get adsorption rows. TCE, Lead and Perchlorate are absent from the
    // adsorption window's chemical list, which adsorptionChemicalSearchFindsSynonyms relies on.
    for (int chemical : {Pce, Benzene})
        f_->exec("INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
                 "BestEstimateUnit) VALUES (?, ?, 1, ?, 5, 'L/kg')",
                 {chemical, chemical, ad});
}

void TestChemicalSearch::cleanup()
{
    // The window is deleted before the fixture whose context it was given. If the window is
    // already gone, data() gives null and the delete does nothing.
    delete window_.data();
    f_.reset();
}

void TestChemicalSearch::synonymsAndCasNumbersFindListedChemicals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chemical"); // where the list stands afterwards
    QTest::addColumn<QString>("shown");    // the label under the box; empty: hidden

    QTest::newRow("a name first") << "Tr"
                                  << "Trichloroethylene"
                                  << "";
    QTest::newRow("a synonym") << "PCE"
                               << "Tetrachloroethylene"
                               << "Synonym: PCE";
    // The name Perchlorate begins with "perchlora" and is not listed anyway, so "perchloro"
    // reaches PCE only through its synonym Perchloroethylene. The label shows the synonym as
    // stored, not as typed.
    QTest::newRow("a synonym in another case, begun") << "perchloro"
                                                      << "Tetrachloroethylene"
                                                      << "Synonym: Perchloroethylene";
    // Leading and trailing spaces are dropped and case is ignored, so " tce " matches the synonym
    // TCE.
    QTest::newRow("padded") << " tce "
                            << "Trichloroethylene"
                            << "Synonym: TCE";
    // Part of a CAS number is enough: "7439" begins Lead's 7439-92-1.
    QTest::newRow("a CAS number, begun") << "7439"
                                         << "Lead"
                                         << "CAS number: 7439-92-1";
    QTest::newRow("a CAS number") << "127-18-4"
                                  << "Tetrachloroethylene"
                                  << "CAS number: 127-18-4";
    // Benzine is a synonym of a chemical without rows here: the list stays where it was.
    QTest::newRow("an unlisted chemical's synonym") << "Benzin"
                                                    << "Benzene"
                                                    << "";
}

void TestChemicalSearch::synonymsAndCasNumbersFindListedChemicals()
{
    QFETCH(QString, typed);
    QFETCH(QString, chemical);
    QFETCH(QString, shown);
    // Each data row builds its own window and hands it to window_ so that cleanup deletes it.
    auto* w = new TfrmHalfLife(f_->context());
    window_ = w;
    w->show();
    auto* search = child<QLineEdit>(w, "edtSearch");
    auto* label = child<QLabel>(w, "lblNameMatch");
    // keyClicks types one character at a time, so every prefix is searched in turn. For "Benzin",
    // "Benz" matches Benzene by name. "Benzi" then matches no listed name, and Benzine belongs to
    // an unlisted chemical, so the list stays on Benzene.
    QTest::keyClicks(search, typed);
    QCOMPARE(current(w->itemDataset(), "Chemical"), chemical);
    QCOMPARE(label->isVisible(), !shown.isEmpty());
    QCOMPARE(label->text(), shown);
    // The value rows follow the list.
    QCOMPARE(w->valueDataset()->rowCount(), 1);
    // The single value row must belong to the chemical the list now stands on.
    QCOMPARE(w->valueDataset()->value("ChemicalId").toInt(), w->itemDataset()->value("ChemicalId").toInt());
    // A name found again hides the label.
    search->setText("Lea");
    // "Lea" begins the name Lead, so a name match hides the label again even after a synonym or
    // CAS match showed it.
    QVERIFY(!label->isVisible());
}

void TestChemicalSearch::theListIsReadAgainAfterAChange()
{
    auto* w = new TfrmHalfLife(f_->context());
    window_ = w;
    w->show();
    auto* search = child<QLineEdit>(w, "edtSearch");
    // setText puts the whole synonym in at once; Perchloroethylene leads to PCE's listed name.
    search->setText("Perchloroethylene");
    QCOMPARE(current(w->itemDataset(), "Chemical"), QStringLiteral("Tetrachloroethylene"));
    // The editor gives Benzene a synonym; the window re-reads its list as when the editor closes.
    setChemicalSynonyms(f_->db(), Benzene, {"Benzol"});
    w->reloadItemList();
    // The lowercase "benzol" must match the synonym added after the window opened. The label shows
    // it in its stored case.
    search->setText("benzol");
    QCOMPARE(current(w->itemDataset(), "Chemical"), QStringLiteral("Benzene"));
    QCOMPARE(child<QLabel>(w, "lblNameMatch")->text(), QStringLiteral("Synonym: Benzol"));
}

void TestChemicalSearch::adsorptionChemicalSearchFindsSynonyms()
{
    auto* w = new TfrmAdsorption(f_->context());
    window_ = w;
    w->show();
    // The adsorption window keeps its chemical list in a dataset named DAOqryChemical. Its search
    // box and label have their own names, edtSearch1 and lblChemicalNameMatch.
    auto* chemicals = w->findChild<Dataset*>("DAOqryChemical");
    auto* label = child<QLabel>(w, "lblChemicalNameMatch");
    // "127-18" is a prefix of PCE's CAS number, and PCE has adsorption rows.
    QTest::keyClicks(child<QLineEdit>(w, "edtSearch1"), "127-18");
    QCOMPARE(current(chemicals, "Chemical"), QStringLiteral("Tetrachloroethylene"));
    QCOMPARE(label->text(), QStringLiteral("CAS number: 127-18-4"));
    QVERIFY(label->isVisible());
    // TCE has no adsorption rows: the list stays.
    child<QLineEdit>(w, "edtSearch1")->setText("TCE");
    QCOMPARE(current(chemicals, "Chemical"), QStringLiteral("Tetrachloroethylene"));
    QVERIFY(!label->isVisible());
}

QTEST_MAIN(TestChemicalSearch)
#include "tst_chemicalsearch.moc"
