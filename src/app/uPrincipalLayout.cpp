// Which parameter windows were open, and where: recorded at program close, reopened at start.
#include "uPrincipal.h"

#include "BusyCursor.h"
#include "WindowKinds.h"
#include "data/Error.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace strativa {

namespace {

QString text(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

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
    // In this order, so the last one opened ends up in front.
    static const std::pair<const char*, void (TfrmPrincipal::*)()> reopen[] = {
        {"SOIL_PARAMETER", &TfrmPrincipal::showSoilParameter},
        {"ADSORPTION", &TfrmPrincipal::showAdsorption},
        {"DISPERSIVITY", &TfrmPrincipal::showDispersivity},
        {"HALF_LIFE", &TfrmPrincipal::showHalfLife},
        {"DRINKING_WATER", &TfrmPrincipal::showDrinkingWater},
        {"EPA", &TfrmPrincipal::showChemicalProperties},
    };
    BusyCursor busy;
    for (const auto& [section, open] : reopen) {
        // Each slot reports its own failure, so one window that cannot open does not stop the rest.
        if (layout_.readKey(QString::fromLatin1(section), QStringLiteral("ABRE"), QStringLiteral("N")) ==
            QLatin1String("S"))
            (this->*open)();
    }
}

void TfrmPrincipal::recordOpenWindows()
{
    // The program must still close when the file cannot be written; the user is told once.
    try {
        for (const WindowKind& kind : kWindowKinds) {
            if (kind.recordsOpen)
                layout_.writeKey(text(kind.section), QStringLiteral("ABRE"), QStringLiteral("N"));
        }
        for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
            if (sub->isHidden() && sub->testAttribute(Qt::WA_WState_ExplicitShowHide))
                continue; // closed, waiting to be freed
            const QString name = componentNameOf(sub);
            for (const WindowKind& kind : kWindowKinds) {
                if (name.compare(text(kind.componentName), Qt::CaseInsensitive) != 0)
                    continue;
                const QString section = text(kind.section);
                if (kind.recordsOpen)
                    layout_.writeKey(section, QStringLiteral("ABRE"), QStringLiteral("S"));
                const QRect frame = sub->geometry();
                layout_.SaveWindowLayout(section, QString::number(frame.top()), QString::number(kind.designWidth),
                                         QString::number(frame.width()), QString::number(frame.left()));
            }
        }
    } catch (const Error& e) {
        showError(e.message());
    }
}

} // namespace strativa
