#pragma once

#include <QLabel>
#include <QStringList>

namespace strativa {

// A label whose text can be selected with the mouse and copied. A selectable label keeps its text
// as a document and lays it out anew on every change; this one is selectable only while the
// pointer is over it, or while part of its text is selected, so a line that changes on every
// move costs what a plain label costs.
class SelectableLabel : public QLabel {
    Q_OBJECT
public:
    explicit SelectableLabel(QWidget* parent = nullptr);

    // A label with room for this many lines shows its text wrapped as long as that fits; else
    // each line of its text ('\n') on a line of its own, cut short with "…" where it is wider
    // than the label, lines beyond the last joined to it. text() keeps the whole text, and the
    // tooltip shows it whenever part of it is cut. Measured only when drawn, so setting the text
    // costs no more than before. 0 (the default): the label's own wrapping.
    void setShownLines(int lines);
    // Whether part of the text is cut short; the text as drawn (wrapped by the label if whole).
    bool isCut() const { return !fits(); }
    QString shownText() const;
    // What the tooltip shows: the whole text first when part of it is cut, then the label's tip.
    QString shownToolTip() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int shownLines_ = 0;
    int textWidth() const;
    bool fits() const;
};

} // namespace strativa
