#pragma once

#include <QString>

namespace strativa {

class Database;

// What an import added, table by table.
struct ImportSummary {
    int references = 0;
    int materials = 0;
    int chemicals = 0;
    int soilProperties = 0;
    int adsorption = 0;
    int dispersivity = 0;
    int halfLives = 0;
    int drinkingWaterStandards = 0;
    int chemicalProperties = 0;
    int referenceLinks = 0;
    // One line per table with a count, for a report to the user.
    QString describe() const;
};

// Imports a folder of literature CSV files into db in one transaction: any error stores nothing
// and throws Error naming the file, line and column.
ImportSummary importLiterature(Database& db, const QString& folder);

} // namespace strativa
