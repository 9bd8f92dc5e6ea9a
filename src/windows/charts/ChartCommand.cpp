/*
 * Adds the Chart command to the View menu and the toolbar of the multi-document area. It opens a
 * chart for the parameter window that the active child window is, or belongs to, and is enabled
 * only while there is one.
 */
#include "ChartCommand.h"

#include "uChart.h"
#include "widgets/ToolBarButton.h"
#include "windows/parameters/uParameterBase.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

namespace strativa {

namespace {

// A chart window stands for its parameter window, so the command also works from an open chart;
// other windows, or none, give null.
TfrmParameterBase* parameterWindowOf(QMdiSubWindow* sub)
{
    if (!sub)
        return nullptr;
    if (auto* window = qobject_cast<TfrmParameterBase*>(sub->widget()))
        return window;
    if (auto* chart = qobject_cast<TfrmChart*>(sub->widget()))
        return parameterWindowOfChart(chart);
    return nullptr;
}

} // namespace

void installChartCommand(QMdiArea* area, QToolBar* toolBar, QMenu* viewMenu, AppContext& context)
{
    auto* action = new QAction(QStringLiteral("Chart"), area);
    action->setObjectName(QStringLiteral("mnuChart"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    action->setToolTip(QStringLiteral("Chart of the values of the active window (Ctrl+G)"));
    action->setEnabled(false);
    // context is captured by reference and must outlive the area.
    QObject::connect(action, &QAction::triggered, area, [area, &context] {
        if (TfrmParameterBase* window = parameterWindowOf(area->activeSubWindow()))
            openChartWindow(context, window);
    });
    // The signal also comes with null when no child window is active, which disables the action.
    QObject::connect(area, &QMdiArea::subWindowActivated, action,
                     [action](QMdiSubWindow* sub) { action->setEnabled(parameterWindowOf(sub) != nullptr); });

    viewMenu->addSeparator();
    viewMenu->addAction(action);

    toolBar->addSeparator();
    addTextButton(toolBar, QStringLiteral("btnChart"), action);
}

} // namespace strativa
