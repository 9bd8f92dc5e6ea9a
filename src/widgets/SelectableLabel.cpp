#include "SelectableLabel.h"

namespace strativa {

SelectableLabel::SelectableLabel(QWidget* parent) : QLabel(parent)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void SelectableLabel::enterEvent(QEnterEvent* event)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel::enterEvent(event);
}

void SelectableLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    // A selection stays, to be copied, until the label loses focus to another control.
    if (!(hasSelectedText() && hasFocus()))
        setTextInteractionFlags(Qt::NoTextInteraction);
}

void SelectableLabel::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    if (!underMouse())
        setTextInteractionFlags(Qt::NoTextInteraction);
}

} // namespace strativa
