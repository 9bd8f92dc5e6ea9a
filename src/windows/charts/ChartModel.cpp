#include "ChartModel.h"

#include "Error.h"
#include "calc/Statistics.h"
#include "calc/UnitConversion.h"
#include "data/Citation.h"
#include "data/Dataset.h"
#include "data/ParameterTables.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace strativa {

namespace {

// value in target as the average box converts it; false when it cannot be.
bool toUnit(double value, const QString& unit, const QString& target, bool withUnit, double* shown)
{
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

} // namespace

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
    const QColor base = palette[index % size];
    // Past the palette: the same hues darker, then lighter.
    const int round = index / size;
    return round == 0 ? base : round % 2 ? base.darker(140 + 20 * round) : base.lighter(130 + 10 * round);
}

int ValueChartModel::pointCount() const
{
    int n = 0;
    for (const ChartSeries& s : series)
        n += int(s.points.size());
    return n;
}

ValueChartModel buildValueChart(const Dataset& values, const ValueField& field, const QString& target,
                                int method, const QHash<int, QStringList>* linked)
{
    ValueChartModel model;
    const bool withUnit = !field.unitColumn.isEmpty();
    model.unit = withUnit ? target : QString();
    const int valueColumn = values.columnIndex(field.valueAlias);
    const int unitColumn = withUnit ? values.columnIndex(field.unitAlias) : -1;
    const int commentColumn = values.columnIndex(QStringLiteral("Comments"));
    const int referenceColumn = values.columnIndex(QStringLiteral("Reference"));
    // Linked citations are keyed by the row's key.
    const int linkColumn = referenceColumn < 0 && linked ? values.columnIndex(values.keyColumn()) : -1;
    if (valueColumn < 0 || !values.isOpen())
        return model;

    QHash<QString, int> seriesOf;
    QHash<QString, int> labelUse;
    std::vector<double> shownValues;
    for (int row = 0; row < values.rowCount(); ++row) {
        const QVariant v = values.valueAt(row, valueColumn);
        if (v.isNull())
            continue;
        ChartPoint p;
        p.value = v.toDouble();
        p.unit = unitColumn >= 0 ? values.valueAt(row, unitColumn).toString() : QString();
        p.comment = commentColumn >= 0 ? values.valueAt(row, commentColumn).toString() : QString();
        p.reference = referenceColumn >= 0 ? values.valueAt(row, referenceColumn).toString() : QString();
        if (linkColumn >= 0)
            p.reference = linked->value(values.valueAt(row, linkColumn).toInt()).join(QLatin1Char('\n'));
        p.row = row;
        if (!toUnit(p.value, p.unit, target, withUnit, &p.shown)) {
            model.leftOut << p;
            continue;
        }
        auto it = seriesOf.find(p.reference);
        if (it == seriesOf.end()) {
            ChartSeries s;
            s.reference = p.reference;
            QStringList labels;
            for (const QString& citation : p.reference.split(QLatin1Char('\n')))
                labels << shortReferenceLabel(citation);
            s.label = labels.join(QStringLiteral("; "));
            const int use = ++labelUse[s.label];
            if (use > 1)
                s.label += QStringLiteral(" (%1)").arg(use);
            s.colour = seriesColour(int(model.series.size()));
            it = seriesOf.insert(p.reference, int(model.series.size()));
            model.series << s;
        }
        model.series[*it].points << p;
        shownValues.push_back(p.shown);
    }
    if (shownValues.empty())
        return model;
    const Statistics s = describeValues(shownValues);
    model.min = s.min;
    model.max = s.max;
    model.median = s.median;
    model.logAxis = s.min > 0;
    static const QStringList names{QStringLiteral("Arithmetic mean"), QStringLiteral("Geometric mean"),
                                   QStringLiteral("Logarithmic mean")};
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
    QHash<int, int> indexOf;
    for (const MaterialValue& r : rows) {
        double shown = 0;
        if (!toUnit(r.value, r.unit, target, withUnit, &shown)) {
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
        }
        model.materials[*it].values << shown;
    }
    for (MaterialRange& m : model.materials) {
        std::vector<double> v(m.values.begin(), m.values.end());
        const Statistics s = describeValues(v);
        m.min = s.min;
        m.median = s.median;
        m.max = s.max;
        if (s.min <= 0)
            model.logAxis = false;
    }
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
        if (!toUnit(r.distance, r.distanceUnit, unit, true, &p.distance) ||
            !toUnit(r.dispersivity, r.dispersivityUnit, unit, true, &p.dispersivity) || !(p.distance > 0) ||
            !(p.dispersivity > 0)) {
            ++model.leftOut;
            continue;
        }
        if (r.materialId == currentMaterialId) {
            model.currentMaterial = r.material;
            model.current << p;
        } else {
            model.others << p;
        }
        points.emplace_back(p.distance, p.dispersivity);
    }
    model.fit = fitPowerLaw(points);
    return model;
}

} // namespace strativa
