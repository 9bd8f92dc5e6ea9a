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

namespace strativa {

namespace {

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
