#pragma once

// Numbers as text: read as the user's locale writes them and written in the forms the windows,
// the reports and the command-line tool show.

#include <QLocale>
#include <QString>

namespace strativa {

// Reads a number as the locale writes it (decimal separator, exponent, no group separators;
// blanks around it allowed). Throws Error "'<text>' is not a valid floating point value." when it is not one.
double readNumber(const QString& text, const QLocale& locale = QLocale());

// The general form: up to 15 significant digits, fixed notation from 0.00001 up to 15 integer
// digits, scientific otherwise (capital E, exponent without plus sign or leading zeros: "1E-6",
// "1.5E20"); the locale's decimal separator and minus sign, no group separators. readNumber
// reads it back.
QString formatGeneral(double value, const QLocale& locale = QLocale());

// printf "%<width>.<decimals>f": fixed, right-aligned with leading blanks, the locale's decimal
// separator, no group separators.
QString formatFixed(double value, int width, int decimals, const QLocale& locale = QLocale());

// Scientific notation with decimals digits after the point, right-aligned in width characters:
// capital E, exponent without plus sign or leading zeros ("1.00E-3").
QString formatScientific(double value, int width, int decimals, const QLocale& locale = QLocale());

} // namespace strativa
