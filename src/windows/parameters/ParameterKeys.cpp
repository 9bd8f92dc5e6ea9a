// The keyboard commands of the parameter window: Ctrl+S saves, Esc cancels, Del deletes the
// selected row (after its question) and Ctrl+F goes to the search box. Ctrl+C on the average or
// conversion box (copying the number with its unit) is the average box's own.
#include "uParameterBase.h"

#include "data/Dataset.h"
#include "widgets/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace strativa {

void TfrmParameterBase::installKeys()
{
    const auto shortcut = [this](const QKeySequence& keys, const QString& name, auto slot) {
        auto* s = new QShortcut(keys, this);
        s->setObjectName(name);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("keySave"), [this] {
        if (btnApply->isEnabled())
            btnApply->click();
    });
    shortcut(QKeySequence(Qt::Key_Escape), QStringLiteral("keyCancel"), [this] {
        if (btnCancel->isEnabled())
            btnCancel->click();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("keySearch"), [this] {
        if (!edtSearch->isEnabled())
            return;
        edtSearch->setFocus(Qt::ShortcutFocusReason);
        edtSearch->selectAll();
    });

    DBGValue1->setDeleteKeyEnabled(true);
    connect(DBGValue1, &DataGrid::deleteRequested, this, [this] {
        if (btnDelete->isEnabled())
            btnDelete->click();
    });
}

} // namespace strativa
