#pragma once

#include <QString>

namespace strativa {

// A text from a file or the database as a one-line message shows it: in double quotes, with line
// breaks, tabs and other control characters written as \n, \r, \t or \u00XX, and cut after limit
// characters with "…", so a cell of a megabyte or of many lines stays one readable line.
QString quotedForMessage(const QString& text, int limit = 60);

} // namespace strativa
