/*
 * Computes arithmetic, geometric and logarithmic means of one column of a table, optionally
 * converting each row into a target unit first. average checks the table and column names and
 * builds the SELECT. For a plain arithmetic mean it first tries the engine's Avg. Otherwise
 * readRows streams the rows, through the SQLite C API when the connection allows it and through
 * QSqlQuery when not. Each value goes through RowConverter into an Accumulator, which sums what
 * the chosen mean needs and counts used and left-out rows. Overflow anywhere surfaces as
 * ResultOverflow.
 */
#include "Averages.h"

#include "CalcDetail.h"
#include "ResultOverflow.h"
#include "data/Database.h"
#include "data/Error.h"
#include "data/EngineError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace strativa {

namespace {

// Switch shared by all calls, set through detail::setSqliteRowReader. When false, every row pass
// uses QSqlQuery even on SQLite.
std::atomic<bool> useSqliteApi{true};

const QString& geometricMessage()
{
    static const QString text = QStringLiteral("The geometric mean needs values greater than 0.");
    return text;
}

enum class Mean { Arithmetic, Geometric, Logarithmic };

// Sums what each mean needs, one used value at a time.
class Accumulator {
  public:
    explicit Accumulator(Mean mean) : mean_(mean) {}

    // A row that could not be converted counts as left out and adds nothing to the sums.
    void leaveOut() { ++result_.leftOut; }

    // Any non-finite input, NaN included, stops the whole mean. It is never skipped.
    void add(double value)
    {
        if (!std::isfinite(value))
            throw ResultOverflow(QStringLiteral("A value is too large to be represented, so no mean can be given."));
        switch (mean_) {
        case Mean::Arithmetic:
            sum_ += value;
            // The sum of large values can pass the largest number while their mean does not:
            // a second sum, scaled down by a power of two (exactly), gives the mean then.
            scaledSum_ += value * 0x1p-64;
            break;
        case Mean::Geometric:
            // A product of many values under- or overflows long before their mean does; the
            // mean of the logarithms does not.
            if (!(value > 0))
                throw Error(geometricMessage());
            sum_ += std::log(value);
            break;
        case Mean::Logarithmic:
            if (!(value > 0))
                throw Error(QStringLiteral("the logarithm needs values greater than 0"));
            sum_ += std::log10(value);
            break;
        }
        ++result_.used;
    }

    // With no used value the counts come back and mean keeps the value of a default AverageResult.
    AverageResult result() const
    {
        AverageResult r = result_;
        if (r.used == 0)
            return r;
        const double mean = sum_ / r.used;
        switch (mean_) {
        case Mean::Arithmetic:
            // The scaled sum is used only when the plain sum is no longer finite. Example: 1.5e308
            // and 1.5e308 give an infinite sum, but the scaled sum is 3e308·2^-64; divided by 2
            // and multiplied by 2^64 this gives 1.5e308.
            r.mean = std::isfinite(sum_) ? mean : scaledSum_ / r.used * 0x1p64;
            break;
        case Mean::Geometric:
            // Example: 2 and 8 give ln2 + ln8 = ln16, and ln16/2 = ln4, so the mean is 4.
            r.mean = std::exp(mean);
            break;
        case Mean::Logarithmic:
            // This is 10 raised to the mean of the base-10 logarithms. Example: 10 and 1000 give
            // (1 + 3) / 2 = 2, so the mean is 100.
            r.mean = std::exp(mean * std::numbers::ln10);
            break;
        }
        if (!std::isfinite(r.mean))
            throw ResultOverflow(QStringLiteral("The mean is too large to be represented as a number."));
        return r;
    }

  private:
    Mean mean_;
    double sum_ = 0;
    double scaledSum_ = 0;
    AverageResult result_;
};

// Converts row values into the target unit as convertValue does, but with the row's unit as
// UTF-8 bytes and the last unit remembered: listed rows mostly share one or two units.
class RowConverter {
  public:
    explicit RowConverter(const QString& target)
        : target_(target.toUtf8()),
          targetIndex_(detail::unitIndex(std::string_view(target_.constData(), std::size_t(target_.size()))))
    {
    }

    // False when the row cannot be converted (null or empty unit, no pair in the table).
    bool convert(double value, const char* unit, std::size_t length, double* converted)
    {
        if (unit == nullptr || length == 0 || target_.isEmpty())
            return false;
        const std::string_view text(unit, length);
        // The unit lookup runs only when the unit differs from the previous row's. A run of rows
        // in one unit costs one lookup.
        if (!haveLast_ || text != lastUnit_) {
            lastUnit_.assign(text);
            haveLast_ = true;
            // A unit byte-equal to the target needs no factor and counts as found even if the
            // table lacks the pair.
            lastEqual_ = text == std::string_view(target_.constData(), std::size_t(target_.size()));
            lastFound_ =
                lastEqual_ || detail::pairFactor(detail::unitIndex(text), targetIndex_, &lastFactor_);
        }
        // Read back first, as ConvertUnit reads the number before it looks up the pair.
        const double rounded = detail::roundToGeneral(value);
        if (!lastFound_)
            return false;
        *converted = lastEqual_ ? rounded : detail::applyFactor(rounded, lastFactor_);
        return true;
    }

  private:
    QByteArray target_;
    int targetIndex_;
    std::string lastUnit_;
    bool haveLast_ = false;
    bool lastEqual_ = false;
    bool lastFound_ = false;
    double lastFactor_ = 0;
};

// Returns the raw SQLite handle only for a QSQLITE connection whose driver handle really is a
// sqlite3*. A null result sends readRows down the QSqlQuery path.
sqlite3* sqliteHandle(const QSqlDatabase& connection)
{
    if (!useSqliteApi || connection.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Finalizes the prepared statement on every exit, the throwing ones included; finalizing a null
// statement does nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Streams the rows of sql (value[, unit]) into the accumulator: forward only, nothing kept.
void readRows(Database& db, const QString& sql, bool withUnit, const QString& targetUnit, Accumulator& acc)
{
    QSqlDatabase connection = db.connection();
    RowConverter converter(targetUnit);
    // Without a unit column every value is added as it is and the converter is not consulted.
    auto take = [&](double value, const char* unit, std::size_t length) {
        if (!withUnit) {
            acc.add(value);
            return;
        }
        double converted = 0;
        if (!converter.convert(value, unit, length, &converted)) {
            acc.leaveOut();
            return;
        }
        // Conversion can turn a finite value into infinity, and that is reported with the target
        // unit named.
        if (!std::isfinite(converted))
            throw ResultOverflow(
                QStringLiteral("A value converted into %1 is too large to be represented, so no mean can be given.")
                    .arg(targetUnit));
        acc.add(converted);
    };

    if (sqlite3* handle = sqliteHandle(connection)) {
        Statement st;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st.stmt, nullptr) != SQLITE_OK)
            throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
        int rc;
        while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
            // A NULL value is neither used nor left out: it does not count at all.
            if (sqlite3_column_type(st.stmt, 0) == SQLITE_NULL)
                continue;
            const double value = sqlite3_column_double(st.stmt, 0);
            const char* unit = nullptr;
            std::size_t length = 0;
            if (withUnit) {
                // The text is read before the byte count, as SQLite requires. A NULL unit yields a
                // null pointer, which the converter turns into a left-out row.
                unit = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 1));
                length = std::size_t(sqlite3_column_bytes(st.stmt, 1));
            }
            take(value, unit, length);
        }
        // Anything but SQLITE_DONE after the loop means stepping failed part way.
        if (rc != SQLITE_DONE)
            throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
        return;
    }

    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw Error(engineMessage(query.lastError()));
    while (query.next()) {
        const QVariant value = query.value(0);
        if (value.isNull())
            continue;
        QByteArray unit;
        if (withUnit) {
            const QVariant unitValue = query.value(1);
            if (!unitValue.isNull())
                unit = unitValue.toString().toUtf8();
        }
        // A NULL unit passes a null pointer and an empty one passes length 0; the converter leaves
        // either row out.
        take(value.toDouble(), unit.isNull() ? nullptr : unit.constData(), std::size_t(unit.size()));
    }
    if (query.lastError().isValid())
        throw Error(engineMessage(query.lastError()));
}

AverageResult average(Mean mean, Database& db, const QString& valueColumn, const QString& table,
                      const QString& unitColumn, const QString& targetUnit, const QString& wherePart)
{
    // The names these checks return, not the raw arguments, go into the SQL. wherePart is appended
    // as given.
    const QString tableName = db.requireTable(table);
    const QString value = db.requireColumn(table, valueColumn);
    const bool withUnit = !unitColumn.isEmpty();

    if (mean == Mean::Arithmetic && !withUnit) {
        // Values without a unit: the engine's own average.
        QSqlQuery query(db.connection());
        query.setForwardOnly(true);
        const QString sql =
            QStringLiteral("SELECT Avg(%1) as Valor FROM %2 %3").arg(value, tableName, wherePart);
        if (!query.exec(sql))
            throw Error(engineMessage(query.lastError()));
        AverageResult result;
        if (query.next() && !query.value(0).isNull()) {
            result.mean = query.value(0).toDouble();
            // used is -1 here rather than a count, since Avg gives no number of rows.
            result.used = -1;
        }
        // A mean that is not finite falls through to the row pass below.
        if (std::isfinite(result.mean))
            return result;
        // The engine's sum passed the largest number: average the rows here instead.
        query.finish();
    }

    if (mean == Mean::Arithmetic && !withUnit) {
        Accumulator acc(mean);
        readRows(db, QStringLiteral("SELECT %1 FROM %2 %3").arg(value, tableName, wherePart), false, QString(), acc);
        AverageResult result = acc.result();
        // Keeps the same used convention as the engine path: -1 when some value was averaged, 0
        // when none was.
        result.used = result.used > 0 ? -1 : 0;
        return result;
    }

    QString sql = QStringLiteral("SELECT ") + value;
    if (withUnit)
        sql += QStringLiteral(", ") + db.requireColumn(table, unitColumn);
    sql += QStringLiteral(" FROM ") + tableName + QLatin1Char(' ') + wherePart;

    Accumulator acc(mean);
    readRows(db, sql, withUnit, targetUnit, acc);
    return acc.result();
}

} // namespace

namespace detail {

void setSqliteRowReader(bool enabled)
{
    useSqliteApi = enabled;
}

bool sqliteRowReader()
{
    return useSqliteApi;
}

} // namespace detail

AverageResult AverageArithmetic(Database& db, const QString& valueColumn, const QString& table,
                                const QString& unitColumn, const QString& targetUnit,
                                const QString& wherePart)
{
    return average(Mean::Arithmetic, db, valueColumn, table, unitColumn, targetUnit, wherePart);
}

AverageResult AverageGeometric(Database& db, const QString& valueColumn, const QString& table,
                               const QString& unitColumn, const QString& targetUnit, const QString& wherePart)
{
    return average(Mean::Geometric, db, valueColumn, table, unitColumn, targetUnit, wherePart);
}

AverageResult AverageLogarithmic(Database& db, const QString& valueColumn, const QString& table,
                                 const QString& unitColumn, const QString& targetUnit,
                                 const QString& wherePart)
{
    // Any std::exception from inside, the overflow errors included, is replaced by one Error with
    // a fixed message, so the caller loses the specific text.
    try {
        AverageResult result =
            average(Mean::Logarithmic, db, valueColumn, table, unitColumn, targetUnit, wherePart);
        if (!std::isfinite(result.mean))
            throw Error(QString());
        return result;
    } catch (const std::exception&) {
        throw Error(QStringLiteral("Err calcing Log average"));
    }
}

} // namespace strativa
