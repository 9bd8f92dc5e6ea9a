#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QWidget;

namespace strativa {

// Controls the parameter windows and their boxes build alike.

// A drop-down list of items, none chosen, as wide as its longest item.
QComboBox* dropDown(QWidget* parent, const QString& name, const QStringList& items);
// A caption, with an objectName when name is not empty.
QLabel* caption(QWidget* parent, const QString& text, const QString& name = {});
// Runs step after every resize of widget.
void onResize(QWidget* widget, std::function<void()> step);

} // namespace strativa
