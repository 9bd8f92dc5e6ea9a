#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QChart;
class QWidget;

namespace strativa {

class Prompter;

// A chart as a picture: laid out at the picture's size for the drawing (so text keeps its size
// and nothing is stretched), then put back as shown.

QImage renderChartImage(QChart* chart, const QSize& size);
// False when the file cannot be written.
bool saveChartPng(QChart* chart, const QString& path, const QSize& size);
bool saveChartSvg(QChart* chart, const QString& path, const QSize& size);

// The folder Save Chart suggests: the user's Pictures folder where it exists, else the home folder.
QString chartFolder();
// Asks for a file (PNG or SVG; a name without either suffix is saved as PNG) and saves the chart
// there at size, reporting a failure through the prompter.
void saveChartAs(Prompter& prompter, QWidget* parent, QChart* chart, const QSize& size);
// Puts the chart at size on the clipboard as a picture.
void copyChartImage(QChart* chart, const QSize& size);

} // namespace strativa
