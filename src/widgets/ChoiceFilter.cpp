/*
 * Implements a tool button whose menu holds a checkable "All" entry, a separator, and one
 * checkable action per offered word. Words the user checks go through onWordToggled, which
 * refreshes the button and emits chosenChanged. Checking "All" silently unchecks every word and
 * then reports once. setChoices and setChosen set check states with signals blocked, so they never
 * report. showChosen keeps "All" checked exactly when no word is checked, and sets the button text
 * to the chosen words elided to a fixed width.
 */
#include "ChoiceFilter.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace strativa {

namespace {

// A menu that stays open when a checkable entry is clicked, so several words can be chosen in one go.
class StayOpenMenu final : public QMenu {
public:
    using QMenu::QMenu;

protected:
    // A checkable, enabled entry under the pointer is triggered here and the event is swallowed,
    // so QMenu never sees the release that would close the menu; anything else gets the normal
    // behaviour.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QAction* action = activeAction();
        if (action && action->isCheckable() && action->isEnabled() &&
            actionGeometry(action).contains(event->position().toPoint())) {
            action->trigger();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
    // Space, Return and Enter toggle the highlighted checkable entry without closing the menu;
    // other keys and plain entries go to QMenu.
    void keyPressEvent(QKeyEvent* event) override
    {
        QAction* action = activeAction();
        if (action && action->isCheckable() &&
            (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
             event->key() == Qt::Key_Enter)) {
            action->trigger();
            return;
        }
        QMenu::keyPressEvent(event);
    }
};

// Pixel width that showChosen elides the button text to.
constexpr int kWidestText = 120;

} // namespace

ChoiceFilter::ChoiceFilter(QWidget* parent) : QToolButton(parent)
{
    menu_ = new StayOpenMenu(this);
    setMenu(menu_);
    // Drawn with its own arrow, like a drop-down list; a click anywhere opens the list.
    setPopupMode(QToolButton::MenuButtonPopup);
    // In MenuButtonPopup mode only the arrow opens the menu, so the button's own click is routed
    // to showMenu as well.
    connect(this, &QToolButton::clicked, this, &QToolButton::showMenu);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // "All" comes first, followed by the separator, so every word that addWord appends is listed
    // below both.
    all_ = menu_->addAction(QStringLiteral("All"));
    all_->setCheckable(true);
    all_->setChecked(true);
    connect(all_, &QAction::toggled, this, &ChoiceFilter::onAllToggled);
    menu_->addSeparator();
    connect(menu_, &QMenu::aboutToShow, this, &ChoiceFilter::aboutToOpen);
    showChosen();
}

QAction* ChoiceFilter::addWord(const QString& word)
{
    QAction* action = menu_->addAction(word);
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, &ChoiceFilter::onWordToggled);
    words_ << action;
    return action;
}

void ChoiceFilter::setChoices(const QStringList& words)
{
    // Nothing is rebuilt when the offered list is unchanged and every chosen word is still
    // offered, ignoring case. Otherwise the actions are rebuilt and the kept words are re-checked
    // by setChosen, which appends chosen words that are no longer offered. For example, offered
    // [a, b] with b chosen, then setChoices([a, c]), gives a, c, b with b checked.
    const QStringList keep = chosen();
    if (choices() == words && [&] {
            for (const QString& word : keep) {
                if (!words.contains(word, Qt::CaseInsensitive))
                    return false;
            }
            return true;
        }())
        return;
    for (QAction* action : std::as_const(words_))
        delete action;
    words_.clear();
    for (const QString& word : words)
        addWord(word);
    setChosen(keep);
}

QStringList ChoiceFilter::choices() const
{
    QStringList words;
    for (const QAction* action : words_)
        words << action->text();
    return words;
}

QStringList ChoiceFilter::chosen() const
{
    QStringList words;
    for (const QAction* action : words_) {
        if (action->isChecked())
            words << action->text();
    }
    return words;
}

void ChoiceFilter::setChosen(const QStringList& words)
{
    for (const QString& word : words) {
        // Blank words are skipped; the others are matched and added in trimmed form.
        if (word.trimmed().isEmpty())
            continue;
        bool offered = false;
        for (const QAction* action : std::as_const(words_))
            offered = offered || action->text().compare(word.trimmed(), Qt::CaseInsensitive) == 0;
        if (!offered)
            addWord(word.trimmed());
    }
    for (QAction* action : std::as_const(words_)) {
        // Blocking each action keeps onWordToggled from emitting chosenChanged for every state set
        // here; the text is refreshed once afterwards.
        const QSignalBlocker blocker(action);
        action->setChecked(words.contains(action->text(), Qt::CaseInsensitive));
    }
    showChosen();
}

void ChoiceFilter::onAllToggled(bool checked)
{
    if (!checked) {
        // "All" is left by choosing a word, not by unchecking it.
        const QSignalBlocker blocker(all_);
        all_->setChecked(chosen().isEmpty());
        return;
    }
    // "All" checked while no word is chosen changes nothing, so nothing is reported.
    if (chosen().isEmpty())
        return;
    for (QAction* action : std::as_const(words_)) {
        const QSignalBlocker blocker(action);
        action->setChecked(false);
    }
    showChosen();
    emit chosenChanged();
}

void ChoiceFilter::onWordToggled()
{
    showChosen();
    emit chosenChanged();
}

void ChoiceFilter::showChosen()
{
    const QStringList words = chosen();
    {
        // Blocked so that setting the state of "All" does not run onAllToggled.
        const QSignalBlocker blocker(all_);
        all_->setChecked(words.isEmpty());
    }
    const QString full = words.isEmpty() ? QStringLiteral("All") : words.join(QStringLiteral(", "));
    setText(fontMetrics().elidedText(full, Qt::ElideRight, kWidestText));
    // The tooltip carries the full, unelided list, and is empty when the button shows "All".
    setToolTip(words.isEmpty() ? QString() : full);
}

} // namespace strativa
