#pragma once

#include "ExportFont.h"
#include "data/Dataset.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace strativa {

// One .xlsx workbook with one worksheet, written row by row in the spreadsheet's constant-memory
// mode: rows must come in order (row 0 first), so memory does not grow with the row count.
// Every failure throws Error; a writer dropped before finish() removes its unfinished file.
class WorkbookWriter {
public:
    struct Options {
        ExportFont titleFont;
        ExportFont dataFont;
        int titleOrientation = 0;   // degrees, -90 to 90
        bool measureWidths = false; // keep the widest text of each column for fitWidths()
        QString shownPath;          // the file messages name (the target of a temporary file); empty: path
    };

    // Starts the workbook at path (replaced when it exists) with one sheet named sheetName
    // (made a valid sheet name first, see sheetNameFor).
    WorkbookWriter(const QString& path, const QString& sheetName, const Options& options);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Row 0 of the sheet, in the title font and orientation.
    void writeTitle(int column, const QString& text);
    // A data cell in the data font. Numbers stay numbers, texts texts, dates dates and booleans
    // booleans (a Boolean column's 0/1 included); null and binary values leave the cell empty.
    // Texts longer than a cell can hold are cut at the cell limit.
    void writeValue(int row, int column, const QVariant& value, Dataset::FieldKind kind);

    void setColumnWidths(int firstColumn, int lastColumn, double width);
    // Sets every measured column to the width of its widest text.
    void fitWidths();

    // Writes the file out. Throws Error when it cannot be written.
    void finish();

    // name as a sheet may be called: no []:*?/\, no apostrophe at either end, at most 31 characters.
    static QString sheetNameFor(const QString& name);
    // The most characters one cell holds.
    static constexpr int maxCellText = 32767;

private:
    // One format per distinct look, none for the sheet's default look: the spreadsheet library
    // looks a format up anew on every cell when it equals another one.
    lxw_format* formatFor(const ExportFont& font, int rotation = 0, uint8_t numberFormat = 0);
    void check(int error, const char* what) const;
    void measure(int column, double characters);

    QString shown() const;

    QString path_;
    Options options_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* titleFormat_ = nullptr;
    lxw_format* dataFormat_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    lxw_format* timeFormat_ = nullptr;
    lxw_format* dateTimeFormat_ = nullptr;
    struct Look {
        ExportFont font;
        int rotation = 0;
        uint8_t numberFormat = 0;
        bool operator==(const Look&) const = default;
    };
    std::vector<std::pair<Look, lxw_format*>> formats_;
    std::vector<double> widths_; // widest text per column, in characters of the default font
    bool finished_ = false;
};

} // namespace strativa
