#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace strativa {

// A catalogue window's command button: its text beside the theme icon, when the desktop has one.
QToolButton* glyphButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                         const QString& themeIcon);

} // namespace strativa
