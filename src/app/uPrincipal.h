#pragma once

#include "data/Database.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"

#include <QList>
#include <QMainWindow>
#include <QMap>

#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QUrl;

namespace strativa {

class Prompter;
enum class ParameterKind;

// The main window: MDI parent of the parameter windows, owner of the one database connection,
// the layout store and the prompt seam that every window reaches through context().
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT

public:
    // Connects to databaseFile when given (the command line's FILE), else or when that fails to the
    // database named by the path file; a failure is reported through prompter before the window
    // is shown, and the window starts without a connection.
    explicit TfrmPrincipal(Prompter& prompter, QWidget* parent = nullptr, const QString& databaseFile = {});
    ~TfrmPrincipal() override;

    AppContext& context() { return context_; }
    QMdiArea* mdiArea() const { return MDIArea; }

    // True when an open child window has this component name (objectName), letter case ignored.
    bool IsChildOpen(const QString& componentName) const;
    // Toolbar, View menu and caption follow the connection state.
    void RefreshConnectionState();
    // Asks every child window to close; each runs its own close handling and may stay open.
    void CloseAllChildren();

    // How a child window is made, by component name. The window-opening slots use a factory set
    // here in place of their own (tests put stand-in windows here).
    using WindowFactory = std::function<QWidget*()>;
    void setWindowFactory(const QString& componentName, WindowFactory factory);
    // Hands a document or link to the desktop (default: QDesktopServices::openUrl).
    using UrlOpener = std::function<bool(const QUrl&)>;
    void setUrlOpener(UrlOpener opener);
    const UrlOpener& urlOpener() const { return urlOpener_; }
    // "help.html" beside the executable unless set.
    void setHelpFilePath(const QString& path) { helpFilePath_ = path; }
    QString helpFilePath() const;

    // The databases used last, most recent first (at most five), kept in "gwconfig.ini".
    QStringList recentDatabases() const;
    // Opens a database by its location, as Open Database does with a chosen file.
    void openRecentDatabase(const QString& path);

    // True once the steps of the first show (reopening windows, the automatic Open Database) ran.
    bool firstShowDone() const { return firstShowDone_; }

public slots:
    // One per toolbar button; the View menu items and the start-up reopening use them too.
    void showSoilParameter();
    void showAdsorption();
    void showDispersivity();
    void showHalfLife();
    void showDrinkingWater();
    void showChemicalProperties();
    void showMaterialEditor();
    void showChemicalEditor();
    void showReference();

    // Re-reads the item lists of the open parameter windows (after the catalogue editor closed).
    void reloadParameterLists();
    // View > Refresh (F5): every open parameter window reads its rows again, keeping its place.
    void refreshWindows();

    // File commands.
    void openDatabase();
    // The steps of Open Database after its dialog: connect to path, record it, close the children.
    // A failure is reported through the prompter. True when connected to path.
    bool openDatabaseFile(const QString& path);
    void openServerDatabase();
    void newEmptyDatabase();
    void newDefaultDatabase();
    void saveDatabaseAs();
    // The same onto a PostgreSQL server: the tables made in an empty server database.
    void newEmptyServerDatabase();
    void newDefaultServerDatabase();
    void saveDatabaseToServer();

    // Edit commands: act on the focused edit or memo box of the active child window only.
    void editCut();
    void editCopy();
    void editPaste();
    void editDelete();

    void helpTopics();
    void helpAbout();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class TemplateResult { Created, Cancelled, Declined };

    void buildMenus();
    // On a server: other clients' commits refresh the open windows (LISTEN/NOTIFY).
    void watchServerChanges();
    void newServerDatabase(bool empty);
    // Connects to the server database at location and records it (without a password).
    void switchToServer(const QString& location, const QString& password);
    void buildToolBar();
    void buildStatusBar();

    // Runs a command; a failure it does not handle itself goes to the error box titled "Strativa".
    void runCommand(const std::function<void()>& command);
    void showError(const QString& message);

    // Opens the MDI child with this component name, or brings the open one to the front. make
    // builds the window; an empty make means the window is not available.
    void openChildWith(const QString& componentName, const WindowFactory& make);
    template <typename Window> void openChild(const QString& componentName)
    {
        openChildWith(componentName, [this] { return new Window(context_); });
    }
    // Builds a dialog under the hourglass, then shows it modally through the prompter and frees it.
    void runModalWindow(const std::function<std::unique_ptr<QDialog>()>& make);
    template <typename Dialog, typename Prepare> void openModal(Prepare prepare)
    {
        runModalWindow([this, &prepare]() -> std::unique_ptr<QDialog> {
            auto dialog = std::make_unique<Dialog>(context_, this);
            prepare(*dialog);
            return dialog;
        });
    }
    // Opens the window of a parameter kind, or brings the open one to the front.
    void openParameterWindow(ParameterKind kind);
    void openEditor(const QString& catalogue);
    QMdiSubWindow* findChildWindow(const QString& componentName) const;
    QWidget* focusedEditor() const;

    // Database files.
    void startupConnect();
    void firstShow();
    TemplateResult CreateDatabaseFromTemplate(const QString& kind);
    void newFromTemplate(const QString& kind);
    QString dialogFolder() const;

    // Keyboard: menu mnemonics, shortcuts of the file and help commands, F10.
    void installKeys();
    // File > Recent Databases.
    void buildRecentMenu();
    void fillRecentMenu();
    void rememberDatabase(const QString& path);

    // Window layout.
    void reopenWindows();
    void recordOpenWindows();
    void discardChildren();

    Database DAODatabaseEB;
    LayoutStore layout_;
    AppContext context_;

    QMdiArea* MDIArea = nullptr;
    QAction* mnuOpenDatabase = nullptr;
    QMenu* Elements1 = nullptr;
    QList<QToolButton*> toolButtons_;

    QMap<QString, WindowFactory> factories_;
    UrlOpener urlOpener_;
    QString helpFilePath_;
    bool firstShowScheduled_ = false;
    bool firstShowDone_ = false;
    QMenu* mnuRecent = nullptr;
    QString recordedPath_; // the database last put in the recent list (or connected at start)
    bool recentReady_ = false;
};

} // namespace strativa
