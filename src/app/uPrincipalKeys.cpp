// The keyboard of the main window (menu mnemonics, shortcuts of the file and help commands, F10)
// and File > Recent Databases.
#include "uPrincipal.h"

#include "settings/PathFile.h"
#include "widgets/BusyCursor.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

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
    if (a.contains(QLatin1String("://")) || b.contains(QLatin1String("://")))
        return false;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

void TfrmPrincipal::installKeys()
{
    // Alt and the underlined letter open a menu.
    const QList<QPair<const char*, const char*>> mnemonics{
        {"mnuFile", "&File"}, {"mnuEdit", "&Edit"}, {"Elements1", "&View"}, {"mnuHelp", "&Help"}};
    for (const auto& [name, title] : mnemonics) {
        if (auto* menu = findChild<QMenu*>(QString::fromLatin1(name)))
            menu->setTitle(QString::fromLatin1(title));
    }

    const QList<QPair<const char*, QKeySequence>> shortcuts{
        {"mnuOpenDatabase", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuNewEmptyDatabase", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"mnuSaveDatabaseAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"mnuExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"mnuTopics", QKeySequence(Qt::Key_F1)}};
    for (const auto& [name, keys] : shortcuts) {
        if (auto* action = findChild<QAction*>(QString::fromLatin1(name)))
            action->setShortcut(keys);
    }

    // F10 opens the first menu, as on other desktops.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("keyMenuBar"));
    connect(f10, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        if (!menus.isEmpty())
            menuBar()->setActiveAction(menus.constFirst());
    });
}

void TfrmPrincipal::buildRecentMenu()
{
    auto* file = findChild<QMenu*>(QStringLiteral("mnuFile"));
    if (!file)
        return;
    mnuRecent = new QMenu(QStringLiteral("Recent Databases"), file);
    mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
    mnuRecent->setToolTipsVisible(true);
    // Right after the file commands.
    QAction* before = nullptr;
    const QList<QAction*> items = file->actions();
    for (int i = 0; i + 1 < items.size(); ++i) {
        if (items[i]->objectName() == QLatin1String("mnuSaveDatabaseAs"))
            before = items[i + 1];
    }
    file->insertMenu(before, mnuRecent);
    fillRecentMenu();
}

QStringList TfrmPrincipal::recentDatabases() const
{
    QStringList paths;
    for (int i = 1; i <= kRecentCount; ++i) {
        const QString path = layout_.readKey(kRecentSection, recentKey(i));
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

void TfrmPrincipal::fillRecentMenu()
{
    if (!mnuRecent)
        return;
    mnuRecent->clear();
    const QStringList paths = recentDatabases();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        QAction* item = mnuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QLatin1String("&&"))));
        item->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] { openRecentDatabase(path); });
    }
    mnuRecent->menuAction()->setEnabled(!paths.isEmpty());
}

void TfrmPrincipal::rememberDatabase(const QString& path)
{
    if (path.isEmpty())
        return;
    QStringList paths = recentDatabases();
    paths.removeIf([&](const QString& p) { return sameLocation(p, path); });
    paths.prepend(path);
    if (paths == recentDatabases())
        return;
    try {
        for (int i = 1; i <= kRecentCount; ++i)
            layout_.writeKey(kRecentSection, recentKey(i), paths.value(i - 1));
    } catch (const std::exception&) {
        // The list is a convenience: a settings file that cannot be written costs nothing else.
    }
    fillRecentMenu();
}

void TfrmPrincipal::openRecentDatabase(const QString& path)
{
    // The steps of Open Database after its dialog.
    try {
        BusyCursor busy;
        DAODatabaseEB.close();
        DAODatabaseEB.setPath(path);
        DAODatabaseEB.open();
        writePathFile(databasePathFile(), path);
        CloseAllChildren();
    } catch (const std::exception&) {
        DAODatabaseEB.close();
        showError(QStringLiteral("It Was not possible open the Database. Make sure the Database selected "
                                 "has a valid structure."));
    }
    RefreshConnectionState();
}

} // namespace strativa
