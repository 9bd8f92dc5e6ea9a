#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace strativa::test {

// Reads back the first worksheet of an .xlsx workbook (through `unzip -p`), so tests check what a
// spreadsheet application would load: cell kinds, texts, fonts, widths and the sheet's name.
class XlsxReader {
public:
    struct Cell {
        QString kind; // "n" number, "str" text (inline or shared), "b" boolean, "" none
        QString text; // the number or boolean as stored ("3.5", "1"), or the text itself
        int style = 0;
    };
    struct Font {
        QString name;
        double size = 0;
        QString colour; // "FFRRGGBB", empty for the theme colour
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    struct Style {
        int numFmtId = 0;
        int fontId = 0;
        int rotation = 0;
    };

    explicit XlsxReader(const QString& path);

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    QString sheetName() const { return sheetName_; }
    // The number of the last row holding a cell (0 for an empty sheet).
    int lastRow() const { return lastRow_; }
    Cell cell(const QString& ref) const { return cells_.value(ref); }
    bool hasCell(const QString& ref) const { return cells_.contains(ref); }
    // Texts of one row from column A to its last cell; missing cells give "".
    QStringList rowTexts(int row) const;
    // Rows from..lastRow(), each as rowTexts.
    QList<QStringList> rows(int from = 2) const;
    Style style(const QString& ref) const;
    Font font(const QString& ref) const;
    // Widths set on columns (1 = A); a column without one is absent.
    const QMap<int, double>& columnWidths() const { return widths_; }

private:
    QByteArray part(const QString& path, const QString& name, bool required);
    void readSheet(const QByteArray& xml, const QStringList& shared);
    void readStyles(const QByteArray& xml);

    QString error_;
    QString sheetName_;
    QHash<QString, Cell> cells_;
    QMap<int, int> rowEnds_; // row -> last column holding a cell
    int lastRow_ = 0;
    QMap<int, double> widths_;
    QList<Style> styles_;
    QList<Font> fonts_;
};

// "A" for 1, "AA" for 27.
QString columnName(int column);

} // namespace strativa::test
