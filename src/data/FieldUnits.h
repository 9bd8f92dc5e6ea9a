#pragma once

#include "ParameterTables.h"

#include <QString>
#include <QStringList>

namespace strativa {

// How a value field's figures handle units when they are combined into one.
struct FieldUnits {
    QString unitColumn; // empty: the values are combined as stored
    QStringList units;  // units offered for a figure; the first is the default
    QString fixedUnit;  // the unit a field without unit column is kept in ("cp"); may be empty
};

// The units of field of table; parameterCode names the soil property for the soil table (its
// units decide: hydraulic conductivity and specific storage have units, porosity and yield are
// fractions).
FieldUnits fieldUnitsOf(const ParameterTable& table, const ValueField& field, const QString& parameterCode);

} // namespace strativa
