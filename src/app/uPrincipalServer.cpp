// File > "Open Server Database...": switching to a database on a PostgreSQL server.
#include "uPrincipal.h"

#include "Error.h"
#include "ServerDatabaseDialog.h"
#include "settings/AppPaths.h"
#include "settings/PathFile.h"
#include "widgets/BusyCursor.h"
#include "widgets/Prompter.h"
#include "windows/parameters/uParameterBase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDriver>
#include <QTimer>

namespace strativa {

// The dialog starts from the current location only when the open database is already on a server.
// Cancelling changes nothing.
void TfrmPrincipal::openServerDatabase()
{
    ServerDatabaseDialog dialog(context_.prompter, this);
    if (DAODatabaseEB.isServer())
        dialog.setLocation(DAODatabaseEB.path());
    if (context_.prompter.runModal(&dialog) != QDialog::Accepted)
        return;
    try {
        // The old connection is closed before the new location is set. An empty password leaves
        // the one already held by the database unchanged.
        DAODatabaseEB.close();
        if (!dialog.password().isEmpty())
            DAODatabaseEB.setPassword(dialog.password());
        DAODatabaseEB.setPath(dialog.location());
        openAskingPassword(DAODatabaseEB, context_.prompter, this);
        BusyCursor busy;
        // The stored location never carries a password.
        writePathFile(databasePathFile(), DAODatabaseEB.path());
        // The children are asked to close only after the new database opened and its path was
        // written.
        CloseAllChildren();
    } catch (const std::exception& e) {
        DAODatabaseEB.close();
        const auto* error = dynamic_cast<const Error*>(&e);
        showError(
            QStringLiteral("It Was not possible open the Database. Make sure the Database selected has a "
                           "valid structure.") +
            (error ? QStringLiteral("\n\n") + error->message() : QString()));
    }
    // Runs after success and failure alike, so the toolbar and caption show whether a connection
    // is left.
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

// Works only while connected to a server. When the channel is already subscribed, or subscribing
// fails, it returns before connecting the handler, so a second call does not connect it twice.
void TfrmPrincipal::watchServerChanges()
{
    if (!DAODatabaseEB.isConnected() || !DAODatabaseEB.isServer())
        return;
    QSqlDriver* driver = DAODatabaseEB.connection().driver();
    const QString channel = QStringLiteral("strativa_changed");
    if (driver->subscribedToNotifications().contains(channel) || !driver->subscribeToNotification(channel))
        return;
    // A burst of commits (an import, a copy) gives one refresh.
    auto* timer = findChild<QTimer*>(QStringLiteral("serverChangeTimer"));
    // The one timer is kept as a named child, so a later subscription reuses it. Each outside
    // notification restarts it, so the refresh runs 200 ms after the last one of a burst.
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("serverChangeTimer"));
        timer->setSingleShot(true);
        timer->setInterval(200);
        connect(timer, &QTimer::timeout, this, [this] {
            // The database may have been closed between the notification and the timeout.
            if (DAODatabaseEB.isConnected())
                refreshWindows();
        });
    }
    // Our own commits are already shown by the window that made them.
    connect(driver, &QSqlDriver::notification, timer,
            [timer](const QString&, QSqlDriver::NotificationSource source, const QVariant&) {
                if (source != QSqlDriver::SelfSource)
                    timer->start();
            });
}

} // namespace strativa
