/*
 * Builds CSV fixture folders for the import tests and reads back how many rows the database holds.
 * smallLiteratureFolder gives file contents keyed by file name, and writeFolder turns such a map
 * into files on disk. rowCount and allCounts report table sizes, so a test can take the counts
 * before and after an import and compare the two lists.
 */
#pragma once

#include "TestEnvironment.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariantMap>

namespace strativa::test {

// A small valid literature folder: every file, every reference type, an optional column left
// out of chemical_properties.csv, and a reference with an empty type used by a soil row.
inline QVariantMap smallLiteratureFolder()
{
    // The values are QByteArray held in QVariant, which writeFolder reads back with toByteArray.
    // Every line ends in CRLF. PP2 gives its type in lower case, a soil comment holds a comma
    // inside quotes, and the property row names two keys joined by "; ".
    return {
        {"references.csv", QByteArray("ref_key,citation,type\r\n"
                                      "SP1,\"Author, A., 2001, Soil values.\",SP\r\n"
                                      "AD1,Adsorption source,AD\r\n"
                                      "DI1,Dispersivity source,DI\r\n"
                                      "HL1,Half-life source,HL\r\n"
                                      "DW1,Standards source,DW\r\n"
                                      "PP1,Properties source,PP\r\n"
                                      "PP2,Second properties source,pp\r\n"
                                      "ANY,A general handbook,\r\n")},
        {"materials.csv", QByteArray("material\r\nSand\r\nClay\r\n")},
        {"chemicals.csv", QByteArray("chemical,cas\r\nBenzene,71-43-2\r\nCesium,7440-46-2\r\n")},
        {"soil_properties.csv", QByteArray("material,parameter,value,unit,comment,ref_key\r\n"
                                           "Sand,HC,1e-4,m/s,\"lower end, as published\",SP1\r\n"
                                           "Sand,PO,0.3,,,SP1\r\n"
                                           "Clay,SS,1e-3,1/m,,ANY\r\n")},
        {"adsorption.csv", QByteArray("chemical,material,value,unit,comment,ref_key\r\n"
                                      "Cesium,Sand,270,L/kg,mean,AD1\r\n")},
        {"dispersivity.csv",
         QByteArray("material,distance,distance_unit,dispersivity,dispersivity_unit,comment,"
                    "ref_key\r\nSand,8,m,50,cm,,DI1\r\n")},
        {"half_life.csv", QByteArray("chemical,value,unit,comment,ref_key\r\nBenzene,365,Days,,HL1\r\n")},
        {"drinking_water.csv", QByteArray("chemical,value,standard_type,unit,comment,ref_key\r\n"
                                          "Benzene,0.005,MCL,mg/L,,DW1\r\n")},
        {"chemical_properties.csv",
         QByteArray("chemical,cas,chemical_type,density,density_unit,ref_keys\r\n"
                    "Benzene,71-43-2,Aromatic hydrocarbon,0.88,g/cm3,PP1; PP2\r\n")},
    };
}

// Writes files (name -> QByteArray content) into a new folder under parent; returns its path.
inline QString writeFolder(const QString& parent, const QString& name, const QVariantMap& files)
{
    // mkpath also succeeds when the folder already exists, and opening with WriteOnly truncates,
    // so writing into an old folder replaces the fixture files of the same names.
    QDir(parent).mkpath(name);
    const QString folder = QDir(parent).filePath(name);
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QFile file(QDir(folder).filePath(it.key()));
        // A failed open or a failed write ends the whole run through qFatal, so no test goes on
        // with half a fixture.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value().toByteArray()) < 0)
            qFatal("cannot write fixture %s", qPrintable(file.fileName()));
    }
    return folder;
}

inline int rowCount(Database& db, const QString& table)
{
    // Counts through the database's own connection, so rows the test has just written through db
    // are included.
    return strativa::test::countRows(db.connection(), table);
}

// The row count of every table, "TABLE=n" each, to show that nothing changed.
inline QStringList allCounts(Database& db)
{
    // Tables follow the order of Database::requiredTables, so two lists from the same schema
    // compare entry by entry, for example "MATERIAL=2" against "MATERIAL=2".
    QStringList counts;
    for (const QString& table : Database::requiredTables())
        counts << table + QLatin1Char('=') + QString::number(rowCount(db, table));
    return counts;
}

} // namespace strativa::test
