#pragma once

#include <QString>

class QWidget;

namespace strativa {

struct AppContext;
struct WindowLayout;

// Puts a catalogue window where it stood last: top and left always, the width unless it is "0".
// A stored value that is not a whole number is ignored, so a damaged settings file never keeps a
// window from opening.
void placeWindow(QWidget* window, const WindowLayout& layout);

// Records the window's top, width and left under section. A refused write is reported and the
// window still closes.
void saveWindowPlacement(QWidget* window, AppContext& context, const QString& section,
                         const QString& designWidth);

} // namespace strativa
