#include "CatalogueButtons.h"

#include <QIcon>
#include <QToolButton>

namespace strativa {

QToolButton* glyphButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                         const QString& themeIcon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setIcon(QIcon::fromTheme(themeIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace strativa
