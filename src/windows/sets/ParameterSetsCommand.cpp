/*
 * Connects parameter windows to parameter sets. It installs the command that opens or raises the
 * single Parameter Sets window of an MDI area. It also turns an average box's selection into a
 * selection input of a chosen set. The sets window is found by scanning the area's sub-windows,
 * and the area by walking up from the calling widget, so a new input shows in the window that
 * shares the caller's area. Database steps run through runParameterSetStep, which reports refused
 * input as a warning.
 */
#include "ParameterSetsCommand.h"

#include "ParameterSetDialogs.h"
#include "uParameterSets.h"

#include "calc/NumberText.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ParameterSetCheck.h"
#include "data/ParameterSets.h"
#include "data/QueryHelpers.h"
#include "widgets/AppContext.h"
#include "widgets/BusyCursor.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"
#include "widgets/ToolBarButton.h"
#include "widgets/WidgetFit.h"
#include "windows/parameters/ValueSelection.h"

#include <QAction>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSqlQuery>
#include <QToolBar>

namespace strativa {

namespace {

TfrmParameterSets* openWindowIn(QMdiArea* area)
{
    // Without an area there is no window to find.
    if (!area)
        return nullptr;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        // The first sub-window holding a Parameter Sets window is taken; openParameterSetsWindow
        // adds no second window while one is found here.
        if (auto* window = qobject_cast<TfrmParameterSets*>(sub->widget()))
            return window;
    }
    return nullptr;
}

QMdiArea* areaOf(QWidget* widget)
{
    // Walks from the widget up through its parents. A widget outside any MDI area yields null, and
    // then no window is refreshed.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QMdiArea*>(w))
            return area;
    }
    return nullptr;
}

// The rows, field, unit and mean an average box shows, as a selection of a parameter set.
SelectionDefinition definitionOf(Database& db, const ValueSelection& selection)
{
    const ParameterTable& table = selection.table();
    SelectionDefinition d;
    d.table = table.table;
    d.field = selection.field() ? selection.field()->label : QString();
    d.key.itemId = selection.itemId();
    d.itemName = selection.itemName();
    d.key.parameterCode = selection.propertyCode();
    // A second item is recorded only under four conditions: the table has a second id column and a
    // second item kind, and the window has a current row that holds that column. Otherwise the
    // second id and name keep their defaults.
    if (!table.secondItemIdColumn.isEmpty() && table.itemKinds.size() > 1) {
        const Dataset& rows = selection.rows();
        if (rows.isOpen() && rows.currentRow() >= 0 && rows.hasColumn(table.secondItemIdColumn)) {
            d.key.secondItemId = rows.value(table.secondItemIdColumn).toInt();
            d.secondItemName = catalogueNameOf(db, table.itemKinds.at(1), d.key.secondItemId);
        }
    }
    d.unit = selection.unit();
    // The rows the window lists: those of its filter.
    d.filters = jsonOfValueFilter(selection.filter());
    // Geometric and logarithmic means keep their own statistic; any other method is stored as
    // arithmetic.
    d.statistic = selection.method() == ValueSelection::Geometric     ? SelectionStatistic::Geometric
                  : selection.method() == ValueSelection::Logarithmic ? SelectionStatistic::Logarithmic
                                                                      : SelectionStatistic::Arithmetic;
    return d;
}

} // namespace

TfrmParameterSets* openParameterSetsWindow(QMdiArea* area, AppContext& context)
{
    if (TfrmParameterSets* open = openWindowIn(area)) {
        // An open window is first reloaded, so it lists sets added since it was last drawn. It is
        // then shown, through its sub-window when it has one, and activated.
        open->reload();
        auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        (sub ? static_cast<QWidget*>(sub) : open)->show();
        if (sub)
            area->setActiveSubWindow(sub);
        return open;
    }
    // Building the window loads all sets, hence the busy cursor.
    BusyCursor busy;
    auto* window = new TfrmParameterSets(context);
    QMdiSubWindow* sub = area->addSubWindow(window);
    // The sub-window is deleted on close, so the next command creates a fresh window.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(window->size());
    window->show();
    keepInsideArea(sub);
    area->setActiveSubWindow(sub);
    return window;
}

void installParameterSetsCommand(QMdiArea* area, QToolBar* toolBar, QMenu* viewMenu, AppContext& context)
{
    auto* action = new QAction(QStringLiteral("Parameter Sets"), area);
    action->setObjectName(QStringLiteral("mnuParameterSets"));
    action->setToolTip(QStringLiteral("Parameter Sets"));
    QObject::connect(action, &QAction::triggered, area,
                     [area, &context] { openParameterSetsWindow(area, context); });
    viewMenu->addAction(action);

    addTextButton(toolBar, QStringLiteral("btnParameterSets"), action);
}

void addSelectionToParameterSet(AppContext& context, const ValueSelection& selection, QWidget* parent)
{
    // Without a mean or a field there is nothing to add, so no dialog opens.
    if (!selection.mean() || !selection.field()) {
        context.prompter.inform(parent, QStringLiteral("There is no figure to add."));
        return;
    }
    runParameterSetStep(context.prompter, parent, [&] {
        const SelectionDefinition definition = definitionOf(context.database, selection);
        QStringList names;
        for (const ParameterSet& set : parameterSets(context.database))
            names << set.name;
        // The item text of the suggested label: a second item "Sand" and an item "Clay" give "Sand
        // on Clay".
        const QString item = definition.secondItemName.isEmpty()
                                 ? definition.itemName
                                 : definition.secondItemName + QStringLiteral(" on ") + definition.itemName;
        // The figure shown is the mean formatted in the user's locale, followed by the unit when
        // there is one.
        QString figure = formatGeneral(*selection.mean(), QLocale());
        if (!selection.unit().isEmpty())
            figure += QLatin1Char(' ') + selection.unit();
        // The suggested label is the quantity followed by the item text.
        AddToSetDialog dialog(names, QStringLiteral("%1 %2").arg(selection.quantity(), item), figure, parent);
        if (context.prompter.runModal(&dialog) != QDialog::Accepted)
            return;
        const QString name = dialog.setName();
        int setId = 0;
        // An existing set of that name receives the input; otherwise a set of the typed name is
        // created first.
        if (const std::optional<ParameterSet> set = findParameterSet(context.database, name))
            setId = set->id;
        else
            setId = createParameterSet(context.database, name);
        addSelectionInput(context.database, setId, dialog.label(), definition, dialog.note());
        // Only a window in the parent's area is refreshed, and the set just used becomes current
        // in it.
        if (TfrmParameterSets* window = openWindowIn(areaOf(parent))) {
            window->reload();
            window->chooseSet(name);
        }
    });
}

void runParameterSetStep(Prompter& prompter, QWidget* parent, const std::function<void()>& step)
{
    // InputRefused is caught inside the guard, so it becomes a warning. Any other exception leaves
    // the step and is handled by guarded.
    guarded(prompter, parent, [&] {
        try {
            step();
        } catch (const InputRefused& e) {
            prompter.warn(parent, e.message());
        }
    });
}

} // namespace strativa
