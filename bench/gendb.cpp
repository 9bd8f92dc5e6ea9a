// strativa-gendb PATH [chemicals] [half-life rows] [rows of every other value table]
// Writes a synthetic database for trying windows and exports on large data by hand.
#include "SyntheticDatabase.h"

#include "Error.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: strativa-gendb PATH [chemicals] [half-life rows] [other rows]\n");
        return 2;
    }
    strativa::bench::SyntheticShape shape;
    shape.chemicals = args.value(2, QStringLiteral("100000")).toInt();
    shape.halfLifeRows = args.value(3, QStringLiteral("1000000")).toInt();
    const int other = args.value(4, QStringLiteral("10000")).toInt();
    shape.soilParameterRows = shape.adsorptionRows = shape.dispersivityRows = other;
    shape.drinkingWaterRows = shape.chemicalPropertyRows = other;
    try {
        strativa::bench::makeSyntheticDatabase(args[1], shape);
    } catch (const strativa::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
