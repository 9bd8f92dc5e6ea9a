#include "ImportCommand.h"

#include "Error.h"
#include "app/AppContext.h"
#include "app/BusyCursor.h"
#include "app/Prompter.h"
#include "import/LiteratureImport.h"

#include <QDir>

namespace strativa {

bool importLiteratureInteractive(Database& db, Prompter& prompter, QWidget* owner)
{
    const QString folder =
        prompter.chooseFolder(owner, QStringLiteral("Import Literature Data"), QDir::homePath());
    if (folder.isEmpty())
        return false;
    ImportSummary summary;
    try {
        BusyCursor busy;
        summary = importLiterature(db, folder);
    } catch (const Error& e) {
        prompter.error(owner, e.message(), QStringLiteral("Strativa"));
        return false;
    }
    prompter.inform(owner, summary.describe());
    return true;
}

bool importLiteratureInteractive(AppContext& context, QWidget* owner)
{
    return importLiteratureInteractive(context.database, context.prompter, owner);
}

} // namespace strativa
