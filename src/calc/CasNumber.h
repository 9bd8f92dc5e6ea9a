#pragma once

#include <QString>

namespace strativa {

// A CAS registry number as "2 to 7 digits - 2 digits - check digit" ("7439-92-1"), surrounding blanks
// ignored. The check digit is the sum of the other digits, each times its place counted from the
// right (1, 2, ...), modulo 10.
bool isValidCasNumber(const QString& text);

} // namespace strativa
