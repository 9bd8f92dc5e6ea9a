/*
 * Draws a QChart into a raster image or an SVG file at a requested size, resizing the chart and
 * its layout for the draw and restoring the shown size afterwards. PNG export and the clipboard
 * share renderChartImage, while SVG paints the same scene into a QSvgGenerator. saveChartAs asks
 * for a path and picks the format by its suffix.
 */
#include "ChartImage.h"

#include "widgets/BusyCursor.h"
#include "widgets/Prompter.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgGenerator>

#include <functional>

namespace strativa {

namespace {

// Runs draw with the chart laid out at size, then lays it out as shown again.
bool drawnAtSize(QChart* chart, const QSize& size, const std::function<bool()>& draw)
{
    // The shown size is restored whether draw succeeded or not, since draw reports failure by
    // returning false.
    const QSizeF shown = chart->size();
    chart->resize(size);
    // Activating the layout places title, legend and axes for the new size now; otherwise the
    // scene would still hold the old geometry.
    if (chart->layout())
        chart->layout()->activate();
    const bool ok = draw();
    chart->resize(shown);
    return ok;
}

void renderScene(QChart* chart, QPainter& painter, const QSize& size)
{
    // Copies the scene rectangle starting at the chart's position, so only the chart is drawn, one
    // to one into the target.
    chart->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(chart->pos(), QSizeF(size)));
}

} // namespace

QImage renderChartImage(QChart* chart, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Transparent parts of the chart come out white rather than clear.
    image.fill(Qt::white);
    drawnAtSize(chart, size, [&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderScene(chart, painter, size);
        return true;
    });
    return image;
}

bool saveChartPng(QChart* chart, const QString& path, const QSize& size)
{
    return renderChartImage(chart, size).save(path, "PNG");
}

bool saveChartSvg(QChart* chart, const QString& path, const QSize& size)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // Written in millimetres: at the CSS resolution a browser shows it at size pixels.
    svg.setResolution(96);
    svg.setTitle(chart->title());
    const bool ok = drawnAtSize(chart, size, [&] {
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        renderScene(chart, painter, size);
        return painter.end();
    });
    // A missing or empty file counts as failure too, as QFileInfo gives it size 0.
    return ok && QFileInfo(path).size() > 0;
}

QString chartFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

void saveChartAs(Prompter& prompter, QWidget* parent, QChart* chart, const QSize& size)
{
    QString path = prompter.saveFile(parent, QStringLiteral("Save Chart"), chartFolder(),
                                     QStringLiteral("PNG picture (*.png);;SVG picture (*.svg)"));
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix gets .png appended, so plot.jpg is saved as plot.jpg.png.
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        path += QStringLiteral(".png");
    BusyCursor busy;
    const bool ok = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
                        ? saveChartSvg(chart, path, size)
                        : saveChartPng(chart, path, size);
    // The busy cursor is released before the error dialog so the message is not shown under it.
    busy.release();
    if (!ok)
        prompter.error(parent, QStringLiteral("The chart could not be saved as '%1'.").arg(path));
}

void copyChartImage(QChart* chart, const QSize& size)
{
    QApplication::clipboard()->setImage(renderChartImage(chart, size));
}

} // namespace strativa
