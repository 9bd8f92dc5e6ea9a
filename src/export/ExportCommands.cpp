/*
 * The export-menu builder receives its menu, context and owner but adds nothing.
 */
#include "ExportCommands.h"

namespace strativa {

void buildExportMenu(QMenu*, AppContext&, QWidget*) {}

} // namespace strativa
