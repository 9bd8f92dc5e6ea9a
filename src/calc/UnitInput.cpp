#include "UnitInput.h"

#include "UnitConversion.h"

#include <QHash>

namespace strativa {

namespace {

// Common names of the parts of a unit (between the slashes), each with the part the program's
// units use. Keys and values are written as spellingKey() leaves them: folded to lower case,
// without blanks or dots.
const QHash<QString, QString>& partNames()
{
    static const QHash<QString, QString> names = [] {
        const QList<std::pair<const char*, QStringList>> groups{
            // length
            {"mm", {"millimeter", "millimeters", "millimetre", "millimetres"}},
            {"cm", {"centimeter", "centimeters", "centimetre", "centimetres"}},
            {"m", {"meter", "meters", "metre", "metres"}},
            {"in", {"inch", "inches"}},
            {"ft", {"foot", "feet"}},
            {"yard", {"yd", "yds", "yards"}},
            {"mile", {"mi", "miles"}},
            {"ft2", {"sqft"}},
            // time
            {"s", {"sec", "secs", "second", "seconds"}},
            {"min", {"mins", "minute", "minutes"}},
            {"h", {"hr", "hrs", "hour", "hours"}},
            {"day", {"d", "days"}},
            {"week", {"w", "wk", "wks", "weeks"}},
            {"month", {"mo", "mos", "mon", "mth", "mths", "months"}},
            {"year", {"y", "yr", "yrs", "a", "years"}},
            {"decade", {"decades"}},
            // mass
            {"g", {"gram", "grams"}},
            {"kg", {"kilogram", "kilograms"}},
            {"mg", {"milligram", "milligrams"}},
            {"ug", {"mcg", "microgram", "micrograms"}},
            {"ng", {"nanogram", "nanograms"}},
            {"lb", {"lbs", "pound", "pounds"}},
            // volume
            {"l", {"liter", "liters", "litre", "litres"}},
            {"ml", {"milliliter", "milliliters", "millilitre", "millilitres"}},
            {"gal", {"usgal", "gallon", "gallons", "usgallon", "usgallons"}},
        };
        QHash<QString, QString> result;
        for (const auto& [part, spellings] : groups) {
            for (const QString& spelling : spellings)
                result.insert(spelling, QString::fromLatin1(part));
        }
        return result;
    }();
    return names;
}

// Whole spellings of single units that their parts do not give. "m" alone is a time unit people
// write for minutes and for months alike, so in a list of time units it stays ambiguous.
const QHash<QString, QStringList>& unitSpellings()
{
    static const QHash<QString, QStringList> spellings{
        {"U.S.gal/day/ft2", {"gpd/ft2", "gpd/sqft"}},
        {"mm/m3", {"mg/m3"}}, // the density unit of milligrams per cubic metre
        {"g/cm3", {"g/ml", "g/cc"}},
        {"ml/g", {"cm3/g", "cc/g"}},
        {"Minutes", {"m"}},
        {"Month", {"m"}},
    };
    return spellings;
}

// A text reduced to what tells units apart: no blanks, dots or carets; µ as u; superscript digits
// and minus as plain ones; folded to lower case; "x-1" written as "1/x"; every part between the
// slashes by its common name.
QString spellingKey(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x00B5: // micro sign
        case 0x03BC: // Greek mu
            s += QLatin1Char('u');
            continue;
        case 0x00B2:
            s += QLatin1Char('2');
            continue;
        case 0x00B3:
            s += QLatin1Char('3');
            continue;
        case 0x00B9:
            s += QLatin1Char('1');
            continue;
        case 0x207B: // superscript minus
        case 0x2212: // minus sign
            s += QLatin1Char('-');
            continue;
        case '.':
        case '^':
            continue;
        default:
            break;
        }
        if (!c.isSpace())
            s += c;
    }
    s = s.toCaseFolded();
    if (s.size() > 2 && s.endsWith(QLatin1String("-1")) && !s.contains(QLatin1Char('/')))
        s = QStringLiteral("1/") + s.chopped(2);
    QStringList parts = s.split(QLatin1Char('/'));
    for (QString& part : parts)
        part = partNames().value(part, part);
    return parts.join(QLatin1Char('/'));
}

// The keys a unit answers to: its own text's and those of its further spellings.
QStringList keysOf(const QString& unit)
{
    static const QHash<QString, QStringList> known = [] {
        QHash<QString, QStringList> result;
        for (const QString& u : knownUnits()) {
            QStringList keys{spellingKey(u)};
            for (const QString& spelling : unitSpellings().value(u))
                keys << spellingKey(spelling);
            result.insert(u, keys);
        }
        return result;
    }();
    const auto it = known.constFind(unit);
    return it != known.constEnd() ? *it : QStringList{spellingKey(unit)};
}

} // namespace

UnitMatch matchUnit(const QString& typed, const QStringList& allowed)
{
    UnitMatch match;
    if (allowed.contains(typed)) {
        match.kind = UnitMatch::Exact;
        match.unit = typed;
        return match;
    }
    const QString key = spellingKey(typed);
    if (key.isEmpty())
        return match;
    for (const QString& unit : allowed) {
        if (!match.candidates.contains(unit) && keysOf(unit).contains(key))
            match.candidates << unit;
    }
    if (match.candidates.size() == 1) {
        match.kind = UnitMatch::Spelling;
        match.unit = match.candidates.takeFirst();
    } else if (match.candidates.size() > 1) {
        match.kind = UnitMatch::Ambiguous;
    }
    return match;
}

QStringList knownUnits()
{
    static const QStringList units = [] {
        QStringList result;
        for (const Quantity& q : quantities()) {
            for (const QString& unit : q.units) {
                if (!result.contains(unit))
                    result << unit;
            }
        }
        return result;
    }();
    return units;
}

QStringList unitsConvertibleWith(const QString& unit)
{
    QStringList result;
    for (const Quantity& q : quantities()) {
        if (!q.units.contains(unit))
            continue;
        for (const QString& u : q.units) {
            if (!result.contains(u))
                result << u;
        }
    }
    return result;
}

} // namespace strativa
