#pragma once

#include <QString>

namespace strativa {

// A citation as a short label, the way a table cell or a chart legend shows it: the first author's
// family name and the first year ("Domenico, P.A., and Schwartz, F.W., 1990, ..." -> "Domenico et
// al. 1990", "Freeze 1979"). Initials after a name go; a citation without a year keeps its first
// part, cut to 30 characters. An empty citation gives an empty label.
QString shortCitation(const QString& citation);

} // namespace strativa
