#pragma once

#include <QLocale>
#include <QMap>
#include <QString>

namespace strativa {

class Database;
struct ParameterTable;

// What the rows behind a figure are: their kinds, and the rows with a qualifier (a value reported
// below or above a limit), which no mean or statistic takes in.
struct ValueMakeup {
    QMap<QString, int> kinds; // rows with a value and no qualifier, by kind (as stored, lower case)
    int unspecified = 0;      // of those, the rows without a kind
    int below = 0;            // rows with a value and the qualifier "<"
    int above = 0;            // ... ">"
    int censored() const { return below + above; }
    int used() const; // rows with a value and no qualifier
};

// The makeup of the rows "FROM table " + wherePart that have a value in valueColumn. A database
// without the value fields gives every row as unspecified and none censored.
ValueMakeup valueMakeupOf(Database& db, const ParameterTable& table, const QString& valueColumn,
                          const QString& wherePart);

// wherePart limited to the rows without a qualifier (unchanged where the database lacks the
// column): the rows the means and statistics are made of.
QString uncensoredWhere(Database& db, const ParameterTable& table, const QString& wherePart);

// "1 row left out: below a limit", "3 rows left out: 2 below a limit, 1 above a limit"; empty when
// no row has a qualifier.
QString censoredNotice(const ValueMakeup& makeup, const QLocale& locale = QLocale::c());

// "mixes 2 range ends with 8 other values" when the rows mix range ends (minimum, maximum) with
// other values, else "mixes 1 limit with 3 other values" for limits among measurements; empty
// when the rows are of one sort. Counts are written in locale (scripts: the C locale).
QString mixingNotice(const ValueMakeup& makeup, const QLocale& locale = QLocale::c());

} // namespace strativa
