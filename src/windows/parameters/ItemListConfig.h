#pragma once

#include "uParameterBase.h"

namespace strativa {

// The settings of a window whose item list holds chemicals or materials, worded as most windows word
// them; a window then changes what it words otherwise.
ParameterWindowConfig chemicalListConfig(ParameterKind kind, int designHeight,
                                         const QString& itemDatasetName);
ParameterWindowConfig materialListConfig(ParameterKind kind, int designHeight,
                                         const QString& itemDatasetName);

} // namespace strativa
