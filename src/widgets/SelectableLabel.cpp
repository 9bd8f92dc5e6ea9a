#include "SelectableLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace strativa {

namespace {

const QString kGap = QStringLiteral("   ");

} // namespace

SelectableLabel::SelectableLabel(QWidget* parent) : QLabel(parent)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void SelectableLabel::setShownLines(int lines)
{
    shownLines_ = std::max(0, lines);
    update();
}

int SelectableLabel::textWidth() const
{
    return contentsRect().width() - 2 * margin();
}

bool SelectableLabel::fits() const
{
    if (shownLines_ <= 0 || text().isEmpty())
        return true;
    // Wrapped as the label wraps it, in its room.
    const QFontMetrics metrics = fontMetrics();
    const QRect room(0, 0, textWidth(), shownLines_ * metrics.lineSpacing() * 4);
    return metrics.boundingRect(room, int(alignment()) | Qt::TextWordWrap, text()).height() <=
           shownLines_ * metrics.lineSpacing();
}

QString SelectableLabel::shownText() const
{
    if (fits())
        return text();
    QStringList lines = text().split(QLatin1Char('\n'));
    if (lines.size() > shownLines_) {
        const QStringList rest = lines.mid(shownLines_ - 1);
        lines = lines.mid(0, shownLines_ - 1);
        lines << rest.join(kGap);
    }
    const QFontMetrics metrics = fontMetrics();
    const int width = textWidth();
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

QString SelectableLabel::shownToolTip() const
{
    if (fits())
        return toolTip();
    return toolTip().isEmpty() ? text() : text() + QStringLiteral("\n\n") + toolTip();
}

bool SelectableLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && shownLines_ > 0) {
        const QString tip = shownToolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        return true;
    }
    return QLabel::event(event);
}

void SelectableLabel::paintEvent(QPaintEvent* event)
{
    if (fits()) {
        QLabel::paintEvent(event);
        return;
    }
    // Wrapped, the text would run past the last line and be cut off unseen: each line is drawn
    // cut short instead, with the whole text in the tooltip.
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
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
