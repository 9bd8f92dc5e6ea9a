#include "CatalogueButtons.h"

#include <QIcon>
#include <QPushButton>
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

QPushButton* dialogButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                          bool isDefault)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    if (isDefault)
        button->setDefault(true);
    else
        button->setAutoDefault(false);
    return button;
}

} // namespace strativa
