// The commands that open the child and catalogue windows (toolbar buttons and View menu).
// Each opens its window with one line. Until a window exists its command only opens a window
// made by a factory set with setWindowFactory(); the line marked TODO(window) replaces that call.
#include "uPrincipal.h"

#include "windows/parameters/uSoilParameter.h"
#include "windows/parameters/uAdsorption.h"
#include "windows/parameters/uDispersivity.h"
#include "windows/parameters/uHalfLife.h"
#include "windows/parameters/uDrinkingWaterStandard.h"
#include "windows/parameters/uEPAPriorityPollutants.h"
#include "windows/catalogues/uEditor.h"
#include "windows/catalogues/uReference.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace strativa {

void TfrmPrincipal::showSoilParameter()
{
    openChild<TfrmSoilParameter>(QStringLiteral("frmSoilParameter"));
}

void TfrmPrincipal::showAdsorption()
{
    openChild<TfrmAdsorption>(QStringLiteral("frmAdsorption"));
}

void TfrmPrincipal::showDispersivity()
{
    openChild<TfrmDispersivity>(QStringLiteral("frmDispersivity"));
}

void TfrmPrincipal::showHalfLife()
{
    openChild<TfrmHalfLife>(QStringLiteral("frmHalfLife"));
}

void TfrmPrincipal::showDrinkingWater()
{
    openChild<TfrmDrinkingWaterStandard>(QStringLiteral("frmDrinkingWaterStandard"));
}

void TfrmPrincipal::showChemicalProperties()
{
    openChild<TfrmEPAPriorityPollutants>(QStringLiteral("frmEPAPriorityPollutants"));
}

void TfrmPrincipal::showMaterialEditor()
{
    openEditor(QStringLiteral("Material"));
}

void TfrmPrincipal::showChemicalEditor()
{
    openEditor(QStringLiteral("Chemical"));
}

void TfrmPrincipal::openEditor(const QString& catalogue)
{
    openModal<TfrmEditor>([&](TfrmEditor& editor) {
        editor.EditorKind = catalogue;
        // A close that the user takes back still leaves changed names to show.
        connect(&editor, &TfrmEditor::itemListsOutdated, this, &TfrmPrincipal::reloadParameterLists);
    });
    reloadParameterLists();
}

void TfrmPrincipal::showReference()
{
    openModal<TfrmReference>([](TfrmReference&) {});
}

void TfrmPrincipal::reloadParameterLists()
{
    for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
        if (auto* window = qobject_cast<TfrmParameterBase*>(sub->widget()))
            window->reloadItemList();
    }
}

} // namespace strativa
