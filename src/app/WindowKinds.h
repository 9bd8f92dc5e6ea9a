#pragma once

#include <array>
#include <string_view>

namespace strativa {

// The windows whose place is kept in "gwconfig.ini": section, component name (the objectName of
// the window, compared without regard to letter case), design width, and whether the main window
// records at program close if it was open (key ABRE).
struct WindowKind {
    std::string_view section;
    std::string_view componentName;
    int designWidth;
    bool recordsOpen;
};

inline constexpr std::array<WindowKind, 8> kWindowKinds{{
    {"SOIL_PARAMETER", "frmSoilParameter", 682, true},
    {"ADSORPTION", "frmAdsorption", 682, true},
    {"DISPERSIVITY", "frmDispersivity", 712, true},
    {"HALF_LIFE", "frmHalfLife", 676, true},
    {"DRINKING_WATER", "frmDrinkingWaterStandard", 676, true},
    {"EPA", "frmEPAPriorityPollutants", 781, true},
    {"REFERENCE", "frmReference", 800, true},
    {"EDITOR", "frmEditor", 378, false},
}};

} // namespace strativa
