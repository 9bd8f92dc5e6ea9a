#pragma once

#include "ChartModel.h"
#include "windows/parameters/ValueSelection.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QToolButton;

namespace strativa {

struct AppContext;
class TfrmParameterBase;

// The chart of a parameter window's value selection: the listed values of its item as dots, one
// colour per reference, with the mean and the median; Soil Properties adds the ranges of all
// materials, Dispersivity the dispersivity of every row against its travel distance with a
// power-law fit. It follows the selection's rows, field, unit and mean.
class TfrmChart final : public QWidget {
    Q_OBJECT
public:
    enum class View { Values, Ranges, Dispersivity };

    TfrmChart(AppContext& context, ValueSelection& selection, QWidget* parent = nullptr);
    ~TfrmChart() override;

    // The selection drawn; nullptr once its window is gone.
    ValueSelection* selection() const { return selection_; }
    View view() const { return view_; }
    void setView(View view);
    QList<View> views() const;

    QChart* chart() const;
    const ValueChartModel& valueModel() const { return valueModel_; }
    const RangeChartModel& rangeModel() const { return rangeModel_; }
    const DispersivityChartModel& dispersivityModel() const { return dispersivityModel_; }

    // The size a saved or copied picture has: the chosen one, or the chart's own.
    QSize imageSize() const;
    // The chart drawn at size, as a picture and as an SVG file (false when it cannot be written).
    QImage renderImage(const QSize& size);
    bool saveSvg(const QString& path, const QSize& size);
    bool savePng(const QString& path, const QSize& size);

    // What hovering over the dot of series nearest to point shows: its value in the chart's unit
    // with its sign ("< 0.5", and as stored when that differs), its kind and condition where it
    // has them, its comment and its reference; empty off any dot.
    QString hoverText(QScatterSeries* series, const QPointF& point) const;
    // What hovering over a reported range's bar shows: the range ("1.2 \u2013 3.4 m/d"), its
    // condition, the ends' comments and the reference (in the range chart: the material, the
    // range, its condition and the reference); empty for a line that is no bar.
    QString barHoverText(QLineSeries* bar) const;

    // Reads the rows again and draws them; runs after every change of the selection.
    void refresh();
    QSize sizeHint() const override { return {620, 460}; }
    // The tooltip shown while the pointer rests on a dot; empty off every dot.
    const QString& hoverTip() const { return hoverTip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void drawValues();
    void drawRanges();
    void drawDispersivity();
    void clearChart(const QString& title);
    // The values view's legend: beside the plot where the chart is wide; below it where a legend
    // beside would leave the axis too little room for its numbers, and there without the
    // references' keys, since the y axis names each reference's row.
    void placeLegend();
    void showLeftOut(const QStringList& items, const QString& why);
    void onHovered(QScatterSeries* series, const QPointF& point, bool state);
    void onClicked(QScatterSeries* series, const QPointF& point);
    void showTip(const QString& text, bool state);

    AppContext& context_;
    QPointer<ValueSelection> selection_;
    View view_ = View::Values;
    QChartView* chvChart = nullptr;
    QComboBox* cboChartView = nullptr;
    QComboBox* cboImageSize = nullptr;
    QToolButton* btnSaveChart = nullptr;
    QToolButton* btnCopyChart = nullptr;
    QLabel* lblLeftOutValues = nullptr;
    ValueChartModel valueModel_;
    RangeChartModel rangeModel_;
    DispersivityChartModel dispersivityModel_;
    // The dots of each scatter series, for hover and click.
    QHash<QScatterSeries*, QList<ChartPoint>> pointsOf_;
    // The values view's keys of its references, which a narrow chart leaves to the y axis.
    QList<QScatterSeries*> referenceKeys_;
    QHash<QScatterSeries*, QList<DispersivityPoint>> dispersivityPointsOf_;
    QHash<QLineSeries*, ChartBar> barsOf_;
    QHash<QLineSeries*, QPair<int, int>> rangeBarsOf_; // material, bar of rangeModel_
    bool refreshPending_ = false;
    QString hoverTip_;
};

// Opens the chart window of a parameter window's value selection, or brings it forward when it is
// open. Inside an MDI area it opens as a child window docked at the right of the parameter window
// and moves with it; it closes with the window.
TfrmChart* openChartWindow(AppContext& context, TfrmParameterBase* window);
// Where a chart window goes in area (an MDI area's viewport or a screen's work area) beside its
// parameter window at anchor: its first size (the room beside the window, else preferred; within
// area), and its place at size (at the right of the window, else at its left, narrower down to
// kMinChartWindowWidth where the room is less, else over it at the area's right edge; never
// outside area).
constexpr int kMinChartWindowWidth = 440;
// The narrowest chart whose values view keeps its legend beside the plot.
constexpr int kLegendBesideWidth = 640;
QSize chartWindowSize(const QRect& anchor, const QRect& area, const QSize& preferred);
QRect chartWindowPlace(const QRect& anchor, const QRect& area, const QSize& size);
// The parameter window a chart window was opened for; nullptr when it is gone or not a chart's.
TfrmParameterBase* parameterWindowOfChart(const TfrmChart* chart);

} // namespace strativa
