#pragma once

#include <QIcon>
#include <QPixmap>

namespace strativa::pictures {

// The program's pictures, drawn in code so they scale and need no image files.
enum class Tool {
    SoilParameter,
    Adsorption,
    Dispersivity,
    HalfLife,
    DrinkingWater,
    ChemicalProperties,
    MaterialEditor,
    ChemicalEditor,
    Reference,
};

QIcon toolIcon(Tool tool);
QIcon applicationIcon();
// The product picture of the splash and the about box: a cross-section of layered ground with a
// well and the water table, and the program's name.
QPixmap productPicture(const QSize& size, bool withTitle = true);

} // namespace strativa::pictures
