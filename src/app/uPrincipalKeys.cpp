// The keyboard of the main window (menu mnemonics, shortcuts of the file and help commands, F10)
// and File > Recent Databases.
#include "uPrincipal.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace strativa {

// Each menu and action is found by its objectName among the window's children. A name that is not
// found is skipped, so this must run after buildMenus has made and named them.
void TfrmPrincipal::installKeys()
{
    // Alt and the underlined letter open a menu.
    const QList<QPair<const char*, const char*>> mnemonics{
        {"mnuFile", "&File"}, {"mnuEdit", "&Edit"}, {"Elements1", "&View"}, {"mnuHelp", "&Help"}};
    for (const auto& [name, title] : mnemonics) {
        if (auto* menu = findChild<QMenu*>(QString::fromLatin1(name)))
            menu->setTitle(QString::fromLatin1(title));
    }

    // The file and help commands get their standard keys here rather than where the actions are
    // built.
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
    // With no menus in the menu bar F10 does nothing; otherwise the first menu becomes active, as
    // Alt would make it.
    connect(f10, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = menuBar()->actions();
        if (!menus.isEmpty())
            menuBar()->setActiveAction(menus.constFirst());
    });
}

// Without a File menu mnuRecent stays null and fillRecentMenu later returns at once.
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
    // before ends as the item right after Save Database As. When that action is last or missing,
    // before stays null and insertMenu adds the submenu at the end of File.
    for (int i = 0; i + 1 < items.size(); ++i) {
        if (items[i]->objectName() == QLatin1String("mnuSaveDatabaseAs"))
            before = items[i + 1];
    }
    file->insertMenu(before, mnuRecent);
    fillRecentMenu();
}

// Clears and rebuilds the whole submenu from the session's current list, so it can be called again
// whenever that list changes.
void TfrmPrincipal::fillRecentMenu()
{
    if (!mnuRecent)
        return;
    mnuRecent->clear();
    const QStringList paths = session_.recentDatabases();
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // The & in a path is doubled so it shows as text, not as a mnemonic. Example: the first
        // entry C:\a&b.db gets the label "&1 C:\a&&b.db", and its tooltip keeps the plain path.
        QAction* item = mnuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QLatin1String("&&"))));
        item->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setData(path);
        connect(item, &QAction::triggered, this, [this, path] { session_.openRecentDatabase(path); });
    }
    // An empty list leaves Recent Databases greyed out instead of hidden.
    mnuRecent->menuAction()->setEnabled(!paths.isEmpty());
}

} // namespace strativa
