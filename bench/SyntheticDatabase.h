#pragma once

#include <QString>

#include <vector>

namespace strativa::bench {

// How many rows of each kind a synthetic database gets. Value rows point at random catalogue
// rows, carry random values with four significant digits and a unit of their quantity (a few
// null ones), so windows, averages and exports see data shaped like the literature data.
struct SyntheticShape {
    int materials = 1000;
    int chemicals = 1000;
    int references = 1000;
    int halfLifeRows = 0;
    int soilParameterRows = 0;
    int adsorptionRows = 0;
    int dispersivityRows = 0;
    int drinkingWaterRows = 0;
    int chemicalPropertyRows = 0;
    int synonymsPerChemical = 0; // "Alias A 0000001", "Alias B 0000001", ...
    unsigned seed = 1;
};

// Creates a new database file at path (which must not exist) from src/data/schema.sql and fills
// it in one transaction. The same shape and seed always give the same rows. Throws Error.
void makeSyntheticDatabase(const QString& path, const SyntheticShape& shape);

// The common case: chemicals and half-life rows (materials and references 1,000 each).
void makeSyntheticDatabase(const QString& path, int chemicals, int halfLifeRows);

// 64 chemical keys between 1 and chemicals - 1000, the same every run: the items the window-move
// benchmarks go to, so a window and its raw baseline visit the same rows.
std::vector<int> someChemicals(int chemicals);

// The schema file the generator reads.
QString schemaFile();

} // namespace strativa::bench
