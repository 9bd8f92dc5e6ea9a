#include "WindowPlacement.h"

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "data/Error.h"
#include "settings/LayoutStore.h"

#include <QWidget>

namespace strativa {

void placeWindow(QWidget* window, const WindowLayout& layout)
{
    bool topOk = false;
    bool leftOk = false;
    const int top = layout.top.trimmed().toInt(&topOk);
    const int left = layout.left.trimmed().toInt(&leftOk);
    if (topOk && leftOk)
        window->move(left, top);
    bool widthOk = false;
    const int width = layout.width.trimmed().toInt(&widthOk);
    if (widthOk && width > 0)
        window->resize(std::max(width, window->minimumSizeHint().width()), window->height());
}

void saveWindowPlacement(QWidget* window, AppContext& context, const QString& section, const QString& designWidth)
{
    try {
        context.layout.SaveWindowLayout(section, QString::number(window->y()), designWidth,
                                        QString::number(window->width()), QString::number(window->x()));
    } catch (const Error& e) {
        context.prompter.warn(window, e.message());
    }
}

} // namespace strativa
