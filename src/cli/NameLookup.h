#pragma once

#include "data/ParameterTables.h"

#include <QString>
#include <QStringList>

namespace strativa {
class Database;
}

namespace strativa::cli {

// The six parameter tables by the names a user types: the window titles ("Half-Life",
// "Drinking Water Standard") and the stored names ("HalfLife", "Dispersity"), in any letter case,
// with or without blanks, hyphens and underscores. nullptr for any other name.
const ParameterTable* findParameterTable(const QString& name);
// The same; an unknown name throws UsageError listing the titles and the closest one.
const ParameterTable& requireParameterTable(const QString& name);
// The window titles, in menu order.
QStringList parameterTableTitles();

// The caption of the export menu item for a name a user gives an export: the caption itself, a
// parameter table's title or stored name, MATERIAL/CHEMICAL/REFERENCE. Other names unchanged.
QString exportCaptionOf(const QString& name);
// " Did you mean ...?" among the export captions; empty when none is close.
QString exportSuggestion(const QString& name);

// A name compared the way table names are: case-folded, letters and digits only.
QString compactName(const QString& name);

// Up to three candidates closest to typed (letter case ignored), closest first; a third of the
// letters may be wrong, and a name that begins with typed counts as close.
QStringList closestNames(const QString& typed, const QStringList& candidates);
// " Did you mean 'Benzene'?" (or "'A', 'B' or 'C'") for the candidates closest to typed, compared
// without regard to letter case; empty when none is close.
QString didYouMean(const QString& typed, const QStringList& candidates);

// The code of the material or chemical a user names, trimmed, letter case ignored: a material by its
// name; a chemical by its name, a synonym or its CAS number. An unknown name throws UsageError
// "No chemical named 'X'." with the closest names and synonyms ("Did you mean 'PCE'
// (Tetrachloroethylene)?"); a name or number of several chemicals throws UsageError naming them.
int itemIdByName(Database& db, ItemKind kind, const QString& name);

} // namespace strativa::cli
