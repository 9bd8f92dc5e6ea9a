#pragma once

#include <QLabel>

namespace strativa {

// A label whose text can be selected with the mouse and copied. A selectable label keeps its text
// as a document and lays it out anew on every change; this one is selectable only while the
// pointer is over it, or while part of its text is selected, so a line that changes on every
// move costs what a plain label costs.
class SelectableLabel : public QLabel {
    Q_OBJECT
public:
    explicit SelectableLabel(QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace strativa
