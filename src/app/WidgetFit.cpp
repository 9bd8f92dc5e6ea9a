#include "WidgetFit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>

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

} // namespace

void keepNumberStartVisible(QLineEdit* edit)
{
    edit->installEventFilter(new StartKeeper(edit));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        edit->setToolTip(text);
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    });
}

void setWholeLineHeight(QPlainTextEdit* memo, int lines)
{
    const int margin = int(std::ceil(memo->document()->documentMargin()));
    const QMargins contents = memo->contentsMargins();
    const QMargins viewport = memo->viewportMargins();
    const int lineHeight = QFontMetrics(memo->document()->defaultFont()).lineSpacing();
    memo->setFixedHeight(lineHeight * lines + 2 * margin + 2 * memo->frameWidth() + contents.top()
                         + contents.bottom() + viewport.top() + viewport.bottom());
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

void sizeFileDialog(QFileDialog* dialog)
{
    QSize size(860, 520);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));
}

} // namespace strativa
