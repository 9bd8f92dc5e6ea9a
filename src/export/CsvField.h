#pragma once

#include <QString>

namespace strativa {

// text as one field of a CSV line: in double quotes, with its quotes doubled, where it holds a
// comma, a quote or a line break, or begins or ends with white space (which readers may trim).
QString csvField(const QString& text);

} // namespace strativa
