#pragma once

#include <QString>

namespace strativa {

// One key of a sectioned settings file ("[SECTION]" lines, then "KEY=value" lines), read and
// written the way the program always has: section and key names compare without regard to letter
// case, blanks around names and values are ignored, and a write changes or adds one line while
// leaving every other line of the file exactly as it was.
namespace ini {

// The value, or fallback when the file, the section or the key is missing.
QString readKey(const QString& file, const QString& section, const QString& key,
                const QString& fallback = {});

// Creates the file, the section or the key as needed. Throws Error "Unable to write to " + the
// file's full path when the file cannot be read back or written.
void writeKey(const QString& file, const QString& section, const QString& key, const QString& value);

} // namespace ini
} // namespace strativa
