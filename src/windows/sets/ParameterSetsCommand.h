#pragma once

#include <functional>

class QMdiArea;
class QMenu;
class QToolBar;
class QWidget;

namespace strativa {

struct AppContext;
class Prompter;
class TfrmParameterSets;
class ValueSelection;

// View > "Parameter Sets" (mnuParameterSets) and its toolbar button (btnParameterSets): opens the
// one Parameter Sets window of the area, or brings it to the front.
void installParameterSetsCommand(QMdiArea* area, QToolBar* toolBar, QMenu* viewMenu, AppContext& context);
TfrmParameterSets* openParameterSetsWindow(QMdiArea* area, AppContext& context);

// "Add to Parameter Set..." of an average box: the figure shown, with the window's rows, unit and
// mean, into a set picked (or named anew) in a dialog. Refusals and failures are shown in message
// boxes; an open Parameter Sets window shows the new input.
void addSelectionToParameterSet(AppContext& context, const ValueSelection& selection, QWidget* parent);

// Runs one step of a parameter-set command: input the sets refuse (InputRefused) is a warning,
// any other failure an error, both shown over parent.
void runParameterSetStep(Prompter& prompter, QWidget* parent, const std::function<void()>& step);

} // namespace strativa
