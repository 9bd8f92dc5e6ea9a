#pragma once

#include <QString>

namespace strativa {

// "Databasepath.ini": plain text holding the path of the current database file.

// Reads every line in turn and returns the last one read, untrimmed (an empty last line gives an
// empty path; an empty file gives an empty path). Throws Error when the file cannot be read.
QString readPathFile(const QString& file);

// Writes the file whole, as exactly one line: path followed by CR LF. Throws Error
// ("Unable to write to " + full path) when the file cannot be written.
void writePathFile(const QString& file, const QString& path);

} // namespace strativa
