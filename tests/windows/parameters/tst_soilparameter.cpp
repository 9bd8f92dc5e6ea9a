// The Soil Properties window driven through its controls: one tab per property, each with its
// own item list, units, checks and delete scope.
#include "WindowFixture.h"

#include "calc/UnitConversion.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uSelect.h"
#include "windows/parameters/uSoilParameter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

using namespace strativa;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

namespace {
// Indices of the pagParameter tabs in page order; each name is also the Parameter code stored for
// that tab's rows in SoilParameter. For example, a row with Parameter 'PO' is listed on index 1.
enum Tab { HC = 0, PO = 1, SY = 2, SS = 3 };
}

// Each test slot works on a new fixture and window. Rows are seeded with addSoil before open(),
// and every check goes through the window's named child controls.
class TestSoilParameter final : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function. Material ids 1, 2 and 3 are what addSoil's material argument
    // refers to, so Clay is 1, Gravel 2 and Sand 3.
    void init();
    // Runs after each test function. The window is deleted before the fixture because it was built
    // from the fixture's context. If open() never ran, the QPointer is null and the delete does
    // nothing.
    void cleanup();

    void tabsListOnlyMaterialsWithThatProperty();
    void tabSwitchKeepsOrMovesSelection();
    void fractionTabsHideUnitsAndAverageStoredValues();
    void deleteMaterialRemovesActivePropertyOnly();
    void fractionCheckedOnLeavingValue_data();
    void fractionCheckedOnLeavingValue();
    void newMaterialOnSpecificStorageStoresSS();
    void unitRequiredOnlyWhereTabHasUnits_data();
    void unitRequiredOnlyWhereTabHasUnits();
    void tabChangeDuringEditAsksFirst();
    void smallMeansKeepTheirDigits_data();
    void smallMeansKeepTheirDigits();
    void everydayConductivityUnitsConvertAndAverage();
    void returningToATabKeepsItsUnit();

private:
    // Keeps the window in the QPointer so that cleanup can delete it. The tests call this only
    // after all seed rows are inserted.
    TfrmSoilParameter* open();
    // An empty unit is stored as SQL NULL, which is how the fraction tabs (PO, SY) hold their
    // unitless values. Every row uses the single reference made in init.
    void addSoil(int material, const QString& code, double value, const QString& unit = {});
    // Switches through the tab widget itself, as a user would, so the window's own tab-change
    // handling runs (listing, unit memory, the cancel prompt).
    void setTab(int tab) { child<QTabWidget>(window_, "pagParameter")->setCurrentIndex(tab); }
    // Material names of the item dataset in its own order, which is the list shown for the active
    // tab.
    QStringList listed() const;
    // The Valor column of the value rows for the selected material on the active tab.
    QVariantList values() const { return WindowFixture::column(window_->valueDataset(), "Valor"); }
    QLineEdit* search() const { return child<QLineEdit>(window_, "edtSearch"); }
    // Leaves the value dataset in edit mode with the text typed but not yet checked or saved.
    // Callers trigger the check with focusOut or btnApply.
    void startRow(const QString& value);

    // Recreated in each init, so no database rows carry over from one test to the next.
    std::unique_ptr<WindowFixture> f_;
    QPointer<TfrmSoilParameter> window_;
    // Id of the one reference inserted in init; later tests select it by typing "Freeze" in the
    // reference picker.
    int reference_ = 0;
};

void TestSoilParameter::init()
{
    f_ = std::make_unique<WindowFixture>();
    f_->addMaterial(1, "Clay");
    f_->addMaterial(2, "Gravel");
    f_->addMaterial(3, "Sand");
    reference_ = f_->addReference("Freeze and Cherry 1979", "SP");
}

void TestSoilParameter::cleanup()
{
    delete window_.data();
    f_.reset();
}

TfrmSoilParameter* TestSoilParameter::open()
{
    window_ = new TfrmSoilParameter(f_->context());
    window_->show();
    return window_;
}

void TestSoilParameter::addSoil(int material, const QString& code, double value, const QString& unit)
{
    // The id comes from NextId on SoilParameterID, so several calls in one test insert separate
    // rows.
    const int id = NextId(f_->db(), "SoilParameterID", "SoilParameter");
    f_->exec(
        "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, Unit) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {id, material, reference_, code, value, unit.isEmpty() ? QVariant() : QVariant(unit)});
}

QStringList TestSoilParameter::listed() const
{
    QStringList names;
    for (const QVariant& v : WindowFixture::column(window_->itemDataset(), "Material"))
        names << v.toString();
    return names;
}

// Add a row on the active tab with a value typed in the value box.
void TestSoilParameter::startRow(const QString& value)
{
    // As after a click on the material: its name in the search box.
    search()->setText(window_->itemDataset()->value("Material").toString());
    // QVERIFY in a helper returns only from startRow. If the add fails to enter edit mode, the
    // calling test goes on and fails at its own next check.
    click(window_, "btnAdd");
    QVERIFY(window_->valueDataset()->isEditing());
    auto* edit = child<QLineEdit>(window_, "DBEValue");
    // Clearing first makes the box hold exactly the typed text, whatever the new row put there.
    edit->clear();
    QTest::keyClicks(edit, value);
}

void TestSoilParameter::tabsListOnlyMaterialsWithThatProperty()
{
    // Clay has HC and PO, Gravel only HC, and Sand only SS. So HC lists Clay and Gravel, PO lists
    // Clay, SY lists nothing and SS lists Sand.
    addSoil(1, "HC", 1e-9, "m/s");
    addSoil(1, "PO", 0.45);
    addSoil(2, "HC", 1e-3, "m/s");
    addSoil(3, "SS", 1e-4, "1/m");
    open();
    QCOMPARE(window_->windowTitle(), QString("Soil Properties"));
    // The window opens on the HC tab, index 0.
    QCOMPARE(listed(), (QStringList{"Clay", "Gravel"}));
    setTab(PO);
    QCOMPARE(listed(), QStringList{"Clay"});
    QCOMPARE(values(), QVariantList{0.45});
    setTab(SY);
    // A tab with no rows leaves both the item list and the value rows empty.
    QCOMPARE(listed(), QStringList());
    QCOMPARE(window_->valueDataset()->rowCount(), 0);
    setTab(SS);
    QCOMPARE(listed(), QStringList{"Sand"});
    QCOMPARE(values(), QVariantList{1e-4});
}

void TestSoilParameter::tabSwitchKeepsOrMovesSelection()
{
    // Clay and Sand have HC and PO; Gravel has HC only. This lets one material drop off the PO tab
    // while another stays on both tabs.
    addSoil(1, "HC", 1e-9, "m/s");
    addSoil(1, "PO", 0.45);
    addSoil(2, "HC", 1e-3, "m/s");
    addSoil(3, "HC", 1e-5, "m/s");
    addSoil(3, "PO", 0.30);
    open();

    // Gravel has no porosity: the list lands on its first material and says so.
    QTest::keyClicks(search(), "Gr");
    QCOMPARE(window_->itemDataset()->value("Material").toString(), QString("Gravel"));
    setTab(PO);
    // Clay is the first material listed on PO. The search box is rewritten to match it.
    QCOMPARE(window_->itemDataset()->value("Material").toString(), QString("Clay"));
    QCOMPARE(search()->text(), QString("Clay"));
    QCOMPARE(values(), QVariantList{0.45});

    // Sand is listed on both tabs: it stays selected.
    search()->clear();
    QTest::keyClicks(search(), "Sand");
    QCOMPARE(values(), QVariantList{0.30});
    // Sand's HC row is 1e-5, so the value rows follow the kept material to the new tab.
    setTab(HC);
    QCOMPARE(window_->itemDataset()->value("Material").toString(), QString("Sand"));
    QCOMPARE(search()->text(), QString("Sand"));
    QCOMPARE(values(), QVariantList{1e-5});
}

// The unit chosen for the average on a tab is chosen again on coming back to that tab; a tab not
// visited yet starts on its first unit.
void TestSoilParameter::returningToATabKeepsItsUnit()
{
    addSoil(1, "HC", 1e-5, "m/s");
    addSoil(1, "PO", 0.3);
    addSoil(1, "SS", 1e-4, "1/m");
    open();
    auto* unit = child<QComboBox>(window_, "cboUnitConversion");
    // Sets HC's average unit away from its first entry, so the later return to HC shows whether
    // the choice was kept.
    unit->setCurrentText("ft/s");
    QCOMPARE(window_->averageUnit(), QString("ft/s"));
    setTab(PO);
    setTab(SS);
    // SS had not been visited yet, so it starts on its first unit and not on HC's ft/s.
    QCOMPARE(unit->currentIndex(), 0);
    unit->setCurrentText("1/ft");
    setTab(HC);
    QCOMPARE(unit->currentText(), QString("ft/s"));
    QCOMPARE(window_->averageUnit(), QString("ft/s"));
    // After the restore, the average is shown again in the kept unit.
    QVERIFY(!child<QLineEdit>(window_, "edtAverage")->text().trimmed().isEmpty());
    setTab(SS);
    QCOMPARE(unit->currentText(), QString("1/ft"));
}

void TestSoilParameter::fractionTabsHideUnitsAndAverageStoredValues()
{
    // Clay has porosities 0.2 and 0.4, and Sand has 0.3 plus a conductivity. Clay, listed first,
    // is selected on PO.
    addSoil(1, "PO", 0.2);
    addSoil(1, "PO", 0.4);
    addSoil(3, "PO", 0.3);
    addSoil(3, "HC", 1e-5, "m/s");
    open();
    const QStringList unitControls{"DBCUnit", "cboConversion", "edtConversion", "cboUnitConversion"};
    for (const QString& name : unitControls)
        QVERIFY2(child<QWidget>(window_, name)->isVisible(), qPrintable(name));
    // HC offers the seven conductivity units listed in everydayConductivityUnitsConvertAndAverage.
    QCOMPARE(child<QComboBox>(window_, "DBCUnit")->count(), 7);

    setTab(PO);
    for (const QString& name : unitControls)
        QVERIFY2(child<QWidget>(window_, name)->isHidden(), qPrintable(name));
    // On a fraction tab the grid hides the Unit column but keeps the Reference column.
    auto* grid = child<DataGrid>(window_, "DBGValue1");
    QVERIFY(grid->isColumnHidden(window_->valueDataset()->columnIndex("Unit")));
    QVERIFY(!grid->isColumnHidden(window_->valueDataset()->columnIndex("Reference")));

    auto* average = child<QLineEdit>(window_, "edtAverage");
    QCOMPARE(child<QComboBox>(window_, "cboAverage")->currentText(), QString("Arithmetic"));
    QVERIFY2(qAbs(readNumber(average->text()) - 0.3) < 1e-9, qPrintable(average->text()));
    // The arithmetic mean of 0.2 and 0.4 is 0.3, shown 10 characters wide with 5 decimals.
    QCOMPARE(average->text(), formatFixed(0.3, 10, 5));

    // Another material replaces the average by its own.
    search()->clear();
    QTest::keyClicks(search(), "Sand");
    // Sand's single porosity is also 0.3, so the text matches Clay's arithmetic mean even though
    // it was recomputed.
    QCOMPARE(average->text(), formatFixed(0.3, 10, 5));
    child<QComboBox>(window_, "cboAverage")->setCurrentIndex(1);
    search()->clear();
    QTest::keyClicks(search(), "Clay");
    // Index 1 of cboAverage is geometric: sqrt(0.2 × 0.4) is about 0.28284, which differs from the
    // arithmetic 0.3.
    const double geometric = std::sqrt(0.2 * 0.4);
    QVERIFY2(qAbs(readNumber(average->text()) - geometric) < 1e-5,
             qPrintable(QString("shown %1, expected %2").arg(average->text()).arg(geometric)));

    setTab(SS);
    for (const QString& name : unitControls)
        QVERIFY2(child<QWidget>(window_, name)->isVisible(), qPrintable(name));
    // 1/mm is the first SS unit, so a first visit to SS starts on it.
    QCOMPARE(child<QComboBox>(window_, "cboUnitConversion")->currentText(), QString("1/mm"));
}

void TestSoilParameter::deleteMaterialRemovesActivePropertyOnly()
{
    // Clay gets a row for all four codes, with HC in m/s, SS in 1/m and the PO and SY units NULL.
    for (const char* code : {"HC", "PO", "SY", "SS"})
        addSoil(1, code, 0.5, QString(code) == "HC" ? "m/s" : QString(code) == "SS" ? "1/m" : QString());
    addSoil(3, "PO", 0.3);
    open();
    setTab(PO);
    QCOMPARE(listed(), (QStringList{"Clay", "Sand"}));
    // The queued true answers the delete confirmation.
    f_->prompter.confirmAnswers.enqueue(true);
    click(window_, "btnDeleteMat");
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             QStringList{"Do you want to delete 'Clay' and all it associated informations?"});
    QCOMPARE(listed(), QStringList{"Sand"});
    // Only Clay's PO row goes. Its HC, SY and SS rows and the MATERIAL record remain.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM SoilParameter WHERE MaterialId = 1 AND Parameter = 'PO'"), 0);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM SoilParameter WHERE MaterialId = 1"), 3);
    QCOMPARE(f_->count("SELECT COUNT(*) FROM MATERIAL WHERE Cod_Material = 1"), 1);
    setTab(HC);
    QCOMPARE(listed(), QStringList{"Clay"});
}

void TestSoilParameter::fractionCheckedOnLeavingValue_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    // An empty error means the typed value must pass both the focus-out check and Apply, and be
    // stored.
    QTest::addColumn<QString>("error"); // empty: accepted and stored
    const QString yield = "Specific Yield value must be a number between 0 and 1.";
    QTest::newRow("yield 1.2") << int(SY) << "1.2" << yield;
    QTest::newRow("yield -0.1") << int(SY) << "-0.1" << yield;
    QTest::newRow("yield 0") << int(SY) << "0" << QString();
    QTest::newRow("yield 1") << int(SY) << "1" << QString();
    QTest::newRow("porosity 1.01") << int(PO) << "1.01"
                                   << "Porosity value must be a number between 0 and 1.";
    QTest::newRow("porosity not a number") << int(PO) << "abc"
                                           << "'abc' is not a valid floating point value.";
    // The 0..1 range applies only on fraction tabs, so 5 is accepted on HC.
    QTest::newRow("conductivity 5 is no fraction") << int(HC) << "5" << QString();
}

void TestSoilParameter::fractionCheckedOnLeavingValue()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    addSoil(1, "HC", 1e-4, "m/s");
    addSoil(1, "PO", 0.4);
    addSoil(1, "SY", 0.2);
    open();
    setTab(tab);
    QCOMPARE(listed(), QStringList{"Clay"});
    // Numbers are retyped in the default locale's form so that the window reads them as that
    // number; "abc" is typed as it is.
    startRow(typed == "abc" ? typed : QLocale().toString(typed.toDouble()));
    auto* edit = child<QLineEdit>(window_, "DBEValue");
    // Leaving the box triggers the check that the expected error refers to.
    focusOut(edit);
    if (!error.isEmpty()) {
        QCOMPARE(f_->prompter.texts(Kind::Error), QStringList{error});
        // Save refuses it as well: nothing is stored, the row stays pending.
        f_->prompter.clear();
        if (tab == HC)
            child<QComboBox>(window_, "DBCUnit")->setCurrentText("m/s");
        f_->pickReferences({"Freeze"});
        click(window_, "btnReference");
        click(window_, "btnApply");
        // A non-number is reported again as an error prompt; an out-of-range fraction comes back
        // as a notice instead.
        if (typed == "abc")
            QCOMPARE(f_->prompter.texts(Kind::Error),
                     QStringList{"'abc' is not a valid floating point value."});
        else
            QCOMPARE(f_->notices(), QStringList{error});
        QVERIFY(window_->valueDataset()->isEditing());
        // Only the three seeded rows exist, so Apply stored nothing.
        QCOMPARE(f_->count("SELECT COUNT(*) FROM SoilParameter"), 3);
        return;
    }
    QCOMPARE(f_->notices(), QStringList());
    if (tab == HC)
        child<QComboBox>(window_, "DBCUnit")->setCurrentText("m/s");
    f_->pickReferences({"Freeze"});
    click(window_, "btnReference");
    click(window_, "btnApply");
    QCOMPARE(f_->notices(), QStringList());
    QVERIFY(!window_->valueDataset()->isEditing());
    // codeOfTab maps the tab index to its Parameter code, for example SY to 'SY'. Exactly one row
    // with that code and value must now exist.
    QCOMPARE(f_->count("SELECT COUNT(*) FROM SoilParameter WHERE Parameter = ? AND BestEstimate = ?",
                       {TfrmSoilParameter::codeOfTab(tab), typed.toDouble()}),
             1);
}

// Clay already has SS, and Gravel has only HC, so Gravel is the material that can be added on SS.
void TestSoilParameter::newMaterialOnSpecificStorageStoresSS()
{
    addSoil(1, "SS", 1e-4, "1/m");
    addSoil(2, "HC", 1e-3, "m/s");
    open();
    setTab(SS);
    // Queues "Gravel" as the answer of the select dialog that btnNew opens, with checks run on the
    // dialog before it answers.
    f_->selectItem("Gravel", {}, [](QDialog* d) {
        auto* select = qobject_cast<TfrmSelect*>(d);
        QCOMPARE(select->ItemTable, QString("SoilParameter"));
        QCOMPARE(select->ItemKind, QString("Material"));
        // The dialog's condition is limited to the active tab's code, which is why Clay is left
        // out of its list.
        QCOMPARE(select->ItemCondition, QString(" Where Parameter = 'SS'"));
        // Clay already has a specific storage; Gravel has only a conductivity.
        QCOMPARE(select->cboChemical->findText("Clay"), -1);
        QVERIFY(select->cboChemical->findText("Gravel") >= 0);
    });
    click(window_, "btnNew");
    QCOMPARE(window_->EditMode(), QString("New"));
    QCOMPARE(search()->text(), QString("Gravel"));
    // Typed in the locale's form so that 0.002 is read as that number.
    QTest::keyClicks(child<QLineEdit>(window_, "DBEValue"), QLocale().toString(0.002));
    child<QComboBox>(window_, "DBCUnit")->setCurrentText("1/ft");
    f_->pickReferences({"Freeze"});
    click(window_, "btnReference");
    click(window_, "btnApply");
    QCOMPARE(f_->notices(), QStringList());
    QCOMPARE(f_->count("SELECT COUNT(*) FROM SoilParameter WHERE MaterialId = 2 AND Parameter = 'SS' "
                       "AND Unit = '1/ft' AND ReferenceID = ?",
                       {reference_}),
             1);
    // Once saved, Gravel joins the SS list and stays selected.
    QCOMPARE(listed(), (QStringList{"Clay", "Gravel"}));
    QCOMPARE(window_->itemDataset()->value("Material").toString(), QString("Gravel"));
}

void TestSoilParameter::unitRequiredOnlyWhereTabHasUnits_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("warnings");
    // HC and SS require a unit before saving; PO does not and saves with a NULL unit.
    QTest::newRow("conductivity") << int(HC) << QStringList{"Please complete unit information first"};
    QTest::newRow("porosity") << int(PO) << QStringList();
    QTest::newRow("storage") << int(SS) << QStringList{"Please complete unit information first"};
}

void TestSoilParameter::unitRequiredOnlyWhereTabHasUnits()
{
    QFETCH(int, tab);
    QFETCH(QStringList, warnings);
    // The seed row gives the tab one listed material. It uses m/s on SS as well, because only its
    // presence matters here.
    addSoil(1, TfrmSoilParameter::codeOfTab(tab), 0.5, tab == PO ? QString() : "m/s");
    open();
    setTab(tab);
    startRow(QLocale().toString(0.25));
    f_->pickReferences({"Freeze"});
    click(window_, "btnReference");
    click(window_, "btnApply");
    QCOMPARE(f_->prompter.texts(Kind::Warning), warnings);
    // A warning keeps the row in edit mode; without one the row is saved and editing ends.
    QCOMPARE(window_->valueDataset()->isEditing(), !warnings.isEmpty());
    if (warnings.isEmpty())
        QCOMPARE(f_->count("SELECT COUNT(*) FROM SoilParameter WHERE Parameter = 'PO' AND Unit IS NULL"), 2);
}

void TestSoilParameter::tabChangeDuringEditAsksFirst()
{
    addSoil(1, "HC", 1e-4, "m/s");
    addSoil(1, "PO", 0.4);
    open();
    startRow(QLocale().toString(0.001));
    auto* tabs = child<QTabWidget>(window_, "pagParameter");

    // The false answer refuses the cancel prompt, so the tab stays on HC and the pending row is
    // kept.
    f_->prompter.confirmAnswers.enqueue(false);
    tabs->setCurrentIndex(PO);
    QCOMPARE(f_->prompter.texts(Kind::Confirm),
             QStringList{"Are you sure you want to cancel the operation?"});
    QCOMPARE(tabs->currentIndex(), int(HC));
    QVERIFY(window_->valueDataset()->isEditing());

    // Accepting cancels the new row and lets the switch happen. The count of 2 shows that the
    // 0.001 row was never stored.
    f_->prompter.confirmAnswers.enqueue(true);
    tabs->setCurrentIndex(PO);
    QCOMPARE(tabs->currentIndex(), int(PO));
    QVERIFY(!window_->valueDataset()->isEditing());
    QCOMPARE(values(), QVariantList{0.4});
    QCOMPARE(f_->count("SELECT COUNT(*) FROM SoilParameter"), 2);
}

void TestSoilParameter::smallMeansKeepTheirDigits_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("shown");
    // Clay-like conductivities would read 0.00000 in fixed notation.
    QTest::newRow("clay conductivity") << 4e-13 << 2e-8 << " 1.0000E-8";
    QTest::newRow("sand conductivity") << 1e-4 << 3e-4 << " 2.0000E-4";
    // The mean of 0.01 and 0.03 is 0.02, large enough for fixed notation with 5 decimals.
    QTest::newRow("gravel conductivity") << 1e-2 << 3e-2 << "   0.02000";
}

void TestSoilParameter::smallMeansKeepTheirDigits()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(QString, shown);
    const QLocale previous;
    // The C locale makes the decimal point '.', as in the expected texts. The scope guard restores
    // the previous locale even when a QCOMPARE returns early.
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    addSoil(1, "HC", first, "m/s");
    addSoil(1, "HC", second, "m/s");
    open();
    QCOMPARE(child<QLineEdit>(window_, "edtAverage")->text(), shown);
}

// Rows in m/d and m/s are averaged together, and the conversion box offers the everyday units,
// while the published pair keeps its factor (1 m/s is 3.28 ft/s).
void TestSoilParameter::everydayConductivityUnitsConvertAndAverage()
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    // 86.4 m/d divided by 86400 s/d is 0.001 m/s.
    addSoil(1, "HC", 86.4, "m/d"); // 0.001 m/s
    addSoil(1, "HC", 3e-3, "m/s");
    open();
    const QStringList units{"m/s", "ft/s", "U.S.gal/day/ft2", "m/d", "cm/s", "cm/d", "ft/d"};
    // The unit box of the row, the conversion target and the average unit all list the same seven
    // units in the same order.
    for (const char* name : {"DBCUnit", "cboConversion", "cboUnitConversion"}) {
        auto* combo = child<QComboBox>(window_, name);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, units);
    }

    auto* average = child<QLineEdit>(window_, "edtAverage");
    auto* averageUnit = child<QComboBox>(window_, "cboUnitConversion");
    QCOMPARE(averageUnit->currentText(), QString("m/s"));
    // The mean of 0.001 and 0.003 m/s is 0.002.
    QCOMPARE(average->text(), QString("   0.00200"));
    averageUnit->setCurrentText("m/d");
    // 0.002 m/s × 86400 s/d gives 172.8 m/d.
    QCOMPARE(average->text(), QString(" 172.80000"));
    averageUnit->setCurrentText("cm/s");
    QCOMPARE(average->text(), QString("   0.20000"));
    child<QComboBox>(window_, "cboAverage")->setCurrentText("Geometric");
    // In cm/s the values are 0.1 and 0.3, so the geometric mean is sqrt(0.03), about 0.17321.
    QCOMPARE(average->text(), formatFixed(std::sqrt(0.1 * 0.3), 10, 5));

    // The first row, 86.4 m/d, in the conversion box.
    QCOMPARE(window_->valueDataset()->value("Unit").toString(), QString("m/d"));
    auto* target = child<QComboBox>(window_, "cboConversion");
    auto* converted = child<QLineEdit>(window_, "edtConversion");
    target->setCurrentText("m/s");
    // 86.4 m/d is 0.001 m/s, shown with general formatting and no padding.
    QCOMPARE(converted->text(), QString("0.001"));
    target->setCurrentText("ft/d");
    // Going to ft uses 0.3048 m per ft, so 86.4 m/d is about 283.46 ft/d.
    QCOMPARE(converted->text(), formatGeneral(86.4 / 0.3048));
    target->setCurrentText("ft/s");
    QCOMPARE(converted->text(), formatGeneral(0.001 / 0.3048));
    window_->valueDataset()->next();
    QCOMPARE(window_->valueDataset()->value("Unit").toString(), QString("m/s"));
    // Moving to the second row converts its own value: 3e-3 m/s × 3.28 gives 0.00984 ft/s.
    QCOMPARE(converted->text(), formatGeneral(3e-3 * 3.28));
}

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestSoilParameter)
#include "tst_soilparameter.moc"
