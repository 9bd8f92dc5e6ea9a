// The session's start, opening by location, the recent list and what every command ends with.
#include "DatabaseSession.h"

#include "Error.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/WriteTransaction.h"
#include "settings/LayoutStore.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QTimer>

namespace strativa {

namespace {

const QString kRecentSection = QStringLiteral("RECENT");
constexpr int kRecentCount = 5;

QString recentKey(int number)
{
    return QStringLiteral("FILE%1").arg(number);
}

// Two locations name the same database: file paths compare as absolute paths.
bool sameLocation(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (isServerLocation(a) || isServerLocation(b))
        return false;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

DatabaseSession::DatabaseSession(Database& database, Prompter& prompter, LayoutStore& recentStore,
                                 QWidget* window)
    : database_(database), prompter_(prompter), recentStore_(recentStore), window_(window)
{}

bool DatabaseSession::start(const QString& location)
{
    recentReady_ = false;
    const bool given = !location.isEmpty() && openLocation(location);
    const bool connected = given || reconnect();
    if (connected) {
        recordedPath_ = database_.path();
        // A database named on the command line was chosen as one chosen in Open Database is; the
        // one used last joins the list once another is opened or at the close.
        if (given)
            rememberDatabase(recordedPath_);
    }
    recentReady_ = true;
    return connected;
}

bool DatabaseSession::openLocation(const QString& location)
{
    // A server location is no file name: made absolute it would name a file that is not there.
    if (isServerLocation(location))
        return openServer(location, {});
    return openFile(location);
}

void DatabaseSession::openRecentDatabase(const QString& location)
{
    openLocation(location);
}

void DatabaseSession::finish()
{
    const bool connected = database_.isConnected();
    if (connected && recentReady_ && database_.path() != recordedPath_) {
        rememberDatabase(recordedPath_);
        rememberDatabase(database_.path());
        recordedPath_ = database_.path();
    }
    emit stateChanged();
    // A file of a newer version opened read-only, or an older one upgraded: said once.
    const QString notice = database_.takeOpenNotice();
    if (connected && !notice.isEmpty()) {
        if (database_.isReadOnly())
            prompter_.warn(window_, notice, QStringLiteral("Strativa"));
        else
            prompter_.inform(window_, notice, QStringLiteral("Strativa"));
    }
    watchServerChanges();
}

void DatabaseSession::runCommand(const std::function<void()>& command)
{
    guarded(command, [this](const QString& message) { reportError(message); });
}

void DatabaseSession::reportError(const QString& message)
{
    prompter_.error(window_, namingDatabaseFile(database_.path(), message), QStringLiteral("Strativa"));
}

QStringList DatabaseSession::recentDatabases() const
{
    QStringList paths;
    for (int i = 1; i <= kRecentCount; ++i) {
        const QString path = recentStore_.readKey(kRecentSection, recentKey(i));
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

void DatabaseSession::rememberOpenDatabase()
{
    if (database_.isConnected())
        rememberDatabase(database_.path());
}

void DatabaseSession::rememberDatabase(const QString& location)
{
    if (location.isEmpty())
        return;
    QStringList paths = recentDatabases();
    paths.removeIf([&](const QString& p) { return sameLocation(p, location); });
    paths.prepend(location);
    if (paths == recentDatabases())
        return;
    try {
        for (int i = 1; i <= kRecentCount; ++i)
            recentStore_.writeKey(kRecentSection, recentKey(i), paths.value(i - 1));
    } catch (const std::exception&) {
        // The list is a convenience: a settings file that cannot be written costs nothing else.
    }
    emit recentChanged();
}

void DatabaseSession::watchServerChanges()
{
    if (!database_.isConnected() || !database_.isServer())
        return;
    QSqlDriver* driver = database_.connection().driver();
    const QString channel = QStringLiteral("strativa_changed");
    if (driver->subscribedToNotifications().contains(channel) || !driver->subscribeToNotification(channel))
        return;
    // A burst of commits (an import, a copy) gives one signal.
    auto* timer = findChild<QTimer*>(QStringLiteral("serverChangeTimer"));
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("serverChangeTimer"));
        timer->setSingleShot(true);
        timer->setInterval(200);
        connect(timer, &QTimer::timeout, this, [this] {
            if (database_.isConnected())
                emit changedElsewhere();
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
