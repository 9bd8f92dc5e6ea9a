#pragma once

#include "data/ParameterTables.h"

#include <QStringList>

namespace strativa {

// The reference types in their fixed order: the codes stored in REFERENCE.Type and the names the
// windows show for them, one per parameter kind (its reference type and its title).
inline const QStringList& referenceTypeCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (ParameterKind kind : parameterKinds())
            list << parameterTable(kind).referenceType;
        return list;
    }();
    return codes;
}

inline const QStringList& referenceTypeNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (ParameterKind kind : parameterKinds())
            list << parameterTable(kind).title;
        return list;
    }();
    return names;
}

} // namespace strativa
