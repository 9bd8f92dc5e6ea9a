#include "WindowPlacement.h"

#include "Error.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"

#include <QWidget>

namespace strativa {

void placeWindow(QWidget* window, const WindowLayout& layout)
{
    bool topOk = false;
    bool leftOk = false;
    const int top = layout.top.trimmed().toInt(&topOk);
    const int left = layout.left.trimmed().toInt(&leftOk);
    bool widthOk = false;
    const int width = layout.width.trimmed().toInt(&widthOk);
    if (widthOk && width > 0)
        window->resize(std::max(width, window->minimumSizeHint().width()), window->height());
    // The position of the window's inside, as saved: a window frame drawn around it must not move
    // the window by the frame's height at each opening.
    if (topOk && leftOk)
        window->setGeometry(left, top, window->width(), window->height());
}

void saveWindowPlacement(QWidget* window, AppContext& context, const QString& section,
                         const QString& designWidth)
{
    try {
        const QRect inside = window->geometry();
        context.layout.SaveWindowLayout(section, QString::number(inside.y()), designWidth,
                                        QString::number(inside.width()), QString::number(inside.x()));
    } catch (const Error& e) {
        context.prompter.warn(window, e.message());
    }
}

} // namespace strativa
