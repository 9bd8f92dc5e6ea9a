// The keyboard commands of the parameter window: Ctrl+S saves, Esc cancels, Del deletes the
// selected row (after its question), Ctrl+F goes to the search box, and Ctrl+C on the average or
// conversion box copies the number with its unit.
#include "uParameterBase.h"

#include "data/Dataset.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace strativa {

namespace {

// Ctrl+C on a result box with nothing selected copies its number followed by the unit it is in.
class CopyWithUnit final : public QObject {
public:
    CopyWithUnit(QLineEdit* box, QComboBox* unit) : QObject(box), box_(box), unit_(unit) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Copy) || box_->hasSelectedText())
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            const QString number = box_->text().trimmed();
            if (!number.isEmpty()) {
                const QString unit = unit_ && !unit_->isHidden() ? unit_->currentText() : QString();
                QApplication::clipboard()->setText(unit.isEmpty() ? number
                                                                  : number + QLatin1Char(' ') + unit);
            }
        }
        return true;
    }

private:
    QLineEdit* box_;
    QComboBox* unit_;
};

} // namespace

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

    edtAverage->installEventFilter(new CopyWithUnit(edtAverage, cboUnitConversion));
    edtConversion->installEventFilter(new CopyWithUnit(edtConversion, cboConversion));
}

} // namespace strativa
