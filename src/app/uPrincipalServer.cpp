// File > "Open Server Database...": switching to a database on a PostgreSQL server.
#include "uPrincipal.h"

#include "BusyCursor.h"
#include "Prompter.h"
#include "ServerDatabaseDialog.h"
#include "data/Error.h"
#include "settings/AppPaths.h"
#include "settings/PathFile.h"
#include "windows/parameters/uParameterBase.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace strativa {

void TfrmPrincipal::openServerDatabase()
{
    ServerDatabaseDialog dialog(context_.prompter, this);
    if (DAODatabaseEB.isServer())
        dialog.setLocation(DAODatabaseEB.path());
    if (context_.prompter.runModal(&dialog) != QDialog::Accepted)
        return;
    try {
        DAODatabaseEB.close();
        DAODatabaseEB.setPath(dialog.location());
        openAskingPassword(DAODatabaseEB, context_.prompter, this);
        BusyCursor busy;
        // The stored location never carries a password.
        writePathFile(databasePathFile(), DAODatabaseEB.path());
        CloseAllChildren();
    } catch (const std::exception& e) {
        DAODatabaseEB.close();
        const auto* error = dynamic_cast<const Error*>(&e);
        showError(QStringLiteral("It Was not possible open the Database. Make sure the Database selected has a "
                                 "valid structure.") +
                  (error ? QStringLiteral("\n\n") + error->message() : QString()));
    }
    RefreshConnectionState();
}

void TfrmPrincipal::refreshWindows()
{
    BusyCursor busy;
    for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
        if (auto* window = qobject_cast<TfrmParameterBase*>(sub->widget()))
            window->refreshKeepingRow();
    }
}

} // namespace strativa
