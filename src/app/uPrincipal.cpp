/*
 * Implements the main window: it builds the menus, toolbar and status bar, hosts the child windows
 * in an MDI area, and hands database commands to a DatabaseSession whose signals close, refresh
 * and retitle those windows. Child windows open through openChildWith, which reuses one found by
 * name or builds one with a registered or given factory. Commands run through runCommand, which
 * passes their errors to the session's error report. The first show runs once, queued, to reopen
 * windows and retry a database that failed to open at start. On close, recordOpenWindows and
 * rememberOpenDatabase run before the children are deleted ahead of the connection.
 */
#include "uPrincipal.h"
#include "windows/charts/ChartCommand.h"
#include "windows/sets/ParameterSetsCommand.h"

#include "Error.h"
#include "Pictures.h"
#include "app/ExportCommands.h"
#include "app/ImportCommand.h"
#include "app/ReferenceCommands.h"
#include "data/ParameterTables.h"
#include "data/WriteTransaction.h"
#include "uAbout.h"
#include "widgets/BusyCursor.h"
#include "widgets/DataGrid.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"
#include "windows/parameters/uParameterBase.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace strativa {

namespace {

// The toolbar picture of a parameter window.
QIcon toolIconOf(ParameterKind kind)
{
    using pictures::Tool;
    // A value outside these cases falls through to a null icon.
    switch (kind) {
    case ParameterKind::SoilProperties:
        return pictures::toolIcon(Tool::SoilParameter);
    case ParameterKind::Adsorption:
        return pictures::toolIcon(Tool::Adsorption);
    case ParameterKind::Dispersivity:
        return pictures::toolIcon(Tool::Dispersivity);
    case ParameterKind::HalfLife:
        return pictures::toolIcon(Tool::HalfLife);
    case ParameterKind::DrinkingWater:
        return pictures::toolIcon(Tool::DrinkingWater);
    case ParameterKind::ChemicalProperties:
        return pictures::toolIcon(Tool::ChemicalProperties);
    }
    return {};
}

} // namespace

// MDIArea must exist before buildMenus, whose commands read it, and buildMenus must run before
// buildToolBar, which fills the View menu that buildMenus creates.
TfrmPrincipal::TfrmPrincipal(Prompter& prompter, QWidget* parent, const QString& databaseLocation)
    : QMainWindow(parent), context_{DAODatabaseEB, prompter, layout_},
      session_(DAODatabaseEB, prompter, layout_, this),
      urlOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowIcon(pictures::applicationIcon());
    resize(800, 477);

    MDIArea = new QMdiArea(this);
    MDIArea->setObjectName(QStringLiteral("MDIArea"));
    MDIArea->setBackground(QColor(0x80, 0x80, 0x80));
    MDIArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MDIArea);

    buildMenus();
    buildToolBar();
    buildStatusBar();

    installKeys();
    buildRecentMenu();

    // The signals are connected before start, so anything start emits already reaches these slots.
    connect(&session_, &DatabaseSession::childrenOutdated, this, &TfrmPrincipal::CloseAllChildren);
    connect(&session_, &DatabaseSession::stateChanged, this, &TfrmPrincipal::RefreshConnectionState);
    connect(&session_, &DatabaseSession::recentChanged, this, &TfrmPrincipal::fillRecentMenu);
    // On a server, other clients' commits show in the open windows.
    connect(&session_, &DatabaseSession::changedElsewhere, this, &TfrmPrincipal::refreshWindows);
    // start's result becomes the flag that firstShow reads: a failed start stores 1, and the first
    // show then runs Open Database.
    mnuOpenDatabase->setData(session_.start(databaseLocation) ? 0 : 1);
}

TfrmPrincipal::~TfrmPrincipal()
{
    // The child windows hold queries on the connection, so they go before it does.
    discardChildren();
}

void TfrmPrincipal::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The thin line under the menu bar.
    bar->setStyleSheet(QStringLiteral("QMenuBar#MainMenu1 { border-bottom: 2px groove palette(mid); }"));

    // The session's file commands are connected straight to its slots, so they do not pass through
    // runCommand.
    DatabaseSession* session = &session_;
    const auto addItem = [this](QMenu* menu, const QString& name, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->setToolTipsVisible(true);
    connect(addItem(file, QStringLiteral("mnuNewDefaultDatabase"), QStringLiteral("New Default Database")),
            &QAction::triggered, session, &DatabaseSession::newDefaultDatabase);
    QAction* newEmpty =
        addItem(file, QStringLiteral("mnuNewEmptyDatabase"), QStringLiteral("New Empty Database"));
    newEmpty->setToolTip(QStringLiteral("Create a empty Database"));
    connect(newEmpty, &QAction::triggered, session, &DatabaseSession::newEmptyDatabase);
    mnuOpenDatabase = addItem(file, QStringLiteral("mnuOpenDatabase"), QStringLiteral("Open Database"));
    // Its data is the start-failure flag: 1 makes the first show run Open Database once.
    mnuOpenDatabase->setData(0);
    connect(mnuOpenDatabase, &QAction::triggered, session, &DatabaseSession::openDatabase);
    connect(addItem(file, QStringLiteral("mnuOpenServerDatabase"), QStringLiteral("Open Server Database...")),
            &QAction::triggered, session, &DatabaseSession::openServerDatabase);
    connect(addItem(file, QStringLiteral("mnuNewEmptyServerDatabase"),
                    QStringLiteral("New Empty Server Database...")),
            &QAction::triggered, session, &DatabaseSession::newEmptyServerDatabase);
    connect(addItem(file, QStringLiteral("mnuNewDefaultServerDatabase"),
                    QStringLiteral("New Default Server Database...")),
            &QAction::triggered, session, &DatabaseSession::newDefaultServerDatabase);
    connect(addItem(file, QStringLiteral("mnuSaveDatabaseToServer"),
                    QStringLiteral("Save Database to Server...")),
            &QAction::triggered, session, &DatabaseSession::saveDatabaseToServer);
    connect(addItem(file, QStringLiteral("mnuSaveDatabaseAs"), QStringLiteral("Save Database As")),
            &QAction::triggered, session, &DatabaseSession::saveDatabaseAs);
    connect(addItem(file, QStringLiteral("mnuImportLiterature"), QStringLiteral("Import Literature Data...")),
            &QAction::triggered, this, [this] {
                // Only a successful import reloads the parameter lists.
                runCommand([this] {
                    if (importLiteratureInteractive(context_, this))
                        reloadParameterLists();
                });
            });
    connect(addItem(file, QStringLiteral("mnuImportReferences"), QStringLiteral("Import References...")),
            &QAction::triggered, this,
            [this] { runCommand([this] { importReferencesInteractive(context_, this); }); });
    connect(addItem(file, QStringLiteral("mnuExportReferences"), QStringLiteral("Export References...")),
            &QAction::triggered, this, [this] {
                runCommand([this] {
                    // The active window is passed only when it is a parameter window; otherwise
                    // the export gets null.
                    QMdiSubWindow* sub = MDIArea->activeSubWindow();
                    exportReferencesInteractive(
                        context_, this, sub ? qobject_cast<TfrmParameterBase*>(sub->widget()) : nullptr);
                });
            });
    file->addSeparator();
    QMenu* exportMenu = file->addMenu(QStringLiteral("Export to Excel"));
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    buildExportMenu(exportMenu, context_, this);
    QMenu* valueFieldMenu = file->addMenu(QStringLiteral("Export with Value Fields"));
    valueFieldMenu->setObjectName(QStringLiteral("mnuExportValueFields"));
    buildValueFieldExportMenu(valueFieldMenu, context_, this);
    file->addSeparator();
    connect(addItem(file, QStringLiteral("mnuExit"), QStringLiteral("Exit")), &QAction::triggered, this,
            &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    // Each edit item gets its shortcut and calls a member slot that acts on the focused box of the
    // active child.
    const auto addEdit = [&](const QString& name, const QString& text, const QKeySequence& key,
                             void (TfrmPrincipal::*slot)()) {
        QAction* action = addItem(edit, name, text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
    };
    addEdit(QStringLiteral("mnuCut"), QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X),
            &TfrmPrincipal::editCut);
    addEdit(QStringLiteral("mnuCopy"), QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
            &TfrmPrincipal::editCopy);
    addEdit(QStringLiteral("mnuPaste"), QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
            &TfrmPrincipal::editPaste);
    edit->addSeparator();
    // Del is left to the edit boxes (they delete a character); the menu item empties the box.
    addEdit(QStringLiteral("mnuDelete"), QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete),
            &TfrmPrincipal::editDelete);

    Elements1 = bar->addMenu(QStringLiteral("View"));
    Elements1->setObjectName(QStringLiteral("Elements1"));

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(addItem(help, QStringLiteral("mnuTopics"), QStringLiteral("&Topics")), &QAction::triggered, this,
            &TfrmPrincipal::helpTopics);
    connect(addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("&About")), &QAction::triggered, this,
            &TfrmPrincipal::helpAbout);
}

void TfrmPrincipal::buildToolBar()
{
    using pictures::Tool;
    struct Button {
        const char* name;
        const char* hint;
        const char* caption;
        Tool picture;
        void (TfrmPrincipal::*slot)();
        const char* viewItem;
        const char* viewText;
    };
    // The catalogue buttons, after the parameter windows' ones (from their descriptors).
    static const Button catalogueButtons[] = {
        {"btnMaterialEditor", "Material Editor", "Material", Tool::MaterialEditor,
         &TfrmPrincipal::showMaterialEditor, "mnuMaterialEditor", "Material Editor"},
        {"btnChemicalEditor", "Chemical Editor", "Chemical", Tool::ChemicalEditor,
         &TfrmPrincipal::showChemicalEditor, "mnuChemicalEditor", "Chemical Editor"},
        {"btnReference", "Reference", "", Tool::Reference, &TfrmPrincipal::showReference, "mnuReference",
         "Reference"},
    };

    QToolBar* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setFixedHeight(28);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->toggleViewAction()->setVisible(false);

    // The View actions are collected by object name so the View menu can list them in its own
    // order: the material and chemical editors, the parameter windows, then Reference.
    QMap<QString, QAction*> viewItems;
    const auto addButton = [&](const QString& name, const QString& hint, const QString& caption,
                               const QIcon& icon, const std::function<void()>& open, const QString& viewItem,
                               const QString& viewText) {
        auto* button = new QToolButton(bar);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(hint);
        button->setIcon(icon);
        // An empty caption makes a 25 by 25 icon-only button; the parameter buttons and Reference
        // are of this kind, while Material and Chemical also show their text.
        if (caption.isEmpty()) {
            button->setFixedSize(25, 25);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            button->setText(caption);
            button->setFixedHeight(25);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        connect(button, &QToolButton::clicked, this, open);
        bar->addWidget(button);
        // The buttons are kept so RefreshConnectionState can enable or disable them together.
        toolButtons_ << button;

        // Each View item clicks its button, so both stay one command.
        auto* item = new QAction(viewText, this);
        item->setObjectName(viewItem);
        connect(item, &QAction::triggered, button, &QToolButton::click);
        viewItems.insert(item->objectName(), item);
    };
    for (ParameterKind kind : parameterKinds()) {
        const ParameterTable& table = parameterTable(kind);
        addButton(
            table.toolButtonName, table.toolHint, {}, toolIconOf(kind),
            [this, kind] { openParameterWindow(kind); }, table.menuItemName, table.menuText);
    }
    bar->addSeparator();
    for (const Button& b : catalogueButtons)
        addButton(
            QString::fromLatin1(b.name), QString::fromLatin1(b.hint), QString::fromLatin1(b.caption),
            pictures::toolIcon(b.picture), [this, slot = b.slot] { (this->*slot)(); },
            QString::fromLatin1(b.viewItem), QString::fromLatin1(b.viewText));

    Elements1->addAction(viewItems.value(QStringLiteral("mnuMaterialEditor")));
    Elements1->addAction(viewItems.value(QStringLiteral("mnuChemicalEditor")));
    Elements1->addSeparator();
    for (ParameterKind kind : parameterKinds())
        Elements1->addAction(viewItems.value(parameterTable(kind).menuItemName));
    Elements1->addSeparator();
    Elements1->addAction(viewItems.value(QStringLiteral("mnuReference")));
    installChartCommand(MDIArea, bar, Elements1, context_);
    installParameterSetsCommand(MDIArea, bar, Elements1, context_);
    Elements1->addSeparator();
    // F5 runs refreshWindows, the same slot that follows commits made by other clients.
    QAction* refresh = Elements1->addAction(QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5), this,
                                            &TfrmPrincipal::refreshWindows);
    refresh->setObjectName(QStringLiteral("mnuRefresh"));
}

void TfrmPrincipal::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    // Two panels that never show any text.
    int index = 0;
    // The panels are named StatusPanel1 (200 wide) and StatusPanel2 (50 wide).
    for (int width : {200, 50}) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(++index));
        panel->setFixedWidth(width);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel);
    }
}

void TfrmPrincipal::setWindowFactory(const QString& componentName, WindowFactory factory)
{
    // Keys are stored lower-case to match the lower-cased lookup in openChildWith. For example, a
    // factory set for "frmEditor" is used when "FRMEDITOR" is opened, in place of the one passed
    // to openChildWith.
    factories_.insert(componentName.toLower(), std::move(factory));
}

void TfrmPrincipal::setUrlOpener(UrlOpener opener)
{
    urlOpener_ = std::move(opener);
}

void TfrmPrincipal::runCommand(const std::function<void()>& command)
{
    // Whatever guarded reports as a message is shown through the session's error report.
    guarded(command, [this](const QString& message) { showError(message); });
}

void TfrmPrincipal::showError(const QString& message)
{
    session_.reportError(message);
}

QMdiSubWindow* TfrmPrincipal::findChildWindow(const QString& componentName) const
{
    // A window matches by the subwindow's name or its inner widget's name, with letter case
    // ignored.
    for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
        // A closed window waiting for deletion is no longer open.
        if (sub->isHidden() && sub->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        if (sub->objectName().compare(componentName, Qt::CaseInsensitive) == 0)
            return sub;
        if (sub->widget() && sub->widget()->objectName().compare(componentName, Qt::CaseInsensitive) == 0)
            return sub;
    }
    return nullptr;
}

bool TfrmPrincipal::IsChildOpen(const QString& componentName) const
{
    return findChildWindow(componentName) != nullptr;
}

void TfrmPrincipal::RefreshConnectionState()
{
    const bool connected = DAODatabaseEB.isConnected();
    // Without a connection every collected toolbar button is disabled, and so is the View menu,
    // both its entries and its title in the menu bar.
    for (QToolButton* button : std::as_const(toolButtons_))
        button->setEnabled(connected);
    Elements1->setEnabled(connected);
    Elements1->menuAction()->setEnabled(connected);
    setWindowTitle(connected ? QStringLiteral("Strativa - ") + QDir::toNativeSeparators(DAODatabaseEB.path())
                             : QStringLiteral("Strativa - No database connected"));
}

void TfrmPrincipal::CloseAllChildren()
{
    // close() lets each child run its own close handling; WA_DeleteOnClose then deletes it later,
    // and findChildWindow skips it until then.
    for (QMdiSubWindow* sub : MDIArea->subWindowList())
        sub->close();
}

void TfrmPrincipal::openChildWith(const QString& componentName, const WindowFactory& make)
{
    // An open window is reused. Otherwise a registered factory, or else make, builds it; a null
    // factory or a null window leaves nothing opened.
    runCommand([&] {
        BusyCursor busy;
        QMdiSubWindow* sub = findChildWindow(componentName);
        if (!sub) {
            const WindowFactory& factory =
                factories_.contains(componentName.toLower()) ? factories_[componentName.toLower()] : make;
            if (!factory)
                return;
            QWidget* window = factory();
            if (!window)
                return;
            // A window without a name takes componentName, so the next findChildWindow call finds
            // it and no second copy is made.
            if (window->objectName().isEmpty())
                window->setObjectName(componentName);
            sub = MDIArea->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        sub->show();
        if (sub->widget())
            sub->widget()->show();
        MDIArea->setActiveSubWindow(sub);
        sub->raise();
    });
}

void TfrmPrincipal::runModalWindow(const std::function<std::unique_ptr<QDialog>()>& make)
{
    runCommand([&] {
        BusyCursor busy;
        std::unique_ptr<QDialog> dialog = make();
        // The busy state is released before the dialog runs, so it covers building the dialog but
        // not the time the user spends in it.
        busy.release();
        if (dialog)
            context_.prompter.runModal(dialog.get());
    });
}

QWidget* TfrmPrincipal::focusedEditor() const
{
    QMdiSubWindow* sub = MDIArea->activeSubWindow();
    if (!sub)
        return nullptr;
    // Only an edit box, plain-text memo or rich-text box focused in the active child counts; a
    // grid or a box in any other window gives null.
    QWidget* focused = sub->focusWidget();
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused) ||
        qobject_cast<QTextEdit*>(focused))
        return focused;
    return nullptr;
}

namespace {

bool isReadOnly(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->isReadOnly();
    // Null or any other widget counts as read-only, so paste and delete do nothing unless an
    // editable box has the focus.
    return true;
}

// Calls the same-named member of whichever edit or memo box w is.
template <typename Op> void onEditor(QWidget* w, Op op)
{
    // A null w matches no cast, so the operation is skipped.
    if (auto* line = qobject_cast<QLineEdit*>(w))
        op(line);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        op(plain);
    else if (auto* text = qobject_cast<QTextEdit*>(w))
        op(text);
}

} // namespace

void TfrmPrincipal::editCut()
{
    // A read-only box keeps its text: cutting from it only copies.
    QWidget* w = focusedEditor();
    if (isReadOnly(w))
        onEditor(w, [](auto* box) { box->copy(); });
    else
        onEditor(w, [](auto* box) { box->cut(); });
}

void TfrmPrincipal::editCopy()
{
    // A grid copies its selected rows, ready to paste into a spreadsheet.
    if (QMdiSubWindow* sub = MDIArea->activeSubWindow()) {
        // The grid is checked first because focusedEditor returns null for it.
        if (auto* grid = qobject_cast<DataGrid*>(sub->focusWidget())) {
            grid->copySelectedRows();
            return;
        }
    }
    onEditor(focusedEditor(), [](auto* box) { box->copy(); });
}

void TfrmPrincipal::editPaste()
{
    QWidget* w = focusedEditor();
    if (!isReadOnly(w))
        onEditor(w, [](auto* box) { box->paste(); });
}

void TfrmPrincipal::editDelete()
{
    QWidget* w = focusedEditor();
    if (!isReadOnly(w))
        onEditor(w, [](auto* box) { box->clear(); });
}

QString TfrmPrincipal::helpFilePath() const
{
    // A path that has been set takes precedence over searching the installed file folders.
    if (!helpFilePath_.isEmpty())
        return helpFilePath_;
    const QStringList dirs = installedFileDirs();
    const QString found = findFileIn(dirs, QStringLiteral("help.html"));
    // When no folder has the file, its path in the first folder is returned, so helpTopics can
    // name a specific missing file.
    return found.isEmpty() ? QDir(dirs.constFirst()).filePath(QStringLiteral("help.html")) : found;
}

void TfrmPrincipal::helpTopics()
{
    const QString path = helpFilePath();
    if (!QFileInfo(path).isFile()) {
        showError(QStringLiteral("The help file \"%1\" was not found.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    bool opened = false;
    {
        // The block ends the busy cursor before any error message is shown.
        BusyCursor busy;
        opened = urlOpener_(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    // Without a browser the command would otherwise seem to do nothing.
    if (!opened)
        showError(QStringLiteral("No web browser could be started to show the help file \"%1\". Open it in a "
                                 "browser yourself, or set a default browser for your desktop.")
                      .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

void TfrmPrincipal::helpAbout()
{
    runModalWindow([this] { return std::make_unique<TfrmAbout>(urlOpener_, this); });
}

void TfrmPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // showEvent can run again on later shows; the flag makes sure firstShow is queued only once.
    if (!firstShowScheduled_) {
        firstShowScheduled_ = true;
        // After the window is on screen, so reopened windows and dialogs have their parent.
        QMetaObject::invokeMethod(this, &TfrmPrincipal::firstShow, Qt::QueuedConnection);
    }
}

void TfrmPrincipal::closeEvent(QCloseEvent* event)
{
    if (!context_.prompter.confirm(this, QStringLiteral("Do you really want to close the Strativa?"))) {
        event->ignore();
        return;
    }
    // Open windows are recorded while they still exist, before discardChildren deletes them.
    recordOpenWindows();
    session_.rememberOpenDatabase();
    // The program is ending: the children's own close handling (and its questions) does not run,
    // and a pending row is discarded.
    discardChildren();
    event->accept();
}

void TfrmPrincipal::firstShow()
{
    // firstShowDone_ keeps a second call from reopening the windows again.
    if (firstShowDone_)
        return;
    reopenWindows();
    if (mnuOpenDatabase->data().toInt() == 1) {
        session_.openDatabase();
        mnuOpenDatabase->setData(0);
        mnuOpenDatabase->setEnabled(false);
    }
    firstShowDone_ = true;
}

void TfrmPrincipal::discardChildren()
{
    // A null area leaves nothing to delete.
    if (!MDIArea)
        return;
    // The list is taken first, and each deleted subwindow leaves the area, so closeEvent and the
    // destructor can both call this; the second call finds nothing to delete.
    const QList<QMdiSubWindow*> children = MDIArea->subWindowList();
    for (QMdiSubWindow* sub : children)
        delete sub;
}

} // namespace strativa
