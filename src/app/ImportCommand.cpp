#include "ImportCommand.h"

#include "Error.h"
#include "import/LiteratureImport.h"
#include "widgets/AppContext.h"
#include "widgets/BusyCursor.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"

#include <QDir>

namespace strativa {

bool importLiteratureInteractive(Database& db, Prompter& prompter, QWidget* owner)
{
    const QString folder =
        prompter.chooseFolder(owner, QStringLiteral("Import Literature Data"), QDir::homePath());
    if (folder.isEmpty())
        return false;
    ImportSummary summary;
    const bool imported = guarded(
        prompter, owner,
        [&] {
            BusyCursor busy;
            summary = importLiterature(db, folder);
        },
        QStringLiteral("Strativa"));
    if (!imported)
        return false;
    prompter.inform(owner, summary.describe());
    return true;
}

bool importLiteratureInteractive(AppContext& context, QWidget* owner)
{
    return importLiteratureInteractive(context.database, context.prompter, owner);
}

} // namespace strativa
