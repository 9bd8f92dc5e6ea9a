/*
 * Decides how a value field's figures carry units.
 */
#include "FieldUnits.h"

namespace strativa {

FieldUnits fieldUnitsOf(const ParameterTable& table, const ValueField& field, const QString& parameterCode)
{
    FieldUnits result;
    // A table with property codes takes its units from soilUnits; the unit column is kept only
    // when that property has any units.
    if (!table.propertyCodes.isEmpty()) {
        result.units = soilUnits(parameterCode);
        if (!result.units.isEmpty())
            result.unitColumn = field.unitColumn;
        return result;
    }
    // Without a unit column, the field's first unit is the fixed one, or empty when it lists none.
    if (field.unitColumn.isEmpty()) {
        result.fixedUnit = field.units.value(0);
        return result;
    }
    result.unitColumn = field.unitColumn;
    result.units = field.units;
    return result;
}

} // namespace strativa
