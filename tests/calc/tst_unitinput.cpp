// Units as people type them: another letter case or a common spelling is taken for the one unit it
// names among the units valid where it was typed; unknown and ambiguous texts are not.
#include "calc/UnitConversion.h"
#include "calc/UnitInput.h"
#include "calc/WordChoice.h"
#include "data/ParameterTables.h"

#include <QtTest>

using namespace strativa;

namespace {

// The unit lists the importer and the command-line tool match against, by name.
QStringList listNamed(const QString& name)
{
    // Each name selects one unit list. 'conductivity' and 'storage' come from the soil units of HC
    // and SS, and 'time' from the half-life table. 'viscosity' is a list of its one unit. 'all' is
    // every known unit, so a typed text can name units of several quantities there.
    if (name == "conductivity")
        return soilUnits("HC");
    if (name == "storage")
        return soilUnits("SS");
    if (name == "adsorption")
        return parameterTable(ParameterKind::Adsorption).units;
    if (name == "length")
        return lengthUnits();
    if (name == "time")
        return parameterTable(ParameterKind::HalfLife).units;
    if (name == "concentration")
        return concentrationUnits();
    if (name == "solubility")
        return solubilityUnits();
    if (name == "density")
        return densityUnits();
    if (name == "viscosity")
        return {"cp"};
    if (name == "all")
        return knownUnits();
    // qFatal ends the whole run, so a data row with a misspelt list name fails loudly instead of
    // matching against nothing.
    qFatal("no list %s", qPrintable(name));
}

} // namespace

class UnitInputTest final : public QObject {
    Q_OBJECT
private slots:
    void matchesTypedUnits_data();
    void matchesTypedUnits();
    void everyUnitIsFoundInAnyLetterCaseWithinItsQuantity();
    void unitsConvertibleWithAUnitAreItsQuantity();
};

void UnitInputTest::matchesTypedUnits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected"); // the unit, or the candidates of an ambiguous text

    // The kinds are kept as int because the data column is int; matchesTypedUnits casts match.kind
    // to int before it compares them.
    const int exact = UnitMatch::Exact, spelling = UnitMatch::Spelling, unknown = UnitMatch::Unknown,
              ambiguous = UnitMatch::Ambiguous;
    // Each call adds one data row: a row name, the typed text, the list name, the kind expected
    // and the expected units.
    auto row = [](const char* name, const QString& typed, const char* list, int kind,
                  const QStringList& expected) {
        QTest::newRow(name) << typed << QString(list) << kind << expected;
    };
    // The rows down to the next blank line each resolve to one unit. Exact is kept for the unit
    // text as the list holds it; every other letter case, blank or spelling gives Spelling.
    row("as written", "m/s", "conductivity", exact, {"m/s"});
    row("added unit as written", "m/d", "conductivity", exact, {"m/d"});
    row("m/day", "m/day", "conductivity", spelling, {"m/d"});
    row("upper case", "M/D", "conductivity", spelling, {"m/d"});
    row("words", "meters / day", "conductivity", spelling, {"m/d"});
    row("ft/day", "ft/day", "conductivity", spelling, {"ft/d"});
    row("feet per d", "feet/d", "conductivity", spelling, {"ft/d"});
    row("cm/sec", "cm/sec", "conductivity", spelling, {"cm/s"});
    row("gallons with blanks", "U.S. gal/day/ft2", "conductivity", spelling, {"U.S.gal/day/ft2"});
    row("gallons with superscript", "US gal/d/ft\u00B2", "conductivity", spelling, {"U.S.gal/day/ft2"});
    row("gpd/ft2", "gpd/ft2", "conductivity", spelling, {"U.S.gal/day/ft2"});
    row("days", "days", "time", spelling, {"Days"});
    row("DAYS", "DAYS", "time", spelling, {"Days"});
    row("d", "d", "time", spelling, {"Days"});
    row("blanks around", " Days ", "time", spelling, {"Days"});
    row("yr", "yr", "time", spelling, {"Years"});
    row("a", "a", "time", spelling, {"Years"});
    row("months", "months", "time", spelling, {"Month"});
    row("decades", "decades", "time", spelling, {"Decade"});
    row("hr", "hr", "time", spelling, {"Hours"});
    row("min", "min", "time", spelling, {"Minutes"});
    row("sec", "sec", "time", spelling, {"Seconds"});
    row("wk", "wk", "time", spelling, {"Weeks"});
    row("micro sign", "\u00B5g/L", "concentration", spelling, {"ug/L"});
    row("greek mu", "\u03BCg/l", "concentration", spelling, {"ug/L"});
    row("mcg/L", "mcg/L", "concentration", spelling, {"ug/L"});
    row("ng/l", "ng/l", "concentration", spelling, {"ng/L"});
    row("PPM", "PPM", "concentration", spelling, {"ppm"});
    row("lbs/gallon", "lbs/gallon", "concentration", spelling, {"lb/gal"});
    // The density list holds mm/m3, and the row name reads mg/m3 as that unit. The typed text is a
    // spelling of it, not an exact match.
    row("milligrams in density", "mg/m3", "density", spelling, {"mm/m3"});
    row("g/mL", "g/mL", "density", spelling, {"g/cm3"});
    row("superscript three", "kg/m\u00B3", "density", spelling, {"kg/m3"});
    row("m-1", "m-1", "storage", spelling, {"1/m"});
    row("superscript minus one", "ft\u207B\u00B9", "storage", spelling, {"1/ft"});
    row("mL/g", "mL/g", "adsorption", spelling, {"ml/g"});
    row("l/kg", "l/kg", "adsorption", spelling, {"L/kg"});
    row("metres", "metres", "length", spelling, {"m"});
    row("CP", "CP", "viscosity", spelling, {"cp"});
    // The all list holds mg/m3 itself, so the exact text wins even though mg/m3 is also a spelling
    // of the density list's mm/m3.
    row("an exact text wins over a spelling", "mg/m3", "all", exact, {"mg/m3"});
    row("spelling, all units", "m/day", "all", spelling, {"m/d"});

    // An empty text, a word no list knows, and units valid only in another list all give Unknown
    // with no candidates.
    row("empty", "", "time", unknown, {});
    row("no unit", "furlong", "length", unknown, {});
    // 'days' is a time unit, but it is looked for among conductivity units only, so the quantity
    // limits what a text can name.
    row("unit of another quantity", "days", "conductivity", unknown, {});
    row("quantity without that unit", "m/min", "conductivity", unknown, {});
    row("unit the list does not offer", "ppt", "solubility", unknown, {});
    // yd is refused here, although a yard is a length, because the length list does not offer it.
    row("yard not offered for dispersivity", "yd", "length", unknown, {});

    // 'm' matches both Month and Minutes of the time list, so nothing is chosen. The candidates
    // come in list order.
    row("m for a time", "m", "time", ambiguous, {"Month", "Minutes"});
    // Among all units, 'M' matches the metre by letter case and Month and Minutes by spelling.
    // None is exact, so all three are candidates.
    row("M among all units", "M", "all", ambiguous, {"m", "Month", "Minutes"});
    row("MG/M3 among all units", "MG/M3", "all", ambiguous, {"mg/m3", "mm/m3"});
}

void UnitInputTest::matchesTypedUnits()
{
    QFETCH(QString, typed);
    QFETCH(QString, list);
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    // listNamed builds the list afresh on each call, so every row matches against the list as the
    // importer sees it.
    const UnitMatch match = matchUnit(typed, listNamed(list));
    QCOMPARE(int(match.kind), kind);
    // A found unit is expected[0], and a match that names a unit carries no candidates. value(0)
    // gives an empty string for an empty list.
    if (match.found()) {
        QCOMPARE(match.unit, expected.value(0));
        QVERIFY(match.candidates.isEmpty());
    } else {
        QCOMPARE(match.unit, QString());
        // Unknown rows expect an empty candidate list whatever their expected column holds. Only
        // Ambiguous rows are checked against their candidates.
        QCOMPARE(match.candidates, kind == UnitMatch::Ambiguous ? expected : QStringList());
    }
}

// No unit's own text, in whatever letter case, is mistaken for another unit of its quantity.
void UnitInputTest::everyUnitIsFoundInAnyLetterCaseWithinItsQuantity()
{
    for (const Quantity& q : quantities()) {
        for (const QString& unit : q.units) {
            // Within its own quantity, a unit typed exactly as listed must come back Exact.
            QCOMPARE(int(matchUnit(unit, q.units).kind), int(UnitMatch::Exact));
            // The upper-case, lower-case and blank-padded forms must each resolve to the same
            // unit. This fails if two units of one quantity differ only in letter case.
            for (const QString& typed : {unit.toUpper(), unit.toLower(), QStringLiteral(" %1 ").arg(unit)}) {
                const UnitMatch match = matchUnit(typed, q.units);
                QVERIFY2(match.found() && match.unit == unit,
                         qPrintable(QStringLiteral("%1 in %2: %3 (%4)")
                                        .arg(typed, q.name, match.unit, match.candidates.join(", "))));
            }
        }
    }
}

void UnitInputTest::unitsConvertibleWithAUnitAreItsQuantity()
{
    // The list covers the whole time quantity in its own order, Hours included.
    QCOMPARE(unitsConvertibleWith("Hours"),
             QStringList({"Days", "Month", "Years", "Decade", "Seconds", "Minutes", "Hours", "Weeks"}));
    // g/m3 is a concentration and a density.
    const QStringList gm3 = unitsConvertibleWith("g/m3");
    // g/m3 belongs to two quantities, so its list joins units of both, yet it names g/m3 only
    // once.
    QVERIFY(gm3.contains("ng/L") && gm3.contains("kg/m3"));
    QCOMPARE(gm3.count("g/m3"), 1);
    // cp converts to nothing, so the list is empty rather than holding cp itself.
    QCOMPARE(unitsConvertibleWith("cp"), QStringList());
    // Pins the number of distinct known units: adding or removing a unit must change this count.
    QCOMPARE(knownUnits().size(), 50);
    // wordChoice joins words with commas and puts 'or' before the last one, as in the 'Month or
    // Minutes' of the CLI messages.
    QCOMPARE(wordChoice({"a", "b", "c"}), QString("a, b or c"));
}

QTEST_GUILESS_MAIN(UnitInputTest)
#include "tst_unitinput.moc"
