#pragma once

class QWidget;

namespace strativa {

struct AppContext;
class Database;
class Prompter;

// File > "Import Literature Data...": asks for a folder of literature CSV files, imports it with a
// busy cursor and reports what was added, or the error, through the prompter. Returns true when
// the import ran (the caller then re-reads the open windows' lists); false when the user
// cancelled or the import failed, in which case nothing was stored.
bool importLiteratureInteractive(Database& db, Prompter& prompter, QWidget* owner);
bool importLiteratureInteractive(AppContext& context, QWidget* owner);

} // namespace strativa
