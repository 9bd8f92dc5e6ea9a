#include "Averages.h"

#include "Error.h"
#include "data/ValueRows.h"

#include <cmath>

namespace strativa {

namespace {

// Hands the row source's pairs to a combiner (a mean or the statistics collector).
template <typename Combiner> class PairFeed final : public ValuePairSink {
public:
    explicit PairFeed(Combiner& combiner) : combiner_(combiner) {}
    void take(double value, const char* unit, std::size_t length) override
    {
        combiner_.take(value, unit, length);
    }

private:
    Combiner& combiner_;
};

AverageResult average(MeanKind kind, Database& db, const QString& valueColumn, const QString& table,
                      const QString& unitColumn, const QString& targetUnit, const QString& wherePart)
{
    const bool withUnit = !unitColumn.isEmpty();
    if (kind == MeanKind::Arithmetic && !withUnit) {
        // Values without a unit: the engine's own average.
        AverageResult result;
        std::optional<double> mean;
        bool engineFailed = false;
        try {
            mean = engineAverage(db, valueColumn, table, wherePart);
        } catch (const Error&) {
            // A server refuses a sum beyond the largest number ("value out of range") where a
            // file gives infinity: both are averaged row by row below, and any other failure
            // shows again there with the engine's own message.
            engineFailed = true;
        }
        if (!engineFailed && (!mean || std::isfinite(*mean))) {
            if (mean) {
                result.mean = *mean;
                result.used = -1;
            }
            return result;
        }
        // The engine's sum passed the largest number: average the rows here instead.
        MeanCombiner combiner(kind, targetUnit, false);
        PairFeed<MeanCombiner> feed(combiner);
        readValuePairs(db, {valueColumn, table, unitColumn, wherePart}, feed);
        result = combiner.result();
        result.used = result.used > 0 ? -1 : 0;
        return result;
    }
    MeanCombiner combiner(kind, targetUnit, withUnit);
    PairFeed<MeanCombiner> feed(combiner);
    readValuePairs(db, {valueColumn, table, unitColumn, wherePart}, feed);
    return combiner.result();
}

} // namespace

AverageResult AverageArithmetic(Database& db, const QString& valueColumn, const QString& table,
                                const QString& unitColumn, const QString& targetUnit,
                                const QString& wherePart)
{
    return average(MeanKind::Arithmetic, db, valueColumn, table, unitColumn, targetUnit, wherePart);
}

AverageResult AverageGeometric(Database& db, const QString& valueColumn, const QString& table,
                               const QString& unitColumn, const QString& targetUnit, const QString& wherePart)
{
    return average(MeanKind::Geometric, db, valueColumn, table, unitColumn, targetUnit, wherePart);
}

AverageResult AverageLogarithmic(Database& db, const QString& valueColumn, const QString& table,
                                 const QString& unitColumn, const QString& targetUnit,
                                 const QString& wherePart)
{
    try {
        AverageResult result =
            average(MeanKind::Logarithmic, db, valueColumn, table, unitColumn, targetUnit, wherePart);
        if (!std::isfinite(result.mean))
            throw Error(QString());
        return result;
    } catch (const std::exception&) {
        throw Error(QStringLiteral("Err calcing Log average"));
    }
}

Statistics StatisticsOf(Database& db, const QString& valueColumn, const QString& table,
                        const QString& unitColumn, const QString& targetUnit, const QString& wherePart)
{
    StatisticsCollector collector(targetUnit, !unitColumn.isEmpty());
    PairFeed<StatisticsCollector> feed(collector);
    readValuePairs(db, {valueColumn, table, unitColumn, wherePart}, feed);
    return collector.result();
}

} // namespace strativa
