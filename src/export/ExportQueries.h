#pragma once

#include <QList>
#include <QString>

namespace strativa {

// One table of the database as the export commands hand it to the spreadsheet: the menu caption,
// the menu item's objectName and the query. The joined tables come with their item names and the
// citation text, so the worksheet can be read without the database.
struct ParameterTable;

struct ExportQuery {
    QString caption;
    QString objectName;
    QString sql;
    // A value table's descriptor (its export can add the value fields), else nullptr.
    const ParameterTable* table = nullptr;
};

// The exports, in menu order: the catalogues, the six tables, the references, then every name of
// the chemicals.
const QList<ExportQuery>& exportQueries();

// The export with this caption (letter case ignored), or nullptr.
const ExportQuery* findExportQuery(const QString& caption);

} // namespace strativa
