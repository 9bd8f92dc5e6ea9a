/*
 * Runs the literature import as a user command. The user picks a folder, and the import runs under
 * a busy cursor with a progress dialog fed with the bytes read. Afterwards either a cancellation
 * notice or the import summary is shown. Returns true only when the import ran to its end; the
 * AppContext overload passes on its database and prompter.
 */
#include "ImportCommand.h"

#include "Error.h"
#include "import/LiteratureImport.h"
#include "widgets/AppContext.h"
#include "widgets/BusyCursor.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"
#include "widgets/WorkProgress.h"

#include <QDir>

namespace strativa {

bool importLiteratureInteractive(Database& db, Prompter& prompter, QWidget* owner)
{
    const QString folder =
        prompter.chooseFolder(owner, QStringLiteral("Import Literature Data"), QDir::homePath());
    if (folder.isEmpty())
        return false;
    ImportSummary summary;
    bool canceled = false;
    const bool imported = guarded(
        prompter, owner,
        [&] {
            BusyCursor busy;
            WorkProgress progress(owner, QStringLiteral("dlgImportProgress"),
                                  QStringLiteral("Importing literature data..."));
            try {
                summary = importLiterature(db, folder, [&progress](qint64, qint64 bytesRead, qint64 bytes) {
                    progress.step(bytesRead, bytes);
                });
            } catch (const WorkCanceled&) {
                // Cancellation is caught inside the guarded step so it does not appear as an error
                // box; only the notice below follows it.
                canceled = true;
            }
        },
        QStringLiteral("Strativa"));
    if (canceled)
        prompter.inform(owner, QStringLiteral("The import was canceled; nothing was stored."));
    // The summary is shown only when the import ran through and was not canceled.
    if (!imported || canceled)
        return false;
    prompter.inform(owner, summary.describe());
    return true;
}

bool importLiteratureInteractive(AppContext& context, QWidget* owner)
{
    return importLiteratureInteractive(context.database, context.prompter, owner);
}

} // namespace strativa
