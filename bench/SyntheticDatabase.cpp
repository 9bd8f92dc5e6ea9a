/*
 * Builds a SQLite database of made-up literature data for the benchmarks: it creates the file from
 * the schema, then fills the catalogue tables (materials, chemicals, optional synonyms,
 * references) with numbered names and the value tables with rows drawn from one seeded Mersenne
 * Twister, all inside one transaction. Connection turns any SQLite failure into an Error; Insert
 * wraps a prepared statement whose values are streamed in column order with << and written by
 * insert(). Every random draw comes from the same engine in a fixed order, so a shape and seed
 * reproduce the same rows, and changing the order of draws changes every later row.
 */
#include "SyntheticDatabase.h"

#include "Error.h"
#include "data/Database.h"

#include <QFile>

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace strativa::bench {

namespace {

class Connection {
public:
    // Opens without the create flag, so the file must already exist; SQLite normally returns a
    // handle even when opening fails, which lets fail() read its message.
    explicit Connection(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail();
    }
    ~Connection() { sqlite3_close_v2(db_); }

    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    // Always throws, carrying SQLite's latest message for this connection.
    [[noreturn]] void fail() const { throw Error(QString::fromUtf8(sqlite3_errmsg(db_))); }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// A prepared insert: bind the row's values in order, then insert() runs and resets it.
class Insert {
public:
    Insert(Connection& c, const char* sql) : c_(c)
    {
        if (sqlite3_prepare_v2(c.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK)
            c.fail();
    }
    ~Insert() { sqlite3_finalize(stmt_); }

    // The pre-increment makes the first << bind parameter 1, since SQLite numbers parameters from
    // 1.
    Insert& operator<<(int value) { return check(sqlite3_bind_int(stmt_, ++column_, value)); }
    Insert& operator<<(double value) { return check(sqlite3_bind_double(stmt_, ++column_, value)); }
    Insert& operator<<(const std::string& value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, which callers rely on when they pass
        // temporaries such as numbered(...) that die at the end of the statement.
        return check(sqlite3_bind_text(stmt_, ++column_, value.data(), int(value.size()), SQLITE_TRANSIENT));
    }
    // Static binding suits the string literals and unit tables, which outlive the insert; a null
    // pointer binds SQL NULL, which is how pick()'s missing unit arrives.
    Insert& operator<<(const char* value)
    {
        return check(value ? sqlite3_bind_text(stmt_, ++column_, value, -1, SQLITE_STATIC)
                           : sqlite3_bind_null(stmt_, ++column_));
    }
    // A single insert must end in SQLITE_DONE; after the reset every parameter is bound again from
    // column 1 for the next row.
    void insert()
    {
        if (sqlite3_step(stmt_) != SQLITE_DONE)
            c_.fail();
        sqlite3_reset(stmt_);
        column_ = 0;
    }

private:
    Insert& check(int rc)
    {
        if (rc != SQLITE_OK)
            c_.fail();
        return *this;
    }
    Connection& c_;
    sqlite3_stmt* stmt_ = nullptr;
    int column_ = 0;
};

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    // Both ends are inclusive; the distribution is made per call, so all state lives in the
    // engine.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    // A positive value with four significant digits, spread over a few decades around 1.
    double value()
    {
        // v = 10^u with u uniform in [-3, 3), so values run from 0.001 to under 1000; the scale
        // keeps four significant digits, e.g. v = 0.0123456 gives floor(log10 v) = -2, scale 10^5,
        // and round(1234.56) / 10^5 = 0.01235.
        const double v = std::pow(10.0, std::uniform_real_distribution<double>(-3, 3)(engine_));
        const double scale = std::pow(10.0, 3 - std::floor(std::log10(v)));
        return std::round(v * scale) / scale;
    }
    // Uses one draw when the unit is null and two otherwise, so the count of draws per row varies
    // with the data.
    template <std::size_t N> const char* pick(const std::array<const char*, N>& units)
    {
        // One row in a hundred has no unit.
        return between(0, 99) == 0 ? nullptr : units[std::size_t(between(0, int(N) - 1))];
    }

private:
    std::mt19937 engine_;
};

const std::array<const char*, 4> timeUnits{"Days", "Month", "Years", "Decade"};
const std::array<const char*, 3> conductivityUnits{"m/s", "ft/s", "U.S.gal/day/ft2"};
const std::array<const char*, 2> adsorptionUnits{"ml/g", "L/kg"};
const std::array<const char*, 7> lengthUnits{"mm", "cm", "m", "in", "ft", "yard", "mile"};
const std::array<const char*, 5> concentrationUnits{"mg/L", "ug/L", "g/m3", "ppm", "ppb"};
const std::array<const char*, 4> densityUnits{"g/cm3", "g/m3", "mm/m3", "kg/m3"};
const std::array<const char*, 6> referenceTypes{"SP", "AD", "DI", "HL", "DW", "PP"};
const std::array<const char*, 4> soilParameters{"HC", "PO", "SY", "SS"};

// numbered("Material", 42) gives "Material 0000042"; the zero padding keeps names in key order up
// to 9,999,999.
std::string numbered(const char* prefix, int n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %07d", prefix, n);
    return buffer;
}

// The names made here are ASCII: the key the program folds them to is their lower case.
std::string nameKey(std::string name)
{
    // The cast to unsigned char keeps std::tolower's argument in its valid range for any byte.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

QString schemaFile()
{
    // The path comes from the STRATIVA_SCHEMA_FILE macro.
    return QStringLiteral(STRATIVA_SCHEMA_FILE);
}

void makeSyntheticDatabase(const QString& path, const SyntheticShape& shape)
{
    QFile schema(schemaFile());
    if (!schema.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the schema %1").arg(schemaFile()));
    // createFromSchema makes the file at path from the schema text, before this file opens it.
    Database::createFromSchema(path, QString::fromUtf8(schema.readAll()));

    Connection c(path);
    // SQLite skips syncing to disk and keeps the rollback journal in memory, so the load writes
    // far less; a crash mid-load can leave the file corrupt.
    c.exec("PRAGMA synchronous = OFF");
    c.exec("PRAGMA journal_mode = MEMORY");
    // The indexes take rows in random key order; a large cache keeps that off the disk.
    c.exec("PRAGMA cache_size = -131072");
    c.exec("BEGIN");
    Random r(shape.seed);
    // At least one row of each catalogue, so between(1, n) always has a valid range for the value
    // rows that point at them.
    const int materials = std::max(shape.materials, 1);
    const int chemicals = std::max(shape.chemicals, 1);
    const int references = std::max(shape.references, 1);
    {
        // Each block scopes its Insert, so the statement is finalized before the next table's is
        // prepared.
        Insert ins(c, "INSERT INTO MATERIAL (Cod_Material, Material, NameKey) VALUES (?, ?, ?)");
        for (int i = 1; i <= materials; ++i) {
            ins << i << numbered("Material", i) << nameKey(numbered("Material", i));
            ins.insert();
        }
    }
    {
        Insert ins(c, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical, NameKey) VALUES (?, ?, ?)");
        for (int i = 1; i <= chemicals; ++i) {
            ins << i << numbered("Chemical", i) << nameKey(numbered("Chemical", i));
            ins.insert();
        }
    }
    if (shape.synonymsPerChemical > 0) {
        Insert ins(c, "INSERT INTO ChemicalSynonym (ChemicalSynonymID, ChemicalId, Synonym, NameKey) "
                      "VALUES (?, ?, ?, ?)");
        // Synonym keys run on across chemicals: with two per chemical, chemical 3 gets keys 5 and
        // 6.
        int id = 0;
        for (int i = 1; i <= chemicals; ++i) {
            for (int k = 0; k < shape.synonymsPerChemical; ++k) {
                // The letter cycles A to Z, so k and k + 26 give the same synonym text for a
                // chemical.
                const std::string prefix = std::string("Alias ") + char('A' + k % 26);
                ins << ++id << i << numbered(prefix.c_str(), i) << nameKey(numbered(prefix.c_str(), i));
                ins.insert();
            }
        }
    }
    {
        Insert ins(c, "INSERT INTO REFERENCE (ReferenceID, Reference, Type, NameKey) VALUES (?, ?, ?, ?)");
        for (int i = 1; i <= references; ++i) {
            // The type cycles with the key (key 1 gets "AD", key 6 "SP"), so the reference rows
            // take no random draws.
            ins << i << numbered("Author, A. (1990). Groundwater study no.", i)
                << referenceTypes[std::size_t(i % 6)]
                << nameKey(numbered("Author, A. (1990). Groundwater study no.", i));
            ins.insert();
        }
    }
    {
        Insert ins(c,
                   "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                   "BestEstimateUnit, Comments, Kind) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The kind cycles with the key, so the random rows stay those of every earlier run.
        static const char* const kinds[] = {"single", "mean", "minimum", "maximum"};
        for (int i = 1; i <= shape.halfLifeRows; ++i) {
            // Per row the draws come in a fixed order: chemical, reference, value, then the unit.
            ins << i << r.between(1, chemicals) << r.between(1, references) << r.value() << r.pick(timeUnits)
                << "aerobic" << kinds[i % 4];
            ins.insert();
        }
    }
    {
        Insert ins(c, "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, "
                      "BestEstimate, Unit, Comments) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= shape.soilParameterRows; ++i) {
            const char* parameter = soilParameters[std::size_t(r.between(0, 3))];
            const std::string p = parameter;
            // HC gets a random conductivity unit, SS always "1/m", PO and SY a null unit; PO and
            // SY values are fractions from 0.01 to 0.60 in steps of 0.01.
            const char* unit = p == "HC" ? r.pick(conductivityUnits) : p == "SS" ? "1/m" : nullptr;
            const double value = p == "PO" || p == "SY" ? r.between(1, 60) / 100.0 : r.value();
            // The trailing "" binds empty text, not NULL, for Comments.
            ins << i << r.between(1, materials) << r.between(1, references) << parameter << value << unit
                << "";
            ins.insert();
        }
    }
    {
        Insert ins(c,
                   "INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
                   "BestEstimateUnit, Comments) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= shape.adsorptionRows; ++i) {
            ins << i << r.between(1, chemicals) << r.between(1, materials) << r.between(1, references)
                << r.value() << r.pick(adsorptionUnits) << "";
            ins.insert();
        }
    }
    {
        Insert ins(c,
                   "INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID, DistanceBestEstimate, "
                   "DistanceBestEstimateUnit, DispersityBestEstimate, DispersityBestEstimateUnit, Comments) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= shape.dispersivityRows; ++i) {
            // Each dispersivity row has two values, each with its own randomly picked length unit.
            ins << i << r.between(1, materials) << r.between(1, references) << r.value()
                << r.pick(lengthUnits) << r.value() << r.pick(lengthUnits) << "";
            ins.insert();
        }
    }
    {
        Insert ins(c, "INSERT INTO DrinkingWaterStandard (DrinkingWaterStandardID, ChemicalID, ReferenceID, "
                      "MaximumContaminantLevelStandard, MaximumContaminantLevelStandardType, "
                      "MaximumContaminantLevelUnit, Comments) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= shape.drinkingWaterRows; ++i) {
            ins << i << r.between(1, chemicals) << r.between(1, references) << r.value() << "MCL"
                << r.pick(concentrationUnits) << "";
            ins.insert();
        }
    }
    {
        Insert ins(c,
                   "INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS, ChemicalType, "
                   "KinematicViscosity, DensityEstimate, DensityUnit, SolubilityEstimate, SolubilityUnit, "
                   "LogKowEstimate, VapourPressureEstimate, HenrysCoefficientEstimate, Comments) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert link(c, "INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, ?)");
        for (int i = 1; i <= shape.chemicalPropertyRows; ++i) {
            char cas[32];
            // CAS-shaped text made from the key: i = 123 gives 50 + 123 = 173, 23 and 3, so
            // "173-23-3".
            std::snprintf(cas, sizeof cas, "%d-%02d-%d", 50 + i % 9000, i % 100, i % 10);
            ins << i << r.between(1, chemicals) << std::string(cas) << "Volatile" << r.value() << r.value()
                << r.pick(densityUnits) << r.value() << r.pick(concentrationUnits) << r.value() << r.value()
                << r.value() << "";
            ins.insert();
            // Each property row gets one EPA_REF link to a random reference, drawn after the row's
            // own values.
            link << r.between(1, references) << i;
            link.insert();
        }
    }
    // Nothing generated becomes visible in the file until this commit.
    c.exec("COMMIT");
}

void makeSyntheticDatabase(const QString& path, int chemicals, int halfLifeRows)
{
    // Every other field keeps its SyntheticShape default: 1,000 materials and references, no other
    // value rows, seed 1.
    SyntheticShape shape;
    shape.chemicals = chemicals;
    shape.halfLifeRows = halfLifeRows;
    makeSyntheticDatabase(path, shape);
}

std::vector<int> someChemicals(int chemicals)
{
    // A fixed seed of 7 gives the same 64 keys every run; the upper bound chemicals - 1000 needs
    // at least 1,001 chemicals, e.g. 100,000 chemicals give keys from 1 to 99,000.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(1, chemicals - 1000);
    std::vector<int> rows(64);
    for (int& r : rows)
        r = pick(random);
    return rows;
}

} // namespace strativa::bench
