/*
 * Draws the values of a ValueSelection as a chart in one of three views and keeps the chart
 * current as the selection changes. The constructor builds a toolbar (view chooser, picture size,
 * save, copy) above a QChartView and a hidden label for left-out values, routes selection changes
 * through a deferred refresh, and draws once. refresh picks drawValues, drawRanges or
 * drawDispersivity. Each of these starts with clearChart, which empties the series, axes and
 * lookup hashes, then builds a model, draws it and records each series with the points or bars
 * behind it. The hover and click handlers search those hashes, and an event filter on the viewport
 * keeps a dot's tip shown and re-places the legend on resize.
 */
#include "uChart.h"

#include "ChartAxes.h"
#include "ChartImage.h"
#include "ChartRenderers.h"

#include "Error.h"
#include "data/ChartRows.h"
#include "data/Dataset.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "windows/parameters/ValueSelection.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace strativa {

namespace {

// A dot's tip stays until the pointer leaves the dot (a day stands for always).
constexpr int kTipTime = 24 * 60 * 60 * 1000;

// A value with the sign of its qualifier, as the grids list it ("< 0.5").
QString signedNumber(const QString& qualifier, double value)
{
    // An empty qualifier gives the number alone, with no leading space.
    return qualifier.isEmpty() ? chartNumber(value)
                               : QStringLiteral("%1 %2").arg(qualifier, chartNumber(value));
}

// "minimum, aerobic": the kind and the condition a row has; empty for neither.
QString whatTheValueIs(const QString& kind, const QString& condition)
{
    // Empty parts are skipped so no stray separator appears: an empty kind with condition
    // "aerobic" gives just "aerobic".
    QStringList parts;
    for (const QString& part : {kind, condition})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Builds the widgets top to bottom: the toolbar, then the chart view that takes the stretch, then
// the left-out label. The signal connections follow, and the first drawing runs last, once view_
// is settled.
TfrmChart::TfrmChart(AppContext& context, ValueSelection& selection, QWidget* parent)
    : QWidget(parent), context_(context), selection_(&selection)
{
    setObjectName(QStringLiteral("frmChart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Chart - %1").arg(selection.table().title));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    auto* bar = new QHBoxLayout;
    cboChartView = new QComboBox(this);
    cboChartView->setObjectName(QStringLiteral("cboChartView"));
    // Only the views this table offers get an item, each with its enum value as data, so findData
    // and currentData map between index and view.
    for (const View v : views()) {
        cboChartView->addItem(v == View::Values   ? QStringLiteral("Values of the item")
                              : v == View::Ranges ? QStringLiteral("Ranges of all materials")
                                                  : QStringLiteral("Dispersivity against distance"),
                              int(v));
    }
    // A chooser with only the Values entry would offer no choice, so it is hidden.
    cboChartView->setVisible(cboChartView->count() > 1);
    bar->addWidget(cboChartView);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("Picture size:"), this));
    cboImageSize = new QComboBox(this);
    cboImageSize->setObjectName(QStringLiteral("cboImageSize"));
    // The invalid QSize marks "As shown"; imageSize falls back to the viewport's size for it.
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

    // The chart is created here and reached afterwards only through chvChart->chart().
    chvChart = new QChartView(new QChart, this);
    chvChart->setObjectName(QStringLiteral("chvChart"));
    chvChart->setRenderHint(QPainter::Antialiasing);
    // Every dot is an item of the scene: an index of thousands of items costs more to build than
    // it saves on a chart that is drawn whole.
    chvChart->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    chvChart->setMinimumSize(360, 260);
    // A key cut short to fit shows its whole text when the pointer rests on it.
    chvChart->chart()->legend()->setShowToolTips(true);
    // The viewport's resize and tooltip events reach eventFilter, which re-places the legend and
    // keeps a dot's tip up.
    chvChart->viewport()->installEventFilter(this);
    root->addWidget(chvChart, 1);

    lblLeftOutValues = new QLabel(this);
    lblLeftOutValues->setObjectName(QStringLiteral("lblLeftOutValues"));
    lblLeftOutValues->setWordWrap(true);
    lblLeftOutValues->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblLeftOutValues->hide();
    root->addWidget(lblLeftOutValues);

    // A view chosen in the box goes through setView, which checks that the view is offered and
    // redraws.
    connect(cboChartView, &QComboBox::currentIndexChanged, this,
            [this] { setView(View(cboChartView->currentData().toInt())); });
    // Save and copy read imageSize at the moment of the click, so they use the size chosen then.
    connect(btnSaveChart, &QToolButton::clicked, this,
            [this] { saveChartAs(context_.prompter, this, chart(), imageSize()); });
    connect(btnCopyChart, &QToolButton::clicked, this, [this] { copyChartImage(chart(), imageSize()); });
    // Selection changes are gathered by scheduleRefresh rather than drawn at once.
    connect(&selection, &ValueSelection::changed, this, &TfrmChart::scheduleRefresh);
    // Dispersivity's average box starts without a field: its own chart is the one to show first.
    if (views().contains(View::Dispersivity))
        view_ = View::Dispersivity;
    {
        // The blocker keeps this index change from reaching setView, so the only drawing is the
        // refresh below.
        const QSignalBlocker blocker(cboChartView);
        cboChartView->setCurrentIndex(cboChartView->findData(int(view_)));
    }
    refresh();
}

TfrmChart::~TfrmChart() = default;

// With the selection gone (the QPointer is null), only Values is offered. Soil Properties adds
// Ranges, Dispersivity adds Dispersivity, and every other kind gets Values alone.
QList<TfrmChart::View> TfrmChart::views() const
{
    if (!selection_)
        return {View::Values};
    switch (selection_->table().kind) {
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
    // A view this table does not offer is ignored, and view_ and the chart stay as they are.
    if (!views().contains(view))
        return;
    view_ = view;
    const int index = cboChartView->findData(int(view));
    // When the box shows another view, setting its index emits currentIndexChanged, which
    // re-enters setView through the box's connection; there the index already matches.
    if (cboChartView->currentIndex() != index)
        cboChartView->setCurrentIndex(index);
    refresh();
}

QChart* TfrmChart::chart() const
{
    return chvChart->chart();
}

// The zero-delay timer fires once control is back in the event loop, so every change reported
// before then ends in one refresh.
void TfrmChart::scheduleRefresh()
{
    // The selection reports each step of a change; one drawing after the last is enough.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // A refresh called directly in the meantime has already cleared the flag, so the pending
        // call then does nothing.
        if (refreshPending_)
            refresh();
    });
}

void TfrmChart::refresh()
{
    // The flag is cleared first, so a change reported during the drawing can schedule another
    // refresh.
    refreshPending_ = false;
    // The selection's window can close before this chart; with selection_ null the chart keeps its
    // last drawing.
    if (!selection_)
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
    // Each axis is detached from the chart and then deleted, so none is left over from the
    // previous view.
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    // The lookups hold pointers to the series just removed; they are emptied with them, so a late
    // hover or click finds nothing.
    pointsOf_.clear();
    referenceKeys_.clear();
    dispersivityPointsOf_.clear();
    barsOf_.clear();
    rangeBarsOf_.clear();
    hoverTip_.clear();
    c->setTitle(title);
    // Every view starts with the legend visible at the right; placeLegend then moves it, for the
    // values view only.
    c->legend()->setAlignment(Qt::AlignRight);
    c->legend()->setVisible(true);
    placeLegend();
    lblLeftOutValues->clear();
    lblLeftOutValues->hide();
}

// An empty list leaves the label hidden, as clearChart left it. For example, items "a" and "b"
// with why "unit not convertible into m" read "Left out (unit not convertible into m): a; b".
void TfrmChart::showLeftOut(const QStringList& items, const QString& why)
{
    if (items.isEmpty())
        return;
    lblLeftOutValues->setText(QStringLiteral("Left out (%1): %2").arg(why, items.join(QStringLiteral("; "))));
    lblLeftOutValues->show();
}

void TfrmChart::drawValues()
{
    const ValueSelection& s = *selection_;
    const ValueField* field = s.field();
    // A saved picture says what it shows: the quantity, the item and the unit.
    clearChart(chartTitle(s.quantity(), s.subject(), s.shownUnit()));
    // The model is reset before the early returns, so valueModel() never reports the previous
    // drawing.
    valueModel_ = {};
    const Dataset& values = s.rows();
    // No field, or a closed or empty dataset, gives a chart with its title only.
    if (!field || !values.isOpen() || values.isEmpty())
        return;
    const QString& unit = s.unit();
    // A field whose unit is kept in a column needs a chosen unit to convert into; without one
    // nothing is drawn.
    if (!field->unitColumn.isEmpty() && unit.isEmpty())
        return;
    // A kind without a reference column carries its references through links.
    QHash<int, QStringList> linked;
    // The linked-reference map is read and passed only when the table has no reference column;
    // otherwise buildValueChart gets nullptr.
    const bool viaLinks = s.table().referenceColumn.isEmpty();
    if (viaLinks)
        linked = linkedReferences(context_.database);
    valueModel_ = buildValueChart(values, *field, unit, s.method(), viaLinks ? &linked : nullptr);
    // A field without a unit column still has its unit, for the axis and the tooltips.
    if (valueModel_.unit.isEmpty())
        valueModel_.unit = s.shownUnit();

    // Each left-out value reads as its number, its unit (or "no unit") and the short label of its
    // reference.
    QStringList leftOut;
    for (const ChartPoint& p : std::as_const(valueModel_.leftOut))
        leftOut << QStringLiteral("%1 %2 (%3)")
                       .arg(chartNumber(p.value), p.unit.isEmpty() ? QStringLiteral("no unit") : p.unit,
                            shortReferenceLabel(p.reference));
    showLeftOut(leftOut, QStringLiteral("unit not convertible into %1").arg(unit));

    // The returned dot series and bar lines are recorded with their points and bars, which the
    // hover and click handlers search.
    const ValueChartItems items = drawValueChart(chart(), valueModel_, s.quantity());
    for (const auto& [series, points] : items.dots) {
        pointsOf_.insert(series, points);
        // Each lambda captures its series, so the handler knows which series' points to search.
        connect(series, &QScatterSeries::hovered, this,
                [this, series](const QPointF& point, bool state) { onHovered(series, point, state); });
        connect(series, &QScatterSeries::clicked, this,
                [this, series](const QPointF& point) { onClicked(series, point); });
    }
    for (const auto& [line, bar] : items.bars) {
        barsOf_.insert(line, bar);
        connect(line, &QLineSeries::hovered, this,
                [this, line](const QPointF&, bool state) { showTip(barHoverText(line), state); });
        // A click on a bar makes its minimum's row the current one.
        connect(line, &QLineSeries::clicked, this, [this, row = bar.minimum.row] {
            if (selection_)
                selection_->pickRow(row);
        });
    }
    referenceKeys_ = items.referenceKeys;
    // This runs again after the reference keys are known, so a narrow chart hides them from the
    // start.
    placeLegend();
}

void TfrmChart::drawRanges()
{
    const ValueSelection& s = *selection_;
    const QString& code = s.propertyCode();
    // With a code, the title names the quantity, or the code itself when the quantity is empty.
    // With no code, the early return below leaves only the title.
    const QString name = code.isEmpty() ? QString() : s.quantity();
    clearChart(chartTitle(name.isEmpty() ? code : name, QStringLiteral("all materials"), s.shownUnit()));
    rangeModel_ = {};
    const ValueField* field = s.field();
    if (code.isEmpty() || !field)
        return;
    const QString& unit = s.unit();
    // withUnit tells buildRangeChart whether the values carry units to convert; only then is a
    // chosen unit required.
    const bool withUnit = !field->unitColumn.isEmpty();
    if (withUnit && unit.isEmpty())
        return;
    rangeModel_ = buildRangeChart(soilPropertyValues(context_.database, code), unit, withUnit);
    // For ranges only the count of left-out values is shown, formatted by the system locale.
    if (rangeModel_.leftOut > 0)
        showLeftOut({QStringLiteral("%1 value(s)").arg(QLocale().toString(rangeModel_.leftOut))},
                    QStringLiteral("unit not convertible into %1").arg(unit));
    // Each bar line is keyed to its material index and bar index in rangeModel_, which
    // barHoverText reads back.
    for (const RangeBarLine& bar : drawRangeChart(chart(), rangeModel_, name)) {
        rangeBarsOf_.insert(bar.line, {bar.material, bar.bar});
        connect(bar.line, &QLineSeries::hovered, this,
                [this, line = bar.line](const QPointF&, bool state) { showTip(barHoverText(line), state); });
    }
}

void TfrmChart::drawDispersivity()
{
    const ValueSelection& s = *selection_;
    dispersivityModel_ = {};
    QString unit = s.unit();
    // With no unit chosen, lengths are shown in metres.
    if (unit.isEmpty())
        unit = QStringLiteral("m");
    clearChart(chartTitle(QStringLiteral("Dispersivity against travel distance"), {}, unit));
    // All dispersivity rows are read; the current item's id tells the model which material is
    // current.
    dispersivityModel_ = buildDispersivityChart(dispersivityRows(context_.database), s.itemId(), unit);
    const DispersivityChartModel& m = dispersivityModel_;
    if (m.leftOut > 0)
        showLeftOut({QStringLiteral("%1 row(s)").arg(QLocale().toString(m.leftOut))},
                    QStringLiteral("a length not convertible into %1, or not above 0").arg(unit));
    // The current series is named after the model's current material, or after the item when the
    // model names none.
    const DispersivitySeries series =
        drawDispersivityChart(chart(), m, m.currentMaterial.isEmpty() ? s.itemName() : m.currentMaterial);
    // When drawDispersivityChart reports no current series, no dot series is recorded or
    // connected, so hovering shows nothing.
    if (!series.current)
        return;
    for (const auto& [dots, points] : series.dots) {
        dispersivityPointsOf_.insert(dots, points);
        connect(dots, &QScatterSeries::hovered, this,
                [this, dots](const QPointF& point, bool state) { onHovered(dots, point, state); });
    }
}

void TfrmChart::onHovered(QScatterSeries* series, const QPointF& point, bool state)
{
    // Leaving a dot passes empty text, and showTip then hides the tip.
    showTip(state ? hoverText(series, point) : QString(), state);
}

void TfrmChart::showTip(const QString& text, bool state)
{
    // Leaving also clears hoverTip_, so eventFilter stops showing it again.
    if (!state) {
        hoverTip_.clear();
        QToolTip::hideText();
        return;
    }
    hoverTip_ = text;
    // Empty text, from a series found in neither lookup, shows no new tip.
    if (!hoverTip_.isEmpty())
        QToolTip::showText(QCursor::pos(), hoverTip_, chvChart, {}, kTipTime);
}

void TfrmChart::placeLegend()
{
    // Only the values view moves the legend; the other views keep the right-hand place that
    // clearChart set.
    if (view_ != View::Values)
        return;
    // A view 700 wide is at least kLegendBesideWidth (640), so the legend sits at the right with
    // every reference key. At 600 it goes below and the reference keys are hidden.
    const bool beside = chvChart->width() >= kLegendBesideWidth;
    const Qt::Alignment side = beside ? Qt::AlignRight : Qt::AlignBottom;
    // The alignment is set only when it changes, since every resize of the viewport calls this.
    if (chart()->legend()->alignment() != side)
        chart()->legend()->setAlignment(side);
    for (QScatterSeries* series : std::as_const(referenceKeys_))
        for (QLegendMarker* key : chart()->legend()->markers(series))
            key->setVisible(beside);
}

bool TfrmChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chvChart->viewport() && event->type() == QEvent::Resize)
        placeLegend();
    // The view answers the pointer's rest with the tooltip of the item under it, and a dot has
    // none, so it would hide the dot's tip: the tip stays while the pointer is on the dot.
    if (watched == chvChart->viewport() && event->type() == QEvent::ToolTip && !hoverTip_.isEmpty()) {
        // Showing the tip here and returning true keeps the view from answering with its own
        // tooltip, which would hide the dot's.
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), hoverTip_, chvChart, {}, kTipTime);
        return true;
    }
    // Resize events and all other events go on to the base class after the legend is placed.
    return QWidget::eventFilter(watched, event);
}

QString TfrmChart::hoverText(QScatterSeries* series, const QPointF& point) const
{
    QString text;
    if (pointsOf_.contains(series)) {
        const QList<ChartPoint>& points = pointsOf_.value(series);
        const ChartPoint* best = nullptr;
        for (const ChartPoint& p : points) {
            // In the values view dots match on x alone: the dot whose shown value is nearest the
            // pointer's x wins, the first one on a tie.
            if (!best || std::abs(p.shown - point.x()) < std::abs(best->shown - point.x()))
                best = &p;
        }
        if (!best)
            return {};
        // For example, a dot shown as 0.5 mg/l with qualifier "<" and stored as 500 µg/l reads "<
        // 0.5 mg/l (< 500 µg/l)". A stored unit equal to the chart's, or empty, adds nothing.
        text = QStringLiteral("%1 %2").arg(signedNumber(best->qualifier, best->shown), valueModel_.unit);
        if (best->unit != valueModel_.unit && !best->unit.isEmpty())
            text += QStringLiteral(" (%1 %2)").arg(signedNumber(best->qualifier, best->value), best->unit);
        const QString what = whatTheValueIs(best->kind, best->condition);
        if (!what.isEmpty())
            text += QLatin1Char('\n') + what;
        if (!best->comment.isEmpty())
            text += QLatin1Char('\n') + best->comment;
        // The reference always ends the text, on its own line, even when it is empty.
        text += QLatin1Char('\n') + best->reference;
    } else if (dispersivityPointsOf_.contains(series)) {
        const QList<DispersivityPoint>& points = dispersivityPointsOf_.value(series);
        const DispersivityPoint* best = nullptr;
        double distance = 0;
        for (const DispersivityPoint& p : points) {
            // Closeness is measured between the base-10 logarithms of both coordinates, so a
            // factor counts the same at any scale. A dot at twice the pointer's x and at its y is
            // about 0.301 away.
            const double d =
                std::hypot(std::log10(p.distance / point.x()), std::log10(p.dispersivity / point.y()));
            if (!best || d < distance) {
                best = &p;
                distance = d;
            }
        }
        if (!best)
            return {};
        // %4 appears twice, so the unit follows both the dispersivity and the distance; the
        // material comes first and the reference last.
        text = QStringLiteral("%1\n\u03b1L %2 %4 at L %3 %4\n%5")
                   .arg(best->material, signedNumber(best->qualifier, best->dispersivity),
                        chartNumber(best->distance), dispersivityModel_.unit, best->reference);
    }
    return text;
}

QString TfrmChart::barHoverText(QLineSeries* bar) const
{
    // Range-chart bars are looked up first. The two bar hashes are filled by different views, and
    // clearChart empties both, so at most one holds the line.
    if (const auto at = rangeBarsOf_.constFind(bar); at != rangeBarsOf_.cend()) {
        const MaterialRange& m = rangeModel_.materials.at(at->first);
        const ReportedRange& r = m.bars.at(at->second);
        // trimmed drops the leading line break when the material is empty.
        QString text = QStringLiteral("%1\n%2 \u2013 %3 %4")
                           .arg(m.material, chartNumber(r.minimum), chartNumber(r.maximum), rangeModel_.unit)
                           .trimmed();
        // The kind is always "reported range", so this line is never empty.
        text += QLatin1Char('\n') + whatTheValueIs(QStringLiteral("reported range"), r.condition);
        return text + QLatin1Char('\n') + r.reference;
    }
    const auto it = barsOf_.constFind(bar);
    if (it == barsOf_.cend())
        return {};
    const ChartPoint& lo = it->minimum;
    const ChartPoint& hi = it->maximum;
    QString text =
        QStringLiteral("%1 \u2013 %2 %3").arg(chartNumber(lo.shown), chartNumber(hi.shown), valueModel_.unit);
    // Stored values are added only when either end was in a unit other than the chart's. For
    // example, ends of 1200 and 3400 mm shown as 1.2 – 3.4 m add " (1200 – 3400 mm)"; ends in
    // different units name each unit.
    if ((!lo.unit.isEmpty() && lo.unit != valueModel_.unit) ||
        (!hi.unit.isEmpty() && hi.unit != valueModel_.unit))
        text += lo.unit == hi.unit ? QStringLiteral(" (%1 \u2013 %2 %3)")
                                         .arg(chartNumber(lo.value), chartNumber(hi.value), lo.unit)
                                   : QStringLiteral(" (%1 %2 \u2013 %3 %4)")
                                         .arg(chartNumber(lo.value), lo.unit, chartNumber(hi.value), hi.unit);
    // The condition is taken from the minimum end only.
    text += QLatin1Char('\n') + whatTheValueIs(QStringLiteral("reported range"), lo.condition);
    for (const QString& comment : {lo.comment, hi.comment}) {
        // A comment already at the end of the text is not added again, so ends that share one
        // comment list it once.
        if (!comment.isEmpty() && !text.endsWith(QLatin1Char('\n') + comment))
            text += QLatin1Char('\n') + comment;
    }
    // The reference is the minimum end's.
    text += QLatin1Char('\n') + lo.reference;
    return text;
}

void TfrmChart::onClicked(QScatterSeries* series, const QPointF& point)
{
    // Picks the same dot that hoverText would. The list is copied out of pointsOf_, and an unknown
    // series gives an empty list and no pick.
    const QList<ChartPoint> points = pointsOf_.value(series);
    const ChartPoint* best = nullptr;
    for (const ChartPoint& p : points) {
        if (!best || std::abs(p.shown - point.x()) < std::abs(best->shown - point.x()))
            best = &p;
    }
    if (best && selection_)
        selection_->pickRow(best->row);
}

QSize TfrmChart::imageSize() const
{
    // The "As shown" item holds an invalid QSize, so the picture takes the viewport's current
    // size.
    const QSize chosen = cboImageSize->currentData().toSize();
    return chosen.isValid() ? chosen : chvChart->viewport()->size();
}

// The export methods pass the chart and the size straight on to the picture helpers.
QImage TfrmChart::renderImage(const QSize& size)
{
    return renderChartImage(chart(), size);
}

bool TfrmChart::savePng(const QString& path, const QSize& size)
{
    return saveChartPng(chart(), path, size);
}

bool TfrmChart::saveSvg(const QString& path, const QSize& size)
{
    return saveChartSvg(chart(), path, size);
}

} // namespace strativa
