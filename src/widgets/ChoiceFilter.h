#pragma once

#include <QStringList>
#include <QToolButton>

class QAction;
class QMenu;

namespace strativa {

// A drop-down of words to filter by: "All", or any set of the words offered, each checked in its
// list. The list stays open while words are checked, and every change is reported at once.
class ChoiceFilter final : public QToolButton {
    Q_OBJECT
public:
    explicit ChoiceFilter(QWidget* parent = nullptr);

    // The words offered, in their order; chosen words that are no longer offered stay offered
    // (after the others) while they are chosen.
    void setChoices(const QStringList& words);
    QStringList choices() const;
    // The chosen words, in the list's order; empty: all.
    QStringList chosen() const;
    // Chooses these words (letter case ignored; a word not offered is added), without reporting it.
    void setChosen(const QStringList& words);

    QMenu* list() const { return menu_; }

signals:
    void chosenChanged();
    // The list is about to open: a chance to offer words added since.
    void aboutToOpen();

private:
    QAction* addWord(const QString& word);
    void onAllToggled(bool checked);
    void onWordToggled();
    void showChosen();

    QMenu* menu_ = nullptr;
    QAction* all_ = nullptr;
    QList<QAction*> words_;
};

} // namespace strativa
