// Opening a parameter window's chart: one chart per window, docked at its right inside an MDI
// area, closed with it.
#include "uChart.h"

#include "widgets/BusyCursor.h"
#include "windows/parameters/uParameterBase.h"

#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace strativa {

namespace {

QHash<TfrmParameterBase*, QPointer<TfrmChart>>& openCharts()
{
    static QHash<TfrmParameterBase*, QPointer<TfrmChart>> charts;
    return charts;
}

// Keeps a chart's MDI child window beside its parameter window, inside the area, and brings it
// forward whenever the parameter window is activated.
class DockBeside final : public QObject {
public:
    DockBeside(QMdiSubWindow* anchor, QMdiSubWindow* docked)
        : QObject(docked), anchor_(anchor), docked_(docked)
    {
        anchor->installEventFilter(this);
        if (QMdiArea* area = anchor->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
                if (active && active == anchor_ && docked_ && docked_->isVisible()) {
                    docked_->raise();
                    anchor_->raise();
                }
            });
        place();
    }
    void place()
    {
        if (!anchor_ || !docked_ || !anchor_->mdiArea())
            return;
        const QRect area = anchor_->mdiArea()->viewport()->rect();
        const QRect at = chartWindowPlace(anchor_->geometry(), area, docked_->size());
        if (at != docked_->geometry())
            docked_->setGeometry(at);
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

QSize chartWindowSize(const QRect& anchor, const QRect& area, const QSize& preferred)
{
    // The room beside the window, where there is enough of it (but no wider than a chart reads).
    const int room = std::max(area.right() - anchor.right(), anchor.left() - area.left());
    int width = room >= kMinChartWindowWidth ? std::min(room, 1000) : preferred.width();
    // As tall as the area allows (up to 720), so a row per material keeps its label.
    const int below = area.bottom() - anchor.top() + 1;
    int height = std::max({anchor.height(), preferred.height(), std::min(below, 720)});
    width = std::min(width, area.width());
    height = std::min(height, area.height());
    return {width, height};
}

QRect chartWindowPlace(const QRect& anchor, const QRect& area, const QSize& size)
{
    int width = std::min(size.width(), area.width());
    const int height = std::min(size.height(), area.height());
    const int right = area.right() - anchor.right();
    const int left = anchor.left() - area.left();
    int x = 0;
    if (right >= std::min(width, kMinChartWindowWidth)) {
        // At the right of the window, narrower where the room is less than the chart's width.
        width = std::min(width, right);
        x = anchor.right() + 1;
    } else if (left >= std::min(width, kMinChartWindowWidth)) {
        width = std::min(width, left);
        x = anchor.left() - width; // at its left
    } else {
        x = area.right() - width + 1; // over it, at the right edge of the area
    }
    const int y = std::clamp(anchor.top(), area.top(), area.bottom() - height + 1);
    return {x, y, width, height};
}

TfrmParameterBase* parameterWindowOfChart(const TfrmChart* chart)
{
    if (!chart)
        return nullptr;
    for (auto it = openCharts().cbegin(); it != openCharts().cend(); ++it) {
        if (it.value() == chart)
            return it.key();
    }
    return nullptr;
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
    auto* chart = new TfrmChart(context, window->valueSelection());
    openCharts().insert(window, chart);
    // The entry goes with the window or its chart, so no entry names a window that is gone and a
    // later window at the same address starts afresh.
    QObject::connect(window, &QObject::destroyed, [window] { openCharts().remove(window); });
    QObject::connect(chart, &QObject::destroyed, [window] {
        const auto it = openCharts().find(window);
        if (it != openCharts().end() && it.value().isNull())
            openCharts().erase(it);
    });
    auto* anchor = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (anchor && anchor->mdiArea()) {
        QMdiSubWindow* sub = anchor->mdiArea()->addSubWindow(chart);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(chartWindowSize(anchor->geometry(), anchor->mdiArea()->viewport()->rect(),
                                    sub->sizeHint().expandedTo(chart->sizeHint())));
        new DockBeside(anchor, sub);
        sub->show();
        // The chart goes with its window.
        QObject::connect(window, &QObject::destroyed, sub, &QWidget::close);
    } else {
        QObject::connect(window, &QObject::destroyed, chart, &QWidget::close);
        // A window of its own: beside the parameter window, on the screen's work area.
        const QScreen* screen = window->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), chart->sizeHint());
        const QRect anchorFrame =
            window->isVisible() ? window->frameGeometry() : QRect(area.topLeft(), QSize(1, 1));
        chart->setGeometry(
            chartWindowPlace(anchorFrame, area, chartWindowSize(anchorFrame, area, chart->sizeHint())));
        chart->show();
    }
    return chart;
}

} // namespace strativa
