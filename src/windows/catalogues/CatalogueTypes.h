#pragma once

#include "data/ParameterTables.h"

#include <QStringList>

namespace strativa {

// One text of every parameter kind, in the kinds' order.
inline QStringList textOfEveryKind(QString ParameterTable::*text)
{
    QStringList list;
    for (ParameterKind kind : parameterKinds())
        list << parameterTable(kind).*text;
    return list;
}

// The reference types in their fixed order: the codes stored in REFERENCE.Type and the names the
// windows show for them, one per parameter kind (its reference type and its title).
inline const QStringList& referenceTypeCodes()
{
    static const QStringList codes = textOfEveryKind(&ParameterTable::referenceType);
    return codes;
}

inline const QStringList& referenceTypeNames()
{
    static const QStringList names = textOfEveryKind(&ParameterTable::title);
    return names;
}

} // namespace strativa
