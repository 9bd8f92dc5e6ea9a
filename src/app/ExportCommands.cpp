/*
 * Fills the two export submenus and runs their commands. Each action calls
 * ExportQueryToSpreadsheet on an ExportCommands owned by the menu. That object reopens its own
 * dataset with the action's SQL and hands the rows to TExcelExport, together with the opener and
 * temporary folder set on it. Large results get a progress dialog. On failure, the handler given
 * to guarded closes the dataset and shows the message in a box titled Strativa.
 */
#include "ExportCommands.h"

#include "Error.h"
#include "data/Dataset.h"
#include "data/ParameterTables.h"
#include "export/ExportQueries.h"
#include "widgets/AppContext.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"
#include "widgets/WorkProgress.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QMenu>
#include <QUrl>
#include <memory>

namespace strativa {

namespace {

// The title of every error box these commands show.
const QString applicationTitle = QStringLiteral("Strativa");

// Shown only for exports long enough to be worth watching.
constexpr qint64 progressThreshold = 20000;

// The hourglass for the length of a command, restored however it ends.
class BusyCursor {
public:
    // QApplication keeps a stack of override cursors; the constructor pushes one and the
    // destructor pops it, also when the step throws.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// The dataset is a child of this object and runs on the context's database; the default opener
// hands the workbook's local file to the desktop.
ExportCommands::ExportCommands(AppContext& context, QWidget* owner, QObject* parent)
    : QObject(parent), context_(context), owner_(owner), qryExport_(new Dataset(context.database, this)),
      opener_([](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    setObjectName(QStringLiteral("exportCommands"));
    qryExport_->setObjectName(QStringLiteral("qryExport"));
}

void ExportCommands::ExportQueryToSpreadsheet(const QString& sql, const QString& workbookName)
{
    guarded(
        [&] {
            BusyCursor busy;
            // Closed first so a result left by the previous export is released before the new
            // query opens.
            qryExport_->close();
            qryExport_->setSql({sql});
            qryExport_->open();

            TExcelExport exporter;
            exporter.setDataset(qryExport_);
            exporter.setWorkbookName(workbookName);
            exporter.setTemporaryRoot(temporaryRoot_);
            exporter.setOpener(opener_);
            std::unique_ptr<WorkProgress> progress;
            // For example, 25000 rows reach the threshold of 20000, so a dialog reads "Exporting
            // 25,000 rows..." with the locale's digit grouping; 19999 rows export under the busy
            // cursor alone.
            if (qryExport_->rowCount() >= progressThreshold) {
                progress = std::make_unique<WorkProgress>(
                    owner_, QStringLiteral("dlgExportProgress"),
                    QStringLiteral("Exporting %1 rows...").arg(QLocale().toString(qryExport_->rowCount())));
                exporter.setProgress([dialog = progress.get()](qint64 done, qint64 total) {
                    return dialog->update(done, total);
                });
            }
            exporter.Export();
            // The dialog closes before the dataset is closed and the exporter detached.
            progress.reset();
            qryExport_->close();
            exporter.Detach();
        },
        [this](const QString& message) {
            // Do not hold a large result for nothing while the message shows.
            qryExport_->close();
            context_.prompter.error(owner_, message, applicationTitle);
        });
}

ExportCommands* buildExportMenu(QMenu* exportMenu, AppContext& context, QWidget* owner)
{
    auto* commands = new ExportCommands(context, owner, exportMenu);
    const QList<ExportQuery>& queries = exportQueries();
    for (int i = 0; i < queries.size(); ++i) {
        const ExportQuery& query = queries[i];
        QAction* action = exportMenu->addAction(query.caption);
        action->setObjectName(query.objectName);
        QObject::connect(action, &QAction::triggered, commands, [commands, &query] {
            commands->ExportQueryToSpreadsheet(query.sql, query.caption);
        });
        // Separators follow the second and the eighth item.
        if (i == 1 || i == 7)
            exportMenu->addSeparator();
    }
    return commands;
}

ExportCommands* buildValueFieldExportMenu(QMenu* menu, AppContext& context, QWidget* owner)
{
    auto* commands = new ExportCommands(context, owner, menu);
    for (const ExportQuery& query : exportQueries()) {
        // Queries without a parameter table have no value fields and get no item in this menu.
        if (!query.table)
            continue;
        QAction* action = menu->addAction(query.caption);
        action->setObjectName(query.objectName + QStringLiteral("Fields"));
        const ParameterTable* table = query.table;
        QObject::connect(action, &QAction::triggered, commands, [commands, table, &context, owner] {
            // A database that lacks the fields (a version-1 file opened read-only) exports them empty.
            QString sql;
            // The SQL is built inside the guard, so a failure to read which fields are stored
            // shows its message and exports nothing.
            if (!guarded(
                    context.prompter, owner,
                    [&] { sql = exportSqlOf(*table, true, valueFieldsStored(context.database, *table)); },
                    applicationTitle))
                return;
            commands->ExportQueryToSpreadsheet(sql, table->title);
        });
    }
    return commands;
}

} // namespace strativa
