#pragma once

#include "ExportFont.h"
#include "data/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace strativa {

class QueryRows;

enum TStyleColumnWidth {
    cwDefault,    // leave the widths as the spreadsheet sets them
    cwOwnerWidth, // every exported column ColumnWidth wide
    cwAutoFit,    // every exported column as wide as its widest text
};

// Copies the rows of an open dataset into a new .xlsx workbook of one worksheet: a title row of
// the display labels, then one sheet row per dataset row. Numbers, texts, dates and booleans keep
// their kind; nulls stay empty; fields of kinds a cell cannot hold (binary data) are skipped and
// the next field takes their column. Rows are streamed, so memory does not grow with the row count.
//
// The workbook goes to OutputPath, or, when that is empty, to a new folder of its own under the
// temporary root, named after WorkbookName, like a new workbook not yet saved. With ExcelVisible
// Detach() opens it in the spreadsheet application through the opener; without, Detach() removes
// a temporary workbook again (a file at OutputPath is the caller's and stays).
//
// Create one per export: Export(), then Detach(). Failures throw Error.
class TExcelExport : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ExcelVisible READ ExcelVisible WRITE setExcelVisible)
    Q_PROPERTY(int OrientationTitles READ OrientationTitles WRITE setOrientationTitles)
    Q_PROPERTY(int ColumnWidth READ ColumnWidth WRITE setColumnWidth)
    Q_PROPERTY(QString WorksheetName READ WorksheetName WRITE setWorksheetName)
public:
    // Opens a finished workbook for the user; false when it could not.
    using Opener = std::function<bool(const QString& path)>;
    // Called as rows are written; returning false cancels the export (nothing is left behind).
    // rowsTotal is -1 while a streamed result (Export(QueryRows&)) has not been read to its end.
    using Progress = std::function<bool(qint64 rowsDone, qint64 rowsTotal)>;

    explicit TExcelExport(QObject* parent = nullptr);
    // Removes a temporary workbook that was never handed to the spreadsheet application.
    ~TExcelExport() override;

    bool ExcelVisible() const { return excelVisible_; }
    void setExcelVisible(bool visible) { excelVisible_ = visible; }
    const ExportFont& FontTitles() const { return fontTitles_; }
    void setFontTitles(const ExportFont& font) { fontTitles_ = font; }
    // Degrees, -90 to 90 (anything beyond is taken as the nearest end).
    int OrientationTitles() const { return orientationTitles_; }
    void setOrientationTitles(int degrees) { orientationTitles_ = degrees; }
    const ExportFont& FontData() const { return fontData_; }
    void setFontData(const ExportFont& font) { fontData_ = font; }
    TStyleColumnWidth StyleColumnWidth() const { return styleColumnWidth_; }
    void setStyleColumnWidth(TStyleColumnWidth style) { styleColumnWidth_ = style; }
    // In the spreadsheet's column-width units (characters of its default font), 0 to 255.
    int ColumnWidth() const { return columnWidth_; }
    void setColumnWidth(int width) { columnWidth_ = width; }
    // Empty means the dataset's objectName.
    const QString& WorksheetName() const { return worksheetName_; }
    void setWorksheetName(const QString& name) { worksheetName_ = name; }
    // Not owned; forgotten when it is destroyed.
    strativa::Dataset* Dataset() const { return dataset_; }
    void setDataset(strativa::Dataset* dataset) { dataset_ = dataset; }

    // The workbook file to write; empty means a temporary workbook (see above).
    const QString& OutputPath() const { return outputPath_; }
    void setOutputPath(const QString& path) { outputPath_ = path; }
    // The file name (without ".xlsx") of a temporary workbook; empty means the worksheet's name.
    const QString& WorkbookName() const { return workbookName_; }
    void setWorkbookName(const QString& name) { workbookName_ = name; }
    // Where temporary workbooks go, one new folder per export; by default
    // "strativa-export" in the system's temporary folder. Those folders are not removed
    // afterwards, since the spreadsheet application may still be reading them.
    const QString& TemporaryRoot() const { return temporaryRoot_; }
    void setTemporaryRoot(const QString& folder) { temporaryRoot_ = folder; }
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Writes the workbook. Does nothing (and returns false) when there is no open dataset or the
    // export was cancelled; throws Error when the workbook cannot be written, leaving nothing.
    bool Export();
    // The same for the rows of a query read once, front to back: each row goes to the workbook as
    // it is read and none is kept, so memory does not grow with the row count. The worksheet is
    // named WorksheetName (which should then be set). Columns, cells and errors as Export(); a
    // result of more rows than a worksheet holds is found while writing and leaves nothing.
    bool Export(QueryRows& rows);
    // Hands the written workbook over: opens it when ExcelVisible (throws Error, keeping the file,
    // when it cannot be opened), otherwise removes a temporary one. Does nothing after no export.
    void Detach();

    // The workbook Export() wrote and Detach() has not yet handed over; empty otherwise.
    const QString& writtenPath() const { return writtenPath_; }

    // The letters of column n in A1 style: "A" for 1 (and anything less), "ZZ" for 702 (and more).
    static QString ColumnLetters(int n);

private:
    bool write(const QList<strativa::Dataset::Column>& columns, const QString& defaultSheetName, qint64 total,
               const std::function<bool()>& nextRow, const std::function<QVariant(int column)>& value);
    void discardOutput() noexcept;

    bool excelVisible_ = true;
    ExportFont fontTitles_;
    int orientationTitles_ = 0;
    ExportFont fontData_;
    TStyleColumnWidth styleColumnWidth_ = cwDefault;
    int columnWidth_ = 0;
    QString worksheetName_;
    QPointer<strativa::Dataset> dataset_;

    QString outputPath_;
    QString workbookName_;
    QString temporaryRoot_;
    Opener opener_;
    Progress progress_;

    QString writtenPath_;
    QString temporaryFolder_; // the folder made for writtenPath_, when it is temporary
};

} // namespace strativa
