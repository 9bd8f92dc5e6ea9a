#pragma once

// A parameter set written out: JSON with everything (for scripts), CSV with one row per input, and
// a Markdown report table followed by the bibliography of the references behind its inputs.
// Numbers are written with a point and up to 17 significant digits, whatever the locale.

#include "data/ParameterSets.h"

#include <QString>

namespace strativa {

class Database;

// { "name", "comments", "inputs": [ { "position", "label", "value", "unit", "note", "takenOn",
// "source", "definition", "n", "rows": [ { "id", "value", "unit", "reference" } ],
// "references": [ { "id", "citation" } ] } ] }. A row no longer in its table is listed by its id
// with "missing": true.
QString parameterSetJson(Database& db, const ParameterSet& set);

// A header line, then one row per input: position, label, value, unit, source, statistic, n,
// taken_on, definition (the selection or the formula with its inputs), references (short citations
// separated by "; "), note. Lines end in CRLF, fields are quoted where they must be.
QString parameterSetCsv(Database& db, const ParameterSet& set);

enum class BibliographyFormat { Citations, BibTeX, Ris };

// "# <name>", the comments, a table (label, figure, unit, statistic, n, source or formula,
// references as short citations), then "## References": every reference behind an input once, as
// a list of citations or a BibTeX or RIS block.
QString parameterSetMarkdown(Database& db, const ParameterSet& set,
                             BibliographyFormat bibliography = BibliographyFormat::Citations);

// How the report and the windows describe an input's origin: "Half-Life of Benzene, geometric
// mean in Days", "site value", "Kd = Koc × foc (koc = Koc, foc = foc)".
QString inputOrigin(const ParameterInput& input);

} // namespace strativa
