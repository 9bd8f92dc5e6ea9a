#pragma once

class QMdiArea;
class QMenu;
class QToolBar;

namespace strativa {

struct AppContext;

// The "Chart" command of the parameter windows: a toolbar button (btnChart) and View > "Chart"
// (mnuChart, Ctrl+G), enabled while a parameter window (or its chart) is the active child window.
void installChartCommand(QMdiArea* area, QToolBar* toolBar, QMenu* viewMenu, AppContext& context);

} // namespace strativa
