#pragma once

#include <QString>

class QAction;
class QToolBar;
class QToolButton;

namespace strativa {

// A button at the end of the main tool bar that shows the action's text and runs it, at the height
// of the parameter buttons. objectName names the button for tests and style sheets.
QToolButton* addTextButton(QToolBar* toolBar, const QString& objectName, QAction* action);

} // namespace strativa
