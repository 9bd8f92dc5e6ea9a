// strativa-gendb PATH [chemicals] [half-life rows] [rows of every other value table]; --help says so.
// Writes a synthetic database for trying windows and exports on large data by hand.
#include "SyntheticDatabase.h"

#include "Error.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: strativa-gendb PATH [CHEMICALS] [HALF-LIFE ROWS] [OTHER ROWS]\n"
    "\n"
    "Writes a synthetic Strativa database file at PATH for trying windows and exports on\n"
    "large data by hand: CHEMICALS chemicals (default 100000), HALF-LIFE ROWS half-life\n"
    "rows (default 1000000) and OTHER ROWS rows in every other value table (default\n"
    "10000). PATH must not begin with --; write ./--name for such a file.\n"
    "\n"
    "Options:\n"
    "  -h, --help  Show this help.\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Options are checked before the argument count, so "-h" among too many arguments still prints
    // the help, and a mistyped option is reported as one rather than as a wrong number of
    // arguments.
    for (const QString& argument : args.mid(1)) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        // An option is never taken for a file name or a count: "--hepl" would write a database.
        if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            bool number = false;
            argument.toInt(&number);
            if (!number || argument.startsWith(QLatin1String("--"))) {
                std::fprintf(stderr, "strativa-gendb: unknown option '%s'\n%s", qPrintable(argument), kUsage);
                return 2;
            }
        }
    }
    // PATH plus at most three counts, which is 2 to 5 entries with the program name.
    if (args.size() < 2 || args.size() > 5) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool ok = true;
    // Returns the count at index, or the fallback when that argument is absent. A bad count clears
    // ok, but all three are still read, so one message covers them.
    auto count = [&](int index, const char* fallback) {
        bool valid = false;
        const int n = args.value(index, QString::fromLatin1(fallback)).toInt(&valid);
        ok = ok && valid && n >= 0;
        return n;
    };
    strativa::bench::SyntheticShape shape;
    shape.chemicals = count(2, "100000");
    shape.halfLifeRows = count(3, "1000000");
    const int other = count(4, "10000");
    if (!ok) {
        std::fprintf(stderr, "strativa-gendb: the counts must be whole numbers of 0 or more\n%s", kUsage);
        return 2;
    }
    // The fourth count fills the other five value tables alike; only chemicals and half-life rows
    // have counts of their own.
    shape.soilParameterRows = shape.adsorptionRows = shape.dispersivityRows = other;
    shape.drinkingWaterRows = shape.chemicalPropertyRows = other;
    // The one error type the generator throws is reported here with exit code 1, apart from the
    // usage errors, which exit with 2.
    try {
        strativa::bench::makeSyntheticDatabase(args[1], shape);
    } catch (const strativa::Error& e) {
        std::fprintf(stderr, "strativa-gendb: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
