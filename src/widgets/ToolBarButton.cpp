#include "ToolBarButton.h"

#include <QToolBar>
#include <QToolButton>

namespace strativa {

QToolButton* addTextButton(QToolBar* toolBar, const QString& objectName, QAction* action)
{
    auto* button = new QToolButton(toolBar);
    button->setObjectName(objectName);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedHeight(25);
    toolBar->addWidget(button);
    return button;
}

} // namespace strativa
