#include "ChartAxes.h"

#include "calc/UnitConversion.h"

#include <QLogValueAxis>
#include <QValueAxis>

#include <cmath>

namespace strativa {

QString chartNumber(double value)
{
    return formatGeneral(value);
}

QString shortChartNumber(double value)
{
    return formatGeneral(QString::number(value, 'g', 4).toDouble());
}

QAbstractAxis* valueAxis(bool log, double min, double max, const QString& title)
{
    if (log) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setMinorTickCount(-1);
        const double lo = std::pow(10.0, std::floor(std::log10(min)));
        double hi = std::pow(10.0, std::ceil(std::log10(max)));
        if (hi <= lo)
            hi = lo * 10;
        axis->setRange(lo, hi);
        // Many decades side by side would overlap.
        if (std::log10(hi / lo) > 7)
            axis->setLabelsAngle(-90);
        axis->setTitleText(title);
        return axis;
    }
    auto* axis = new QValueAxis;
    const double span = max > min ? max - min : std::max(std::abs(max), 1.0);
    axis->setRange(min - 0.05 * span, max + 0.05 * span);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setTitleText(title);
    return axis;
}

QString axisTitle(const QString& name, const QString& unit)
{
    return unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, unit);
}

} // namespace strativa
