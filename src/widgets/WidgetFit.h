#pragma once

class QComboBox;
class QFileDialog;
class QLineEdit;
class QMdiSubWindow;
class QPlainTextEdit;
class QWidget;

namespace strativa {

// Small fixes that keep a control's content readable, shared by the windows.

// A number box shows the start of its number whenever it is not being typed in (a long number in
// a narrow box would otherwise show its last digits only) and carries the whole number as tooltip.
void keepNumberStartVisible(QLineEdit* edit);

// Gives a memo the height of exactly `lines` text lines, so no line shows cut in half.
void setWholeLineHeight(QPlainTextEdit* memo, int lines);

// A drop-down list whose list opens below it with at most `visibleItems` rows and a scroll bar,
// rather than as tall as the screen, and wide enough for its longest entry.
void boundDropDown(QComboBox* combo, int visibleItems = 15);

// Puts a widget that is often shown and hidden (a notice line) into a holder of its own in the
// parent's layout: the holder keeps the line's place whether the widget shows or not, and the
// widget fills it. Showing a widget lays out every enclosing layout up to the window at once;
// a holder without a layout stops that at the holder. Returns the holder, to add to the layout.
QWidget* holdInPlace(QWidget* widget);

// A file dialog large enough to show its name, size, type and date columns.
void sizeFileDialog(QFileDialog* dialog);

// Moves a sub-window up and left until it lies in the visible part of its area, and makes it
// smaller only where it is larger than that part, so that no edge or button of it is out of reach.
void keepInsideArea(QMdiSubWindow* sub);

} // namespace strativa
