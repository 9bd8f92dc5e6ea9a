#pragma once

// Units as people type them (the command-line tool, the CSV importer): another letter case or a
// common spelling is taken for the unit it names, when it names exactly one of the units valid
// where it was typed. ConvertUnit and the windows' lists compare unit texts exactly and do not use
// this.

#include <QString>
#include <QStringList>

namespace strativa {

struct UnitMatch {
    enum Kind {
        Exact,     // the text is one of the allowed units
        Spelling,  // another spelling of exactly one allowed unit
        Unknown,   // names no allowed unit
        Ambiguous, // may mean several allowed units
    };
    Kind kind = Unknown;
    QString unit;           // the canonical text, for Exact and Spelling
    QStringList candidates; // for Ambiguous: the units it may mean, in the order of the allowed list

    bool found() const { return kind == Exact || kind == Spelling; }
};

// The unit typed means among allowed: the text itself when allowed holds it, otherwise the one
// allowed unit it spells with another letter case, blanks, dots, µ or superscripts, or a common
// name of one of its parts ("m/day" for "m/d", "days" for "Days", "yr" for "Years", "U.S. gal/day/ft2"
// for "U.S.gal/day/ft2", "µg/L" for "ug/L"). Blanks around the text are ignored; an empty text is
// Unknown. Texts that are not units of the program (allowed may hold "cp") match by case and
// blanks only.
UnitMatch matchUnit(const QString& typed, const QStringList& allowed);

// Every unit text of the conversions, each once, quantity by quantity.
QStringList knownUnits();

// The units a unit converts with: those of its quantity (of both, for "g/m3"), itself included.
// Empty for a text that is no unit of the conversions.
QStringList unitsConvertibleWith(const QString& unit);

} // namespace strativa
