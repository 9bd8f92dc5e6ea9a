#pragma once

#include "export/uExcelExport.h"

#include <QObject>
#include <QString>

class QMenu;
class QWidget;

namespace strativa {

struct AppContext;
class Dataset;

// The commands of the "Export to Excel" submenu: each runs one fixed query on the export query
// qryExport and hands the result to the spreadsheet application as a new workbook.
class ExportCommands final : public QObject {
    Q_OBJECT
public:
    ExportCommands(AppContext& context, QWidget* owner, QObject* parent = nullptr);

    // The export query; its worksheet is therefore named "qryExport".
    strativa::Dataset& qryExport() const { return *qryExport_; }

    // Runs sql and exports its rows, with the busy cursor on throughout. Failures (the query's
    // included) are shown in the error box titled "Strativa"; a failed query starts nothing.
    // workbookName names the new workbook file (the menu caption); empty means the sheet's name.
    void ExportQueryToSpreadsheet(const QString& sql, const QString& workbookName = {});

    // How a finished workbook is opened; by default the desktop's spreadsheet application.
    void setOpener(TExcelExport::Opener opener) { opener_ = std::move(opener); }
    // Where the temporary workbooks go; empty means the component's default.
    void setTemporaryRoot(const QString& folder) { temporaryRoot_ = folder; }

private:
    AppContext& context_;
    QWidget* owner_;
    strativa::Dataset* qryExport_;
    TExcelExport::Opener opener_;
    QString temporaryRoot_;
};

// Fills the File menu's "Export to Excel" submenu with the export commands and returns the
// object that runs them (a child of the menu).
ExportCommands* buildExportMenu(QMenu* exportMenu, AppContext& context, QWidget* owner);

// Fills the File menu's "Export with Value Fields" submenu: the value tables exported as the
// export menu exports them, with kind, qualifier, origin and condition as four columns at the end.
// Its items are named as the export menu's with "Fields" appended ("HalfLife2Fields").
ExportCommands* buildValueFieldExportMenu(QMenu* menu, AppContext& context, QWidget* owner);

} // namespace strativa
