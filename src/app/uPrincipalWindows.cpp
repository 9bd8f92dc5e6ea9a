// The commands that open the child and catalogue windows (toolbar buttons and View menu).
// A factory set with setWindowFactory() for a component name takes the place of the window class.
#include "uPrincipal.h"

#include "app/ReferenceCommands.h"
#include "data/ParameterTables.h"
#include "widgets/BusyCursor.h"

#include "windows/catalogues/uEditor.h"
#include "windows/catalogues/uReference.h"
#include "windows/parameters/uAdsorption.h"
#include "windows/parameters/uDispersivity.h"
#include "windows/parameters/uDrinkingWaterStandard.h"
#include "windows/parameters/uEPAPriorityPollutants.h"
#include "windows/parameters/uHalfLife.h"
#include "windows/parameters/uSoilParameter.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace strativa {

// A kind that has no case here opens nothing.
void TfrmPrincipal::openParameterWindow(ParameterKind kind)
{
    // The window's objectName (its component name) comes from the kind's descriptor.
    const QString& name = parameterTable(kind).objectName;
    switch (kind) {
    case ParameterKind::SoilProperties:
        // openChild wraps construction with the shared context in a factory. openChildWith then
        // either brings a window with this name to the front or builds one.
        return openChild<TfrmSoilParameter>(name);
    case ParameterKind::Adsorption:
        return openChild<TfrmAdsorption>(name);
    case ParameterKind::Dispersivity:
        return openChild<TfrmDispersivity>(name);
    case ParameterKind::HalfLife:
        return openChild<TfrmHalfLife>(name);
    case ParameterKind::DrinkingWater:
        return openChild<TfrmDrinkingWaterStandard>(name);
    case ParameterKind::ChemicalProperties:
        return openChild<TfrmEPAPriorityPollutants>(name);
    }
}

// Each toolbar slot only names its kind; the window class is chosen in openParameterWindow.
void TfrmPrincipal::showSoilParameter()
{
    openParameterWindow(ParameterKind::SoilProperties);
}

void TfrmPrincipal::showAdsorption()
{
    openParameterWindow(ParameterKind::Adsorption);
}

void TfrmPrincipal::showDispersivity()
{
    openParameterWindow(ParameterKind::Dispersivity);
}

void TfrmPrincipal::showHalfLife()
{
    openParameterWindow(ParameterKind::HalfLife);
}

void TfrmPrincipal::showDrinkingWater()
{
    openParameterWindow(ParameterKind::DrinkingWater);
}

void TfrmPrincipal::showChemicalProperties()
{
    openParameterWindow(ParameterKind::ChemicalProperties);
}

void TfrmPrincipal::showMaterialEditor()
{
    openEditor(QStringLiteral("Material"));
}

void TfrmPrincipal::showChemicalEditor()
{
    openEditor(QStringLiteral("Chemical"));
}

// The editor is modal: the prepare step sets EditorKind and connects the signal before it is
// shown.
void TfrmPrincipal::openEditor(const QString& catalogue)
{
    openModal<TfrmEditor>([&](TfrmEditor& editor) {
        editor.EditorKind = catalogue;
        // A close that the user takes back still leaves changed names to show.
        connect(&editor, &TfrmEditor::itemListsOutdated, this, &TfrmPrincipal::reloadParameterLists);
    });
    // Runs once more after the dialog is gone, so the lists are read again even when no signal
    // came.
    reloadParameterLists();
}

void TfrmPrincipal::showReference()
{
    // The export callback holds the dialog by reference, so it may only run while the modal dialog
    // exists, which ends when runModalWindow frees it.
    openModal<TfrmReference>([this](TfrmReference& window) {
        window.exportReferences = [this, &window](const QList<int>& ids) {
            exportReferenceIds(context_, &window, ids);
        };
    });
}

// Only children whose widget is a TfrmParameterBase are asked; the other child windows are
// skipped.
void TfrmPrincipal::reloadParameterLists()
{
    for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
        if (auto* window = qobject_cast<TfrmParameterBase*>(sub->widget()))
            window->reloadItemList();
    }
}

// One hourglass covers the refresh of every open parameter window, not one per window.
void TfrmPrincipal::refreshWindows()
{
    BusyCursor busy;
    for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
        if (auto* window = qobject_cast<TfrmParameterBase*>(sub->widget()))
            window->refreshKeepingRow();
    }
}

} // namespace strativa
