#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace strativa {

// Converts a value given as the text of a number from one unit to another with the program's
// factor table. Unit texts compare exactly (letter case and blanks count).
// - an empty value text, from unit or to unit gives 0;
// - equal units give the value itself, for any unit text ("cp" to "cp");
// - a pair the table does not hold (unknown unit, other quantity) gives 0;
// - a value text that is not a number in the user's locale throws Error.
double ConvertUnit(const QString& value, const QString& fromUnit, const QString& toUnit);

// The factor of an ordered pair of different units; false (and *factor untouched) when the
// table does not hold it.
bool conversionFactor(const QString& fromUnit, const QString& toUnit, double* factor);

// Every ordered pair the factor table holds, quantity by quantity in table order.
struct ConversionPair {
    QString from;
    QString to;
    double factor = 0;
};
QList<ConversionPair> conversionPairs();

// ConvertUnit of a stored number, exactly as if the number had been written in the general form
// (up to 15 significant digits) and read back, without the text. Sets *convertible to false (and
// returns 0) when a unit is empty or the units differ and the pair is not in the table.
// Infinities and NaN throw Error, as their text would.
double convertValue(double value, const QString& fromUnit, const QString& toUnit,
                    bool* convertible = nullptr);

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

// The quantities and their units, in the order of the factor table.
struct Quantity {
    QString name;
    QStringList units;
};
const QList<Quantity>& quantities();

} // namespace strativa
