#pragma once

#include <QStringList>

namespace strativa {

// The reference types in their fixed order: the codes stored in REFERENCE.Type and the names the
// windows show for them.
inline const QStringList& referenceTypeCodes()
{
    static const QStringList codes{QStringLiteral("SP"), QStringLiteral("AD"), QStringLiteral("DI"),
                                   QStringLiteral("HL"), QStringLiteral("DW"), QStringLiteral("PP")};
    return codes;
}

inline const QStringList& referenceTypeNames()
{
    static const QStringList names{QStringLiteral("Soil Properties"),
                                   QStringLiteral("Adsorption"),
                                   QStringLiteral("Dispersivity"),
                                   QStringLiteral("Half-Life"),
                                   QStringLiteral("Drinking Water Standard"),
                                   QStringLiteral("Chemical Properties")};
    return names;
}

} // namespace strativa
