#include "uChart.h"

#include "data/ChartRows.h"

#include "Error.h"
#include "calc/UnitConversion.h"
#include "data/Dataset.h"
#include "widgets/AppContext.h"
#include "widgets/BusyCursor.h"
#include "widgets/Prompter.h"
#include "windows/parameters/uParameterBase.h"
#include "windows/parameters/uSoilParameter.h"

#include <QApplication>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace strativa {

namespace {

QString number(double value)
{
    return formatGeneral(value);
}

// Four significant digits, for legends.
QString shortNumber(double value)
{
    return formatGeneral(QString::number(value, 'g', 4).toDouble());
}

// The axis of the values: logarithmic where every value is above 0, linear otherwise; a little
// room beyond the smallest and largest value.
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

QHash<TfrmParameterBase*, QPointer<TfrmChart>>& openCharts()
{
    static QHash<TfrmParameterBase*, QPointer<TfrmChart>> charts;
    return charts;
}

// Keeps a chart's MDI child window at the right of its parameter window.
class DockBeside final : public QObject {
public:
    DockBeside(QMdiSubWindow* anchor, QMdiSubWindow* docked)
        : QObject(docked), anchor_(anchor), docked_(docked)
    {
        anchor->installEventFilter(this);
        place();
    }
    void place()
    {
        if (!anchor_ || !docked_)
            return;
        const QRect a = anchor_->geometry();
        docked_->move(a.right() + 1, a.top());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == anchor_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            place();
        return false;
    }

private:
    QPointer<QMdiSubWindow> anchor_;
    QPointer<QMdiSubWindow> docked_;
};

} // namespace

TfrmChart::TfrmChart(AppContext& context, TfrmParameterBase* window, QWidget* parent)
    : QWidget(parent), context_(context), window_(window)
{
    setObjectName(QStringLiteral("frmChart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Chart - %1").arg(window->windowTitle()));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    auto* bar = new QHBoxLayout;
    cboChartView = new QComboBox(this);
    cboChartView->setObjectName(QStringLiteral("cboChartView"));
    for (const View v : views()) {
        cboChartView->addItem(v == View::Values   ? QStringLiteral("Values of the item")
                              : v == View::Ranges ? QStringLiteral("Ranges of all materials")
                                                  : QStringLiteral("Dispersivity against distance"),
                              int(v));
    }
    cboChartView->setVisible(cboChartView->count() > 1);
    bar->addWidget(cboChartView);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("Picture size:"), this));
    cboImageSize = new QComboBox(this);
    cboImageSize->setObjectName(QStringLiteral("cboImageSize"));
    cboImageSize->addItem(QStringLiteral("As shown"), QSize());
    for (const QSize& s : {QSize(800, 600), QSize(1200, 900), QSize(1600, 1200), QSize(1920, 1080)})
        cboImageSize->addItem(QStringLiteral("%1 \u00d7 %2").arg(s.width()).arg(s.height()), s);
    bar->addWidget(cboImageSize);
    btnSaveChart = new QToolButton(this);
    btnSaveChart->setObjectName(QStringLiteral("btnSaveChart"));
    btnSaveChart->setText(QStringLiteral("Save..."));
    btnSaveChart->setToolTip(QStringLiteral("Save the chart as a PNG or SVG picture"));
    bar->addWidget(btnSaveChart);
    btnCopyChart = new QToolButton(this);
    btnCopyChart->setObjectName(QStringLiteral("btnCopyChart"));
    btnCopyChart->setText(QStringLiteral("Copy"));
    btnCopyChart->setToolTip(QStringLiteral("Copy the chart to the clipboard as a picture"));
    bar->addWidget(btnCopyChart);
    root->addLayout(bar);

    chvChart = new QChartView(new QChart, this);
    chvChart->setObjectName(QStringLiteral("chvChart"));
    chvChart->setRenderHint(QPainter::Antialiasing);
    // Every dot is an item of the scene: an index of thousands of items costs more to build than
    // it saves on a chart that is drawn whole.
    chvChart->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    chvChart->setMinimumSize(360, 260);
    root->addWidget(chvChart, 1);

    lblLeftOutValues = new QLabel(this);
    lblLeftOutValues->setObjectName(QStringLiteral("lblLeftOutValues"));
    lblLeftOutValues->setWordWrap(true);
    lblLeftOutValues->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblLeftOutValues->hide();
    root->addWidget(lblLeftOutValues);

    connect(cboChartView, &QComboBox::currentIndexChanged, this,
            [this] { setView(View(cboChartView->currentData().toInt())); });
    connect(btnSaveChart, &QToolButton::clicked, this, &TfrmChart::saveChart);
    connect(btnCopyChart, &QToolButton::clicked, this, &TfrmChart::copyChart);
    connect(window, &TfrmParameterBase::averageRefreshed, this, &TfrmChart::scheduleRefresh);
    // Dispersivity's average box starts without a field: its own chart is the one to show first.
    if (window->table().kind == ParameterKind::Dispersivity)
        view_ = View::Dispersivity;
    {
        const QSignalBlocker blocker(cboChartView);
        cboChartView->setCurrentIndex(cboChartView->findData(int(view_)));
    }
    refresh();
}

TfrmChart::~TfrmChart()
{
    for (auto it = openCharts().begin(); it != openCharts().end();) {
        if (it.value() == this || it.value().isNull())
            it = openCharts().erase(it);
        else
            ++it;
    }
}

QList<TfrmChart::View> TfrmChart::views() const
{
    if (!window_)
        return {View::Values};
    switch (window_->table().kind) {
    case ParameterKind::SoilProperties:
        return {View::Values, View::Ranges};
    case ParameterKind::Dispersivity:
        return {View::Values, View::Dispersivity};
    default:
        return {View::Values};
    }
}

void TfrmChart::setView(View view)
{
    if (!views().contains(view))
        return;
    view_ = view;
    const int index = cboChartView->findData(int(view));
    if (cboChartView->currentIndex() != index)
        cboChartView->setCurrentIndex(index);
    refresh();
}

QChart* TfrmChart::chart() const
{
    return chvChart->chart();
}

void TfrmChart::scheduleRefresh()
{
    // The window reports each step of a change; one drawing after the last is enough.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (refreshPending_)
            refresh();
    });
}

QString TfrmChart::windowItemName() const
{
    const Dataset* items = window_->itemDataset();
    if (!items->isOpen() || items->currentRow() < 0)
        return {};
    return items->value(window_->table().catalogue().nameColumn).toString();
}

void TfrmChart::refresh()
{
    refreshPending_ = false;
    if (!window_)
        return;
    try {
        switch (view_) {
        case View::Values:
            drawValues();
            break;
        case View::Ranges:
            drawRanges();
            break;
        case View::Dispersivity:
            drawDispersivity();
            break;
        }
    } catch (const Error& e) {
        clearChart(QString());
        context_.prompter.error(this, e.message());
    }
}

void TfrmChart::clearChart(const QString& title)
{
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    pointsOf_.clear();
    dispersivityPointsOf_.clear();
    c->setTitle(title);
    c->legend()->setAlignment(Qt::AlignRight);
    c->legend()->setVisible(true);
    lblLeftOutValues->clear();
    lblLeftOutValues->hide();
}

void TfrmChart::showLeftOut(const QStringList& items, const QString& why)
{
    if (items.isEmpty())
        return;
    lblLeftOutValues->setText(QStringLiteral("Left out (%1): %2").arg(why, items.join(QStringLiteral("; "))));
    lblLeftOutValues->show();
}

void TfrmChart::drawValues()
{
    const ValueField* field = window_->averagedField();
    const QString item = windowItemName();
    clearChart(item.isEmpty() ? window_->windowTitle()
                              : QStringLiteral("%1: %2").arg(window_->windowTitle(), item));
    valueModel_ = {};
    const Dataset* values = window_->valueDataset();
    if (!field || !values->isOpen() || values->isEmpty())
        return;
    const QString unit = window_->averageUnit();
    if (!field->unitColumn.isEmpty() && unit.isEmpty())
        return;
    // Chemical properties carry their references through links rather than a column.
    QHash<int, QStringList> linked;
    const bool viaLinks = values->columnIndex(QStringLiteral("Reference")) < 0 &&
                          values->columnIndex(QStringLiteral("EPAPriorityPollutantsID")) >= 0;
    if (viaLinks)
        linked = linkedReferences(context_.database);
    valueModel_ =
        buildValueChart(*values, *field, unit, window_->averageMethod(), viaLinks ? &linked : nullptr);
    QChart* c = chart();

    QStringList leftOut;
    for (const ChartPoint& p : std::as_const(valueModel_.leftOut))
        leftOut << QStringLiteral("%1 %2 (%3)")
                       .arg(number(p.value), p.unit.isEmpty() ? QStringLiteral("no unit") : p.unit,
                            shortReferenceLabel(p.reference));
    showLeftOut(leftOut, QStringLiteral("unit not convertible into %1").arg(unit));
    if (valueModel_.series.isEmpty())
        return;

    QString name = field->label.isEmpty() ? window_->table().title : field->label;
    if (auto* soil = qobject_cast<TfrmSoilParameter*>(window_.data()))
        name = soil->findChild<QTabWidget*>()->tabText(soil->activeTab());
    QAbstractAxis* x =
        valueAxis(valueModel_.logAxis, valueModel_.min, valueModel_.max, axisTitle(name, unit));
    c->addAxis(x, Qt::AlignBottom);
    // One row of dots per reference, top to bottom in the legend's order.
    const int rows = int(valueModel_.series.size());
    auto* y = new QCategoryAxis;
    y->setRange(0, rows + 1);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setGridLineVisible(false);
    c->addAxis(y, Qt::AlignLeft);
    for (int i = 0; i < rows; ++i) {
        const ChartSeries& s = valueModel_.series.at(i);
        const double row = rows - i;
        y->append(s.label, row);
        auto* dots = new QScatterSeries;
        dots->setName(s.label);
        dots->setColor(s.colour);
        dots->setMarkerSize(9);
        // An outline helps a few dots stand apart; thousands draw faster without one.
        if (valueModel_.pointCount() <= 2000)
            dots->setBorderColor(s.colour.darker(130));
        else
            dots->setPen(Qt::NoPen);
        QList<QPointF> points;
        points.reserve(s.points.size());
        // Equal values spread a little up and down so each stays visible.
        QHash<double, int> seen;
        for (const ChartPoint& p : s.points) {
            const int k = seen[p.shown]++;
            const double offset = k == 0 ? 0 : ((k % 2) ? 1 : -1) * 0.12 * ((k + 1) / 2 % 4);
            points << QPointF(p.shown, row + offset);
        }
        // The dots go in last, so their markers are placed once, on the final axes.
        c->addSeries(dots);
        dots->attachAxis(x);
        dots->attachAxis(y);
        dots->replace(points);
        pointsOf_.insert(dots, s.points);
        connect(dots, &QScatterSeries::hovered, this,
                [this, dots](const QPointF& point, bool state) { onHovered(dots, point, state); });
        connect(dots, &QScatterSeries::clicked, this,
                [this, dots](const QPointF& point) { onClicked(dots, point); });
    }
    const auto vertical = [&](double at, const QString& label, Qt::PenStyle style, const QColor& colour) {
        auto* line = new QLineSeries;
        line->setName(label);
        QPen pen(colour, 2, style);
        line->setPen(pen);
        line->append(at, 0);
        line->append(at, rows + 1);
        c->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    };
    if (valueModel_.mean)
        vertical(*valueModel_.mean,
                 QStringLiteral("%1 %2").arg(valueModel_.meanName, shortNumber(*valueModel_.mean)),
                 Qt::SolidLine, QColor(40, 40, 40));
    if (valueModel_.median)
        vertical(*valueModel_.median, QStringLiteral("Median %1").arg(shortNumber(*valueModel_.median)),
                 Qt::DashLine, QColor(90, 90, 90));
}

void TfrmChart::drawRanges()
{
    auto* soil = qobject_cast<TfrmSoilParameter*>(window_.data());
    const QString code = soil ? TfrmSoilParameter::codeOfTab(soil->activeTab()) : QString();
    const QString title = soil ? soil->findChild<QTabWidget*>()->tabText(soil->activeTab()) : QString();
    clearChart(QStringLiteral("%1 of all materials").arg(title.isEmpty() ? code : title));
    rangeModel_ = {};
    const ValueField* field = window_->averagedField();
    if (!soil || !field)
        return;
    const QString unit = window_->averageUnit();
    const bool withUnit = !field->unitColumn.isEmpty();
    if (withUnit && unit.isEmpty())
        return;
    rangeModel_ = buildRangeChart(soilPropertyValues(context_.database, code), unit, withUnit);
    if (rangeModel_.leftOut > 0)
        showLeftOut({QStringLiteral("%1 value(s)").arg(QLocale().toString(rangeModel_.leftOut))},
                    QStringLiteral("unit not convertible into %1").arg(unit));
    if (rangeModel_.materials.isEmpty())
        return;
    QChart* c = chart();
    double min = rangeModel_.materials.first().min;
    double max = rangeModel_.materials.first().max;
    for (const MaterialRange& m : std::as_const(rangeModel_.materials)) {
        min = std::min(min, m.min);
        max = std::max(max, m.max);
    }
    QAbstractAxis* x = valueAxis(rangeModel_.logAxis, min, max, axisTitle(title, unit));
    c->addAxis(x, Qt::AlignBottom);
    const int rows = int(rangeModel_.materials.size());
    auto* y = new QCategoryAxis;
    y->setRange(0, rows + 1);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setGridLineVisible(false);
    c->addAxis(y, Qt::AlignLeft);

    auto* dots = new QScatterSeries;
    dots->setName(QStringLiteral("Values"));
    dots->setMarkerSize(7);
    dots->setColor(QColor(0x1f, 0x77, 0xb4));
    auto* medians = new QScatterSeries;
    medians->setName(QStringLiteral("Median"));
    medians->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    medians->setMarkerSize(10);
    medians->setColor(QColor(0xd6, 0x27, 0x28));
    const QColor barColour(0x1f, 0x77, 0xb4, 70);
    bool first = true;
    for (int i = 0; i < rows; ++i) {
        const MaterialRange& m = rangeModel_.materials.at(i);
        const double row = i + 1; // smallest median at the bottom
        y->append(m.material, row);
        auto* bar = new QLineSeries;
        bar->setName(QStringLiteral("Range (min to max)"));
        bar->setPen(QPen(barColour, 9, Qt::SolidLine, Qt::FlatCap));
        bar->append(m.min, row);
        bar->append(m.max, row);
        c->addSeries(bar);
        bar->attachAxis(x);
        bar->attachAxis(y);
        // One legend entry stands for every bar.
        if (!first)
            for (QLegendMarker* marker : c->legend()->markers(bar))
                marker->setVisible(false);
        first = false;
        for (const double v : m.values)
            dots->append(v, row);
        medians->append(m.median, row);
    }
    for (QScatterSeries* s : {dots, medians}) {
        c->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    c->legend()->setAlignment(Qt::AlignBottom);
}

void TfrmChart::drawDispersivity()
{
    clearChart(QStringLiteral("Dispersivity against travel distance"));
    dispersivityModel_ = {};
    QString unit = window_->averageUnit();
    if (unit.isEmpty())
        unit = QStringLiteral("m");
    const int current = window_->itemDataset()->isOpen() && window_->itemDataset()->currentRow() >= 0
                            ? window_->itemDataset()->value(window_->table().itemIdColumn).toInt()
                            : 0;
    dispersivityModel_ = buildDispersivityChart(dispersivityRows(context_.database), current, unit);
    const DispersivityChartModel& m = dispersivityModel_;
    if (m.leftOut > 0)
        showLeftOut({QStringLiteral("%1 row(s)").arg(QLocale().toString(m.leftOut))},
                    QStringLiteral("a length not convertible into %1, or not above 0").arg(unit));
    if (m.current.isEmpty() && m.others.isEmpty())
        return;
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
    QChart* c = chart();
    QAbstractAxis* x = valueAxis(true, minX, maxX, axisTitle(QStringLiteral("Travel distance L"), unit));
    QAbstractAxis* y = valueAxis(true, minY, maxY, axisTitle(QStringLiteral("Dispersivity \u03b1L"), unit));
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    const auto attach = [&](QAbstractSeries* s) {
        c->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    };

    if (m.fit && m.fit->n >= 3) {
        auto* lower = new QLineSeries;
        auto* upper = new QLineSeries;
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
    auto* others = new QScatterSeries;
    others->setName(QStringLiteral("Other materials"));
    others->setColor(QColor(150, 150, 150));
    others->setBorderColor(QColor(110, 110, 110));
    others->setMarkerSize(7);
    auto* mine = new QScatterSeries;
    const QString material = m.currentMaterial.isEmpty() ? windowItemName() : m.currentMaterial;
    mine->setName(material.size() > 24 ? material.left(22) + QStringLiteral("\u2026") : material);
    mine->setColor(QColor(0x1f, 0x77, 0xb4));
    mine->setBorderColor(QColor(0x0b, 0x3d, 0x66));
    mine->setMarkerSize(11);
    for (const DispersivityPoint& p : m.others)
        others->append(p.distance, p.dispersivity);
    for (const DispersivityPoint& p : m.current)
        mine->append(p.distance, p.dispersivity);
    attach(others);
    attach(mine);
    dispersivityPointsOf_.insert(others, m.others);
    dispersivityPointsOf_.insert(mine, m.current);
    for (QScatterSeries* s : {others, mine})
        connect(s, &QScatterSeries::hovered, this,
                [this, s](const QPointF& point, bool state) { onHovered(s, point, state); });

    if (m.fit) {
        auto* line = new QLineSeries;
        const QLocale locale;
        line->setName(QStringLiteral("Power law"));
        chart()->setTitle(
            QStringLiteral("Dispersivity against travel distance<br>\u03b1L = %1 \u00b7 L<sup>%2</sup>"
                           "&nbsp;&nbsp;&nbsp;r\u00b2 = %3&nbsp;&nbsp;&nbsp;n = %4")
                .arg(locale.toString(m.fit->a, 'g', 3), locale.toString(m.fit->b, 'f', 2),
                     locale.toString(m.fit->r2, 'f', 2), locale.toString(m.fit->n)));
        line->setPen(QPen(QColor(0xd6, 0x27, 0x28), 2));
        line->append(minX, m.fit->a * std::pow(minX, m.fit->b));
        line->append(maxX, m.fit->a * std::pow(maxX, m.fit->b));
        attach(line);
    }
    c->legend()->setAlignment(Qt::AlignBottom);
}

void TfrmChart::onHovered(QScatterSeries* series, const QPointF& point, bool state)
{
    if (!state) {
        QToolTip::hideText();
        return;
    }
    const QString text = hoverText(series, point);
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), text, chvChart);
}

QString TfrmChart::hoverText(QScatterSeries* series, const QPointF& point) const
{
    QString text;
    if (pointsOf_.contains(series)) {
        const QList<ChartPoint>& points = pointsOf_.value(series);
        const ChartPoint* best = nullptr;
        for (const ChartPoint& p : points) {
            if (!best || std::abs(p.shown - point.x()) < std::abs(best->shown - point.x()))
                best = &p;
        }
        if (!best)
            return {};
        text = QStringLiteral("%1 %2").arg(number(best->shown), valueModel_.unit);
        if (best->unit != valueModel_.unit && !best->unit.isEmpty())
            text += QStringLiteral(" (%1 %2)").arg(number(best->value), best->unit);
        if (!best->comment.isEmpty())
            text += QLatin1Char('\n') + best->comment;
        text += QLatin1Char('\n') + best->reference;
    } else if (dispersivityPointsOf_.contains(series)) {
        const QList<DispersivityPoint>& points = dispersivityPointsOf_.value(series);
        const DispersivityPoint* best = nullptr;
        double distance = 0;
        for (const DispersivityPoint& p : points) {
            const double d =
                std::hypot(std::log10(p.distance / point.x()), std::log10(p.dispersivity / point.y()));
            if (!best || d < distance) {
                best = &p;
                distance = d;
            }
        }
        if (!best)
            return {};
        text = QStringLiteral("%1\n\u03b1L %2 %4 at L %3 %4\n%5")
                   .arg(best->material, number(best->dispersivity), number(best->distance),
                        dispersivityModel_.unit, best->reference);
    }
    return text;
}

void TfrmChart::onClicked(QScatterSeries* series, const QPointF& point)
{
    const QList<ChartPoint> points = pointsOf_.value(series);
    const ChartPoint* best = nullptr;
    for (const ChartPoint& p : points) {
        if (!best || std::abs(p.shown - point.x()) < std::abs(best->shown - point.x()))
            best = &p;
    }
    if (best && window_)
        window_->selectValueRow(best->row);
}

QSize TfrmChart::imageSize() const
{
    const QSize chosen = cboImageSize->currentData().toSize();
    return chosen.isValid() ? chosen : chvChart->viewport()->size();
}

QImage TfrmChart::renderImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QChart* c = chart();
    const QSizeF shown = c->size();
    // Lay the chart out at the picture's size, so text keeps its size and nothing is stretched.
    c->resize(size);
    if (c->layout())
        c->layout()->activate();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        c->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(c->pos(), QSizeF(size)));
    }
    c->resize(shown);
    return image;
}

bool TfrmChart::savePng(const QString& path, const QSize& size)
{
    return renderImage(size).save(path, "PNG");
}

bool TfrmChart::saveSvg(const QString& path, const QSize& size)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // Written in millimetres: at the CSS resolution a browser shows it at size pixels.
    svg.setResolution(96);
    svg.setTitle(chart()->title());
    QChart* c = chart();
    const QSizeF shown = c->size();
    c->resize(size);
    if (c->layout())
        c->layout()->activate();
    bool ok = false;
    {
        QPainter painter;
        ok = painter.begin(&svg);
        if (ok) {
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            c->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(c->pos(), QSizeF(size)));
            ok = painter.end();
        }
    }
    c->resize(shown);
    return ok && QFileInfo(path).size() > 0;
}

void TfrmChart::saveChart()
{
    QString path =
        context_.prompter.saveFile(this, QStringLiteral("Save Chart"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   QStringLiteral("PNG picture (*.png);;SVG picture (*.svg)"));
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        path += QStringLiteral(".png");
    BusyCursor busy;
    const QSize size = imageSize();
    const bool ok =
        path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? saveSvg(path, size) : savePng(path, size);
    busy.release();
    if (!ok)
        context_.prompter.error(this, QStringLiteral("The chart could not be saved as '%1'.").arg(path));
}

void TfrmChart::copyChart()
{
    QApplication::clipboard()->setImage(renderImage(imageSize()));
}

TfrmChart* openChartWindow(AppContext& context, TfrmParameterBase* window)
{
    if (TfrmChart* open = openCharts().value(window)) {
        open->setView(open->view());
        QWidget* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        (frame ? frame : open)->show();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
        return open;
    }
    BusyCursor busy;
    auto* chart = new TfrmChart(context, window);
    openCharts().insert(window, chart);
    auto* anchor = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (anchor && anchor->mdiArea()) {
        QMdiSubWindow* sub = anchor->mdiArea()->addSubWindow(chart);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The room at the right of the window, where there is enough of it.
        const int room = anchor->mdiArea()->viewport()->width() - anchor->geometry().right() - 1;
        // As tall as the area allows (up to 720), so a row per material keeps its label.
        const int below = anchor->mdiArea()->viewport()->height() - anchor->geometry().top();
        sub->resize(room >= 440 ? room : chart->sizeHint().width(),
                    std::max({anchor->height(), chart->sizeHint().height(), std::min(below, 720)}));
        new DockBeside(anchor, sub);
        sub->show();
        // The chart goes with its window.
        QObject::connect(window, &QObject::destroyed, sub, &QWidget::close);
    } else {
        QObject::connect(window, &QObject::destroyed, chart, &QWidget::close);
        chart->resize(chart->sizeHint());
        chart->show();
    }
    return chart;
}

} // namespace strativa
