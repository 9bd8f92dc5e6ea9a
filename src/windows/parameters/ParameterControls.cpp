/*
 * Builders shared by the parameter windows: a drop-down that starts with nothing chosen, a caption
 * that is named only on request, and a resize hook that calls a function on each resize of a
 * widget by filtering that widget's events.
 */
#include "ParameterControls.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace strativa {

QComboBox* dropDown(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    // Index -1 leaves no item current, so nothing shows as chosen until the user or a binder sets
    // one.
    combo->setCurrentIndex(-1);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QLabel* caption(QWidget* parent, const QString& text, const QString& name)
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

namespace {

class ResizeWatcher final : public QObject {
public:
    ResizeWatcher(QWidget* widget, std::function<void()> step) : QObject(widget), step_(std::move(step))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            step_();
        return false;
    }

private:
    std::function<void()> step_;
};

} // namespace

void onResize(QWidget* widget, std::function<void()> step)
{
    // The watcher is parented to the widget, so Qt deletes it with the widget and no caller has to
    // own it.
    new ResizeWatcher(widget, std::move(step));
}

} // namespace strativa
