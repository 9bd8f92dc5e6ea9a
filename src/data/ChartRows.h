#pragma once

// The rows the charts draw beyond one item's listed rows: a soil property of every material, and
// every dispersivity row with its travel distance. Read once per chart, in full (a chart shows
// every point anyway).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace strativa {

class Database;

// One material's value of a soil property; unit empty when null or without units. Kind,
// qualifier and condition as stored (empty where null, or where the database lacks them).
struct MaterialValue {
    int materialId = 0;
    QString material;
    double value = 0;
    QString unit;
    int referenceId = 0;
    QString reference; // its citation; empty for none
    QString kind;
    QString qualifier;
    QString condition;
};

// The rows of soil property code ("HC", "PO", "SY", "SS"; Error for any other) with a value, by
// material name, each material's in the order of their keys. Engine failures throw Error.
QList<MaterialValue> soilPropertyValues(Database& db, const QString& code);

// One dispersivity row with a dispersivity and a distance.
struct DispersivityRow {
    int materialId = 0;
    QString material;
    double dispersivity = 0;
    QString dispersivityUnit;
    double distance = 0;
    QString distanceUnit;
    QString reference;
    QString qualifier; // of the dispersivity: "<", ">" or empty
};

// Every dispersivity row whose dispersivity and distance both have a value, by material name.
QList<DispersivityRow> dispersivityRows(Database& db);

// The citations linked to every chemical-property row (EPA_REF), by row key, each row's in the
// order of their reference keys. Engine failures throw Error.
QHash<int, QStringList> linkedReferences(Database& db);

} // namespace strativa
