#pragma once

class QMenu;
class QWidget;

namespace strativa {

struct AppContext;

// Fills the File menu's "Export to Excel" submenu with the export commands.
void buildExportMenu(QMenu* exportMenu, AppContext& context, QWidget* owner);

} // namespace strativa
