/*
 * Turns database rows into the models the chart windows draw. Each builder converts values to the
 * chart's unit through toUnit, keeping the rows that fail apart as left out. It then groups them:
 * by reference for a parameter window, by material for the range chart, the current material
 * against the rest for dispersivity. Minimum and maximum rows of one condition are paired into
 * bars through rangePairs, the rest stay dots marked by valueMarkOf. Medians, means, axis extents
 * and the power-law fit are taken only after grouping, and values with a qualifier are kept out of
 * them.
 */
#include "ChartModel.h"

#include "Error.h"
#include "calc/Statistics.h"
#include "calc/UnitConversion.h"
#include "data/Citation.h"
#include "data/Dataset.h"
#include "data/ParameterTables.h"
#include "data/ValueKinds.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace strativa {

namespace {

// value in target as the average box converts it; false when it cannot be.
bool toUnit(double value, const QString& unit, const QString& target, bool withUnit, double* shown)
{
    // Without a unit the value is shown as stored. A conversion that throws Error, or that
    // convertValue flags as not convertible, gives false.
    if (!withUnit) {
        *shown = value;
        return true;
    }
    bool convertible = false;
    try {
        *shown = convertValue(value, unit, target, &convertible);
    } catch (const Error&) {
        return false;
    }
    return convertible;
}

// What pairs two range ends besides their reference and item: the condition, as a person reads it.
QString conditionKey(const QString& condition)
{
    // So " At 20 C" and "at 20 c" pair as one condition.
    return condition.trimmed().toCaseFolded();
}

bool isKind(const QString& kind, const char* word)
{
    return kind.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The (minimum, maximum) index pairs among rows of one reference and item: by condition, the
// first minimum with the first maximum and so on; rows with a qualifier stay unpaired.
template <typename Row, typename Kind, typename Qualifier, typename Condition>
QList<QPair<int, int>> rangePairs(const QList<Row>& rows, Kind kind, Qualifier qualifier, Condition condition)
{
    // Row indexes of minima and maxima per condition key; order keeps the keys by first
    // appearance, so pairs come out in that order rather than in hash order.
    QHash<QString, QList<int>> minima;
    QHash<QString, QList<int>> maxima;
    QStringList order;
    for (int i = 0; i < rows.size(); ++i) {
        // Qualified rows, and rows of any kind but minimum or maximum, are never paired.
        if (!qualifier(rows.at(i)).isEmpty())
            continue;
        const QString& k = kind(rows.at(i));
        const bool minimum = isKind(k, "minimum");
        if (!minimum && !isKind(k, "maximum"))
            continue;
        const QString key = conditionKey(condition(rows.at(i)));
        if (!minima.contains(key) && !maxima.contains(key))
            order << key;
        (minimum ? minima : maxima)[key] << i;
    }
    QList<QPair<int, int>> pairs;
    for (const QString& key : std::as_const(order)) {
        const QList<int>& lo = minima.value(key);
        const QList<int>& hi = maxima.value(key);
        // Surplus ends stay unpaired: two minima and one maximum under one key give one pair, the
        // second minimum left alone.
        for (qsizetype k = 0; k < std::min(lo.size(), hi.size()); ++k)
            pairs.append({lo.at(k), hi.at(k)});
    }
    return pairs;
}

} // namespace

ValueMark valueMarkOf(const QString& kind, const QString& qualifier)
{
    // A qualifier outranks the kind, so a "<" row of kind mean is drawn as censored.
    if (!qualifier.trimmed().isEmpty())
        return ValueMark::Censored;
    const QString k = kind.trimmed();
    // Kinds match whatever their letter case, so "MEAN" counts as an average.
    if (isKind(k, "mean") || isKind(k, "geometric mean") || isKind(k, "median") ||
        isKind(k, "representative"))
        return ValueMark::Average;
    if (isKind(k, "limit"))
        return ValueMark::Limit;
    if (isRangeEnd(k))
        return ValueMark::RangeEnd;
    return ValueMark::Measurement;
}

QList<ChartBar> pairRangeEnds(QList<ChartPoint>& points)
{
    const QList<QPair<int, int>> pairs = rangePairs(
        points, [](const ChartPoint& p) -> const QString& { return p.kind; },
        [](const ChartPoint& p) -> const QString& { return p.qualifier; },
        [](const ChartPoint& p) -> const QString& { return p.condition; });
    QList<ChartBar> bars;
    // Marks the paired indexes so the remaining points keep their listed order.
    QList<bool> paired(points.size(), false);
    for (const auto& [lo, hi] : pairs) {
        bars.append({points.at(lo), points.at(hi)});
        paired[lo] = paired[hi] = true;
    }
    // With no pairs, points is left as it is.
    if (bars.isEmpty())
        return bars;
    QList<ChartPoint> rest;
    for (int i = 0; i < points.size(); ++i)
        if (!paired.at(i))
            rest << points.at(i);
    points = rest;
    return bars;
}

QString shortReferenceLabel(const QString& citation)
{
    const QString label = shortCitation(citation);
    return label.isEmpty() ? QStringLiteral("(no reference)") : label;
}

QColor seriesColour(int index)
{
    static const QColor palette[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                                     QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
                                     QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                     QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                     QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
    const int size = int(std::size(palette));
    // Index 12 takes the third colour darkened (round 1, darker(160)); index 23 takes the fourth
    // lightened (round 2, lighter(150)).
    const QColor base = palette[index % size];
    // Past the palette: the same hues darker, then lighter.
    const int round = index / size;
    return round == 0 ? base : round % 2 ? base.darker(140 + 20 * round) : base.lighter(130 + 10 * round);
}

int ValueChartModel::pointCount() const
{
    int n = 0;
    for (const ChartSeries& s : series)
        n += int(s.points.size() + 2 * s.bars.size());
    return n;
}

bool ValueChartModel::hasBars() const
{
    return std::any_of(series.begin(), series.end(), [](const ChartSeries& s) { return !s.bars.isEmpty(); });
}

bool ValueChartModel::hasMark(ValueMark mark) const
{
    // Only dots are looked at; the ends of bars are not.
    for (const ChartSeries& s : series)
        for (const ChartPoint& p : s.points)
            if (p.mark == mark)
                return true;
    return false;
}

bool RangeChartModel::hasBars() const
{
    return std::any_of(materials.begin(), materials.end(),
                       [](const MaterialRange& m) { return !m.bars.isEmpty(); });
}

bool RangeChartModel::hasMark(ValueMark mark) const
{
    for (const MaterialRange& m : materials)
        for (const RangeDot& d : m.dots)
            if (d.mark == mark)
                return true;
    return false;
}

ValueChartModel buildValueChart(const Dataset& values, const ValueField& field, const QString& target,
                                int method, const QHash<int, QStringList>* linked)
{
    ValueChartModel model;
    // Whether units apply is decided by the field's unit column alone; without one, target is
    // ignored and the unit stays empty.
    const bool withUnit = !field.unitColumn.isEmpty();
    model.unit = withUnit ? target : QString();
    const int valueColumn = values.columnIndex(field.valueAlias);
    const int unitColumn = withUnit ? values.columnIndex(field.unitAlias) : -1;
    const int commentColumn = values.columnIndex(QStringLiteral("Comments"));
    const int referenceColumn = values.columnIndex(QStringLiteral("Reference"));
    // Absent for chemical properties and where the database lacks them: every row a measurement.
    const int kindColumn = values.columnIndex(QStringLiteral("Kind"));
    const int qualifierColumn = values.columnIndex(QStringLiteral("Qualifier"));
    const int conditionColumn = values.columnIndex(QStringLiteral("Condition"));
    // Linked citations are keyed by the row's key.
    const int linkColumn = referenceColumn < 0 && linked ? values.columnIndex(values.keyColumn()) : -1;
    // With no value column or a closed dataset the model comes back empty, with only its unit set.
    if (valueColumn < 0 || !values.isOpen())
        return model;

    QHash<QString, int> seriesOf;
    QHash<QString, int> labelUse;
    std::vector<double> shownValues; // every value drawn
    std::vector<double> usedValues;  // those without a qualifier: the mean's and the median's
    for (int row = 0; row < values.rowCount(); ++row) {
        const QVariant v = values.valueAt(row, valueColumn);
        // Null values are skipped outright: neither drawn nor listed among leftOut.
        if (v.isNull())
            continue;
        ChartPoint p;
        p.value = v.toDouble();
        p.unit = unitColumn >= 0 ? values.valueAt(row, unitColumn).toString() : QString();
        p.comment = commentColumn >= 0 ? values.valueAt(row, commentColumn).toString() : QString();
        p.reference = referenceColumn >= 0 ? values.valueAt(row, referenceColumn).toString() : QString();
        if (linkColumn >= 0)
            p.reference = linked->value(values.valueAt(row, linkColumn).toInt()).join(QLatin1Char('\n'));
        if (kindColumn >= 0)
            p.kind = values.valueAt(row, kindColumn).toString().trimmed();
        if (qualifierColumn >= 0)
            p.qualifier = values.valueAt(row, qualifierColumn).toString().trimmed();
        if (conditionColumn >= 0)
            p.condition = values.valueAt(row, conditionColumn).toString().trimmed();
        p.mark = valueMarkOf(p.kind, p.qualifier);
        p.row = row;
        // Unconvertible rows go to leftOut for listing and never reach a series, min, max or the
        // statistics.
        if (!toUnit(p.value, p.unit, target, withUnit, &p.shown)) {
            model.leftOut << p;
            continue;
        }
        // Series are keyed by the full reference text, in order of first appearance, which also
        // fixes each one's colour.
        auto it = seriesOf.find(p.reference);
        if (it == seriesOf.end()) {
            ChartSeries s;
            s.reference = p.reference;
            QStringList labels;
            for (const QString& citation : p.reference.split(QLatin1Char('\n')))
                labels << shortReferenceLabel(citation);
            s.label = labels.join(QStringLiteral("; "));
            // A short label already in use gets a count: the second series with label L becomes "L
            // (2)".
            const int use = ++labelUse[s.label];
            if (use > 1)
                s.label += QStringLiteral(" (%1)").arg(use);
            s.colour = seriesColour(int(model.series.size()));
            it = seriesOf.insert(p.reference, int(model.series.size()));
            model.series << s;
        }
        model.series[*it].points << p;
        shownValues.push_back(p.shown);
        if (!p.censored())
            usedValues.push_back(p.shown);
    }
    // Nothing drawn: min and max stay 0 and logAxis keeps its default true.
    if (shownValues.empty())
        return model;
    // Range ends pair only once every row is in its series, so a minimum and maximum far apart in
    // the list still pair.
    for (ChartSeries& s : model.series)
        s.bars = pairRangeEnds(s.points);
    const auto [lo, hi] = std::minmax_element(shownValues.begin(), shownValues.end());
    model.min = *lo;
    model.max = *hi;
    // A log axis needs every drawn value, qualified or not, above 0.
    model.logAxis = model.min > 0;
    // When every value has a qualifier there is neither mean nor median.
    if (usedValues.empty())
        return model;
    const Statistics s = describeValues(usedValues);
    model.median = s.median;
    static const QStringList names{QStringLiteral("Arithmetic mean"), QStringLiteral("Geometric mean"),
                                   QStringLiteral("Logarithmic mean")};
    // Method 0 takes the arithmetic mean and any method above 0 the geometric mean; a negative
    // method gives no mean, and a name comes only for methods 0 to 2.
    if (method == 0)
        model.mean = s.mean;
    else if (method > 0)
        model.mean = s.geometricMean;
    if (method >= 0 && method < names.size())
        model.meanName = names.at(method);
    return model;
}

RangeChartModel buildRangeChart(const QList<MaterialValue>& rows, const QString& target, bool withUnit)
{
    RangeChartModel model;
    model.unit = withUnit ? target : QString();
    // The convertible rows of each material, in the order read.
    QHash<int, int> indexOf;
    // indexOf maps a material id to its slot in materials; rowsOf runs parallel, holding each
    // material's rows with their converted values.
    QList<QList<QPair<MaterialValue, double>>> rowsOf;
    for (const MaterialValue& r : rows) {
        double shown = 0;
        if (!toUnit(r.value, r.unit, target, withUnit, &shown)) {
            // An unconvertible row is only counted; it creates no material.
            ++model.leftOut;
            continue;
        }
        auto it = indexOf.find(r.materialId);
        if (it == indexOf.end()) {
            MaterialRange m;
            m.materialId = r.materialId;
            m.material = r.material;
            it = indexOf.insert(r.materialId, int(model.materials.size()));
            model.materials << m;
            rowsOf.append(QList<QPair<MaterialValue, double>>());
        }
        model.materials[*it].values << shown;
        rowsOf[*it].append({r, shown});
    }
    for (int i = 0; i < model.materials.size(); ++i) {
        MaterialRange& m = model.materials[i];
        const QList<QPair<MaterialValue, double>>& own = rowsOf.at(i);
        // A reference's range ends pair among that reference's rows only.
        QMap<int, QList<int>> byReference;
        for (int k = 0; k < own.size(); ++k)
            byReference[own.at(k).first.referenceId] << k;
        QList<bool> paired(own.size(), false);
        for (const QList<int>& indexes : std::as_const(byReference)) {
            // rangePairs sees this reference's rows alone; indexes maps its local positions back
            // to positions in own.
            QList<MaterialValue> ofReference;
            for (const int k : indexes)
                ofReference << own.at(k).first;
            const auto pairs = rangePairs(
                ofReference, [](const MaterialValue& r) -> const QString& { return r.kind; },
                [](const MaterialValue& r) -> const QString& { return r.qualifier; },
                [](const MaterialValue& r) -> const QString& { return r.condition; });
            for (const auto& [lo, hi] : pairs) {
                const int a = indexes.at(lo);
                const int b = indexes.at(hi);
                // A bar takes its reference and condition from its minimum row.
                m.bars.append({own.at(a).second, own.at(b).second, own.at(a).first.reference,
                               own.at(a).first.condition});
                paired[a] = paired[b] = true;
            }
        }
        std::vector<double> used;
        for (int k = 0; k < own.size(); ++k) {
            const MaterialValue& r = own.at(k).first;
            // Paired rows still count in values, so min and max cover the bars' ends, and in the
            // median when unqualified.
            if (!paired.at(k))
                m.dots.append({own.at(k).second, valueMarkOf(r.kind, r.qualifier)});
            if (r.qualifier.isEmpty())
                used.push_back(own.at(k).second);
        }
        // Every material has at least one value, since one is created only for a converted row.
        const auto [lo, hi] = std::minmax_element(m.values.begin(), m.values.end());
        m.min = *lo;
        m.max = *hi;
        m.hasMedian = !used.empty();
        // A material of values with a qualifier only is placed by its middle, with no median drawn.
        m.median = m.hasMedian ? describeValues(used).median : (m.min + m.max) / 2;
        // One material reaching 0 or below turns the log axis off for the whole chart.
        if (m.min <= 0)
            model.logAxis = false;
    }
    // Stable, so materials with equal medians keep their first-seen order.
    std::stable_sort(model.materials.begin(), model.materials.end(),
                     [](const MaterialRange& a, const MaterialRange& b) { return a.median < b.median; });
    return model;
}

DispersivityChartModel buildDispersivityChart(const QList<DispersivityRow>& rows, int currentMaterialId,
                                              const QString& unit)
{
    DispersivityChartModel model;
    model.unit = unit;
    std::vector<std::pair<double, double>> points;
    for (const DispersivityRow& r : rows) {
        DispersivityPoint p;
        p.material = r.material;
        p.reference = r.reference;
        p.qualifier = r.qualifier;
        // Both lengths convert to the one unit; written as !(x > 0) so NaN is rejected along with
        // 0 and negatives, which log axes cannot place.
        if (!toUnit(r.distance, r.distanceUnit, unit, true, &p.distance) ||
            !toUnit(r.dispersivity, r.dispersivityUnit, unit, true, &p.dispersivity) || !(p.distance > 0) ||
            !(p.dispersivity > 0)) {
            ++model.leftOut;
            continue;
        }
        if (r.materialId == currentMaterialId) {
            // currentMaterial takes its name from the matching rows and stays empty when none
            // match.
            model.currentMaterial = r.material;
            model.current << p;
        } else {
            model.others << p;
        }
        // The fit takes unqualified points from both groups, current material and others alike.
        if (p.qualifier.isEmpty())
            points.emplace_back(p.distance, p.dispersivity);
    }
    model.fit = fitPowerLaw(points);
    return model;
}

} // namespace strativa
