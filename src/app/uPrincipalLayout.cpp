// Which parameter windows were open, and where: recorded at program close, reopened at start.
#include "uPrincipal.h"

#include "Error.h"
#include "data/ParameterTables.h"
#include "widgets/BusyCursor.h"
#include "windows/WindowKinds.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace strativa {

namespace {

// The component name of a child window: its own objectName, or that of the widget it frames.
QString componentNameOf(const QMdiSubWindow* sub)
{
    if (!sub->objectName().isEmpty())
        return sub->objectName();
    return sub->widget() ? sub->widget()->objectName() : QString();
}

} // namespace

void TfrmPrincipal::reopenWindows()
{
    if (!layout_.exists())
        return;
    BusyCursor busy;
    // In the order of the kinds, so the last one opened ends up in front.
    for (ParameterKind kind : parameterKinds()) {
        // Each opening reports its own failure, so one window that cannot open does not stop the rest.
        if (layout_.readKey(parameterTable(kind).layoutSection, QStringLiteral("ABRE"),
                            QStringLiteral("N")) == QLatin1String("S"))
            openParameterWindow(kind);
    }
}

void TfrmPrincipal::recordOpenWindows()
{
    // The program must still close when the file cannot be written; the user is told once.
    try {
        // Every window with a place in the file: the parameter windows, then the catalogue windows.
        struct Placed {
            QString section;
            QString name;
            int designWidth;
            bool recordsOpen;
        };
        QList<Placed> windows;
        for (ParameterKind kind : parameterKinds()) {
            const ParameterTable& table = parameterTable(kind);
            windows.append({table.layoutSection, table.objectName, table.designWidth, true});
        }
        for (const CatalogueWindow& window : kCatalogueWindows)
            windows.append({window.sectionName(), window.name(), window.designWidth, window.recordsOpen});

        for (const Placed& window : windows) {
            if (window.recordsOpen)
                layout_.writeKey(window.section, QStringLiteral("ABRE"), QStringLiteral("N"));
        }
        for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
            if (sub->isHidden() && sub->testAttribute(Qt::WA_WState_ExplicitShowHide))
                continue; // closed, waiting to be freed
            const QString name = componentNameOf(sub);
            for (const Placed& window : windows) {
                if (name.compare(window.name, Qt::CaseInsensitive) != 0)
                    continue;
                const QString& section = window.section;
                if (window.recordsOpen)
                    layout_.writeKey(section, QStringLiteral("ABRE"), QStringLiteral("S"));
                const QRect frame = sub->geometry();
                layout_.SaveWindowLayout(section, QString::number(frame.top()),
                                         QString::number(window.designWidth), QString::number(frame.width()),
                                         QString::number(frame.left()));
            }
        }
    } catch (const Error& e) {
        showError(e.message());
    }
}

} // namespace strativa
