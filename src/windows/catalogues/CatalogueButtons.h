#pragma once

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace strativa {

// A catalogue window's command button: its text beside the theme icon, when the desktop has one.
QToolButton* glyphButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                         const QString& themeIcon);

// A catalogue dialog's push button with its hint (may be empty). Only the default button takes
// Enter: the others are no auto-default buttons.
QPushButton* dialogButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                          bool isDefault = false);

} // namespace strativa
