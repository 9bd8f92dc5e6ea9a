#pragma once

#include "DatabaseSession.h"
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
// the layout store and the prompt seam that every window reaches through context(). Which
// database is open is the session's business; the File menu runs its commands.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT

public:
    // Connects to databaseLocation when given (the command line's file or server location), else or
    // when that fails to the database named by the path file; a failure is reported through
    // prompter before the window is shown, and the window starts without a connection.
    explicit TfrmPrincipal(Prompter& prompter, QWidget* parent = nullptr,
                           const QString& databaseLocation = {});
    ~TfrmPrincipal() override;

    AppContext& context() { return context_; }
    DatabaseSession& session() { return session_; }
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
    void buildMenus();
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

    // The first show: the windows open at the last close, then Open Database after a failed start.
    void firstShow();

    // Keyboard: menu mnemonics, shortcuts of the file and help commands, F10.
    void installKeys();
    // File > Recent Databases.
    void buildRecentMenu();
    void fillRecentMenu();

    // Window layout.
    void reopenWindows();
    void recordOpenWindows();
    void discardChildren();

    Database DAODatabaseEB;
    LayoutStore layout_;
    AppContext context_;
    DatabaseSession session_;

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
};

} // namespace strativa
