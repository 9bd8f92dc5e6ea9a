#include "WidgetFit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace strativa {

namespace {

// Puts the cursor back at the start when the box loses the focus.
class StartKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            static_cast<QLineEdit*>(watched)->setCursorPosition(0);
        return false;
    }
};

// Keeps the held widget filling its holder.
class FillHolder final : public QObject {
public:
    FillHolder(QWidget* holder, QWidget* held) : QObject(holder), held_(held) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            held_->setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

private:
    QWidget* held_;
};

void applyWholeLineHeight(QPlainTextEdit* memo, int lines)
{
    // The height of one laid-out line of the memo's font (ascent and descent, as the memo stacks
    // its lines), the document margin above the first line, and the frame. The memo's lower
    // margin is left out: the next line would show there cut in half.
    QTextLayout layout(QStringLiteral("Xg"), memo->document()->defaultFont());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal lineHeight = line.height();
    const int margin = int(std::ceil(memo->document()->documentMargin()));
    const int height = int(std::ceil(lineHeight * lines)) + margin + 2 * memo->frameWidth();
    if (memo->minimumHeight() != height || memo->maximumHeight() != height)
        memo->setFixedHeight(height);
}

class LineHeightKeeper final : public QObject {
public:
    LineHeightKeeper(int lines, QObject* parent) : QObject(parent), lines_(lines) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Show:
            applyWholeLineHeight(static_cast<QPlainTextEdit*>(watched), lines_);
            break;
        default:
            break;
        }
        return false;
    }

private:
    int lines_;
};

} // namespace

void keepNumberStartVisible(QLineEdit* edit)
{
    edit->installEventFilter(new StartKeeper(edit));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        edit->setToolTip(text);
        // A text set by the program (typing marks the box modified) shows from its start.
        if (!edit->isModified())
            edit->setCursorPosition(0);
    });
}

void setWholeLineHeight(QPlainTextEdit* memo, int lines)
{
    applyWholeLineHeight(memo, lines);
    // The frame a style draws is known once the memo is polished: measure again then.
    memo->installEventFilter(new LineHeightKeeper(lines, memo));
}

void boundDropDown(QComboBox* combo, int visibleItems)
{
    // Some styles open the list around the current entry as tall as the screen; a plain list
    // view below the box keeps to the visible count.
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    combo->setMaxVisibleItems(visibleItems);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->view()->setTextElideMode(Qt::ElideRight);
}

QWidget* holdInPlace(QWidget* widget)
{
    auto* holder = new QWidget(widget->parentWidget());
    holder->setObjectName(widget->objectName() + QStringLiteral("Line"));
    const bool hidden = widget->isHidden();
    widget->setParent(holder);
    widget->setVisible(!hidden);
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // An empty label asks for no height: the line is one line of its font high.
    holder->setFixedHeight(std::max(widget->sizeHint().height(), widget->fontMetrics().height()));
    holder->installEventFilter(new FillHolder(holder, widget));
    return holder;
}

void sizeFileDialog(QFileDialog* dialog)
{
    QSize size(860, 520);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));
}

void keepInsideArea(QMdiSubWindow* sub)
{
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    const QRect visible = area->viewport()->rect();
    QRect frame = sub->geometry();
    frame.setSize(frame.size().boundedTo(visible.size()));
    frame.moveRight(std::min(frame.right(), visible.right()));
    frame.moveBottom(std::min(frame.bottom(), visible.bottom()));
    frame.moveLeft(std::max(frame.left(), visible.left()));
    frame.moveTop(std::max(frame.top(), visible.top()));
    if (frame != sub->geometry())
        sub->setGeometry(frame);
}

} // namespace strativa
