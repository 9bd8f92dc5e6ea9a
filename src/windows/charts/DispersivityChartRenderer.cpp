/*
 * Draws dispersivity against travel distance onto an emptied chart: both axes logarithmic and
 * spanning the rows of the current and the other materials, then the fit's 95 % band, the rows as
 * filled dots or open rings, and the power law with its figures in the title. Series are added in
 * that order, which the legend follows. The returned series tie each dot series to its rows, so
 * hovering and clicks can find the row under a dot.
 */
#include "ChartAxes.h"
#include "ChartRenderers.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>

#include <cmath>

namespace strativa {

DispersivitySeries drawDispersivityChart(QChart* chart, const DispersivityChartModel& m,
                                         const QString& materialLabel)
{
    // With no rows nothing is drawn and the result's series are null, so a caller must check
    // others and current before use.
    if (m.current.isEmpty() && m.others.isEmpty())
        return {};
    // The ranges start at the first row seen, through any, so no starting value such as 0 can
    // widen them: distances 2, 50 and 10 give minX 2 and maxX 50.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (const auto* list : {&m.current, &m.others}) {
        for (const DispersivityPoint& p : *list) {
            minX = any ? std::min(minX, p.distance) : p.distance;
            maxX = any ? std::max(maxX, p.distance) : p.distance;
            minY = any ? std::min(minY, p.dispersivity) : p.dispersivity;
            maxY = any ? std::max(maxY, p.dispersivity) : p.dispersivity;
            any = true;
        }
    }
    QAbstractAxis* x = addValueAxis(chart, Qt::AlignBottom, true, minX, maxX,
                                    axisTitle(QStringLiteral("Travel distance L"), m.unit));
    QAbstractAxis* y = addValueAxis(chart, Qt::AlignLeft, true, minY, maxY,
                                    axisTitle(QStringLiteral("Dispersivity \u03b1L"), m.unit));
    const auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    };

    // The band needs at least three rows; a fit with fewer still gets its line below, but no band.
    if (m.fit && m.fit->n >= 3) {
        auto* lower = new QLineSeries;
        auto* upper = new QLineSeries;
        // The band samples 41 distances evenly spaced in log10 between the extremes, so it stays
        // smooth on log axes: for minX 1 and maxX 100, i = 20 gives 10^1 = 10.
        const double lx0 = std::log10(minX), lx1 = std::log10(maxX);
        for (int i = 0; i <= 40; ++i) {
            const double at = std::pow(10.0, lx0 + (lx1 - lx0) * i / 40);
            const auto [lo, hi] = m.fit->band(at);
            lower->append(at, lo);
            upper->append(at, hi);
        }
        auto* band = new QAreaSeries(upper, lower);
        band->setName(QStringLiteral("95 % band"));
        band->setColor(QColor(0xd6, 0x27, 0x28, 40));
        band->setBorderColor(QColor(0xd6, 0x27, 0x28, 90));
        attach(band);
    }
    DispersivitySeries series;
    series.others = new QScatterSeries;
    series.others->setName(QStringLiteral("Other materials"));
    series.others->setColor(QColor(150, 150, 150));
    series.others->setBorderColor(QColor(110, 110, 110));
    series.others->setMarkerSize(7);
    series.current = new QScatterSeries;
    // A label longer than 24 characters keeps its first 22 plus an ellipsis, so the legend key
    // stays short.
    series.current->setName(materialLabel.size() > 24 ? materialLabel.left(22) + QStringLiteral("\u2026")
                                                      : materialLabel);
    series.current->setColor(QColor(0x1f, 0x77, 0xb4));
    series.current->setBorderColor(QColor(0x0b, 0x3d, 0x66));
    series.current->setMarkerSize(11);
    // Rows reported below or above a limit: open rings of the same colour, one key for both.
    QScatterSeries* openKey = nullptr;
    // The other materials go first, so the current material's dots draw over the grey ones.
    for (const auto& [dots, points] :
         {std::pair{series.others, &m.others}, std::pair{series.current, &m.current}}) {
        QList<DispersivityPoint> filled;
        QList<DispersivityPoint> open;
        for (const DispersivityPoint& p : *points)
            (p.qualifier.isEmpty() ? filled : open) << p;
        for (const DispersivityPoint& p : filled)
            dots->append(p.distance, p.dispersivity);
        attach(dots);
        // The filled pair is recorded even when empty, so each pass adds its dot series before any
        // rings.
        series.dots.append({dots, filled});
        if (open.isEmpty())
            continue;
        auto* rings = new QScatterSeries;
        rings->setName(valueMarkName(ValueMark::Censored));
        rings->setMarkerSize(dots->markerSize());
        rings->setBrush(Qt::NoBrush);
        rings->setPen(QPen(dots->color(), 2));
        for (const DispersivityPoint& p : open)
            rings->append(p.distance, p.dispersivity);
        attach(rings);
        for (QLegendMarker* marker : chart->legend()->markers(rings)) {
            // Both ring series share one name, so only the first keeps a visible key, shaped as a
            // ring.
            marker->setVisible(!openKey);
            marker->setShape(QLegend::MarkerShapeFromSeries);
        }
        openKey = rings;
        series.dots.append({rings, open});
    }

    // The line needs only its two ends, since a power law is straight on log axes.
    if (m.fit) {
        auto* line = new QLineSeries;
        const QLocale locale;
        line->setName(QStringLiteral("Power law"));
        // The escaped title goes into rich text; a shows three significant figures, b and r² two
        // decimals, all in the user's locale.
        chart->setTitle(
            QStringLiteral("%1<br>\u03b1L = %2 \u00b7 L<sup>%3</sup>"
                           "&nbsp;&nbsp;&nbsp;r\u00b2 = %4&nbsp;&nbsp;&nbsp;n = %5")
                .arg(chartTitle(QStringLiteral("Dispersivity against travel distance"), {}, m.unit)
                         .toHtmlEscaped(),
                     locale.toString(m.fit->a, 'g', 3), locale.toString(m.fit->b, 'f', 2),
                     locale.toString(m.fit->r2, 'f', 2), locale.toString(m.fit->n)));
        line->setPen(QPen(QColor(0xd6, 0x27, 0x28), 2));
        line->append(minX, m.fit->a * std::pow(minX, m.fit->b));
        line->append(maxX, m.fit->a * std::pow(maxX, m.fit->b));
        attach(line);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    return series;
}

} // namespace strativa
