#pragma once

namespace strativa {

class Database;
class Prompter;
class LayoutStore;

// What every window needs of the application: the one database connection, the prompt seam and
// the window layout store. Owned by the main window (or a test); windows keep the reference.
struct AppContext {
    Database& database;
    Prompter& prompter;
    LayoutStore& layout;
};

} // namespace strativa
