/*
 * Tests the spreadsheet export from end to end. A fixture fills a small Probe table on the current
 * engine and runs TExcelExport over it, using an opener that only records paths. XlsxReader then
 * reads each workbook back to check cell kinds, texts, fonts, widths and the sheet name. Other
 * cases drive WorkbookWriter directly, or check where files land and what is gone after Detach or
 * after destruction. The rest cover cancelling through the progress callback, the streamed
 * QueryRows path, and the sweeping of part files left by ended processes. Every case runs once per
 * engine row, and those marked SQLITE_ONLY skip the server rows.
 */
#include "Error.h"
#include "TestEnvironment.h"
#include "XlsxReader.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/QueryRows.h"
#include "export/WorkbookWriter.h"
#include "export/uExcelExport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <clocale>
#include <limits>
#include <unistd.h>

using namespace strativa;
using test::XlsxReader;

namespace {

// Files anywhere under folder.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // QDir::Hidden is included because part files start with a dot, so leftover ones are listed as
    // well. Subdirectories reaches into the per-export folders under the root.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

using strativa::test::currentEngine;

// A database on the engine of the current global row, with a table holding one column of each
// kind the engine stores, binary data included.
struct ProbeFixture {
    // Members are built in declaration order. env comes first, since db's path and root come from
    // it, and probe comes after the db it is bound to. Destruction runs the other way, so probe
    // goes before db and db before env.
    test::TestEnvironment env;
    Database db;
    Dataset probe{db};
    // Nothing in the fixture creates this folder. failedWriteLeavesNothing makes it itself with
    // mkpath.
    QString root = env.filePath(QStringLiteral("exports"));
    QStringList opened;
    // Chosen once per fixture. It picks the table definition and decides whether row 3 stores
    // "n/a" in Amount.
    const bool server = currentEngine() == test::Engine::PostgreSQL;

    ProbeFixture()
    {
        db.setPath(env.database(currentEngine()));
        db.open();
        // A server prepares no table definition: run it as it is.
        QSqlQuery create(db.connection());
        // The column types differ by engine: DOUBLE PRECISION and BYTEA on PostgreSQL, DOUBLE and
        // BLOB otherwise. A failure throws Error, so the test fails while the fixture is being
        // built, before any export.
        if (!create.exec(
                server ? QStringLiteral("CREATE TABLE Probe (Id INTEGER, Amount DOUBLE PRECISION, "
                                        "Name VARCHAR(50), Data BYTEA, Flag BOOLEAN, Note TEXT)")
                       : QStringLiteral("CREATE TABLE Probe (Id INTEGER, Amount DOUBLE, Name VARCHAR(50), "
                                        "Data BLOB, Flag BOOLEAN, Note TEXT)")))
            throw Error(create.lastError().text());
        const QString insert = QStringLiteral("INSERT INTO Probe VALUES (?, ?, ?, ?, ?, ?)");
        // Row 1 sets every column, and its Data holds two bytes, so the binary column has content
        // to be skipped.
        ExecuteSql(db, insert, {1, 2.5, "Sand", QByteArray("\x01\x02", 2), true, "first"});
        // Row 2 leaves Amount, Data and Note null, which should give cells B3 and E3 no entry at
        // all.
        ExecuteSql(db, insert, {2, QVariant(), "Clay", QVariant(), false, QVariant()});
        // Only SQLite keeps text in a number column.
        ExecuteSql(db, insert,
                   {3, server ? QVariant() : QVariant("n/a"), "42", QByteArray(1, '\0'), QVariant(),
                    QString(40000, QLatin1Char('x'))});
        // The object name is the default for both the sheet name and the workbook file name
        // ("qryProbe.xlsx").
        probe.setObjectName(QStringLiteral("qryProbe"));
        // ORDER BY Id fixes the layout: Id 1, 2 and 3 land in sheet rows 2, 3 and 4 under the
        // title row.
        probe.setSql({QStringLiteral("SELECT Id, Amount, Name, Data, Flag, Note FROM Probe ORDER BY Id")});
        probe.open();
    }

    // A component over the probe that writes into the fixture's folder and records what it opens.
    void setUp(TExcelExport& exporter)
    {
        // The opener appends the path to opened and returns true, so no spreadsheet application
        // starts and each test can see which workbooks would have been shown.
        exporter.setDataset(&probe);
        exporter.setTemporaryRoot(root);
        exporter.setOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }

    // Exports with the given set-up and returns the path the opener got.
    QString exportOnce(const std::function<void(TExcelExport&)>& configure = {})
    {
        // A fresh exporter on each call, so two calls give two separate workbooks. Detach is
        // reached only after a successful Export; on failure the exporter is just destroyed and an
        // empty path comes back.
        TExcelExport exporter;
        setUp(exporter);
        if (configure)
            configure(exporter);
        if (!exporter.Export())
            return {};
        exporter.Detach();
        // Returns the newest recorded path, or an empty string when the opener was never called,
        // for example for an invisible export.
        return opened.isEmpty() ? QString() : opened.last();
    }
};

} // namespace

class ExcelExportTest final : public QObject {
    Q_OBJECT
private slots:
    // Every case that exports a dataset runs once per engine.
    void initTestCase_data() { test::addEngineRows(); }
    void writesTitlesAndValuesInTheirOwnKind();
    void writerKeepsEachValueKind_data();
    void writerKeepsEachValueKind();
    void fontsAndOrientationGoWhereTheyBelong_data();
    void fontsAndOrientationGoWhereTheyBelong();
    void columnWidthStyles_data();
    void columnWidthStyles();
    void sheetAndFileNames_data();
    void sheetAndFileNames();
    void columnLetters_data();
    void columnLetters();
    void noOpenDatasetExportsNothing();
    void visibleWorkbookIsOpenedAndKept();
    void invisibleWorkbookLeavesNothingBehind();
    void chosenOutputPathIsKept();
    void openerFailureKeepsTheWorkbookAndReports();
    void progressIsReportedAndCancelLeavesNothing();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void currentRowStaysPut();
    void numbersIgnoreTheDecimalCommaLocale();
    void stalePartFilesAreSweptNextTime();
    void streamedRowsMakeTheSameWorkbook();
    void streamedResultBeyondASheetLeavesNothing();
};

void ExcelExportTest::writesTitlesAndValuesInTheirOwnKind()
{
    ProbeFixture f;
    // Only the title of Amount changes; the other titles stay the field names.
    f.probe.setLabel(QStringLiteral("Amount"), QStringLiteral("Amount (m/d)"));
    const QString path = f.exportOnce();
    XlsxReader book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));

    // No worksheet name is set, so the dataset's object name is used.
    QCOMPARE(book.sheetName(), QStringLiteral("qryProbe"));
    // The binary column is skipped and Flag moves into its column.
    QCOMPARE(book.rowTexts(1), (QStringList{"Id", "Amount (m/d)", "Name", "Flag", "Note"}));
    // One title row plus the three probe rows.
    QCOMPARE(book.lastRow(), 4);

    struct Expected {
        const char* ref;
        const char* kind;
        QString text;
    };
    // Row 3 holds only A3, C3 and D3 because its Amount and Note are null. Row 4 has no Flag cell,
    // and on a server no Amount cell either.
    QList<Expected> cells = {
        {"A2", "n", "1"},
        {"B2", "n", "2.5"},
        {"C2", "str", "Sand"},
        {"D2", "b", "1"},
        {"E2", "str", "first"},
        {"A3", "n", "2"},
        {"C3", "str", "Clay"},
        {"D3", "b", "0"},
        {"A4", "n", "3"},
        // What the engine holds as text stays text, even when it looks like a number.
        {"C4", "str", "42"},
        // A cell holds at most 32767 characters.
        {"E4", "str", QString(WorkbookWriter::maxCellText, QLatin1Char('x'))},
    };
    // SQLite keeps text in a number column; it stays text there too.
    if (!f.server)
        cells.append({"B4", "str", "n/a"});
    for (const Expected& e : cells) {
        const XlsxReader::Cell cell = book.cell(QLatin1String(e.ref));
        // A kind mismatch names the cell and both kinds, which a bare QCOMPARE on a const char*
        // would not show as clearly.
        QVERIFY2(cell.kind == QLatin1String(e.kind),
                 qPrintable(QStringLiteral("%1 is '%2', expected '%3'").arg(e.ref, cell.kind, e.kind)));
        QCOMPARE(cell.text, e.text);
    }
    // Nulls leave their cells empty.
    for (const char* ref : {"B3", "E3", "D4"})
        QVERIFY2(!book.hasCell(QLatin1String(ref)), ref);
    // B4 exists only when SQLite kept "n/a" in the number column; on a server that value was
    // inserted as null.
    QCOMPARE(book.hasCell("B4"), !f.server);
}

// Each row writes a single value of a given field kind and states the cell kind, stored text and
// number format id the reader should find in A2.
void ExcelExportTest::writerKeepsEachValueKind_data()
{
    using Kind = Dataset::FieldKind;
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cellKind"); // "" = no cell
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("numFmtId");

    QTest::newRow("integer") << QVariant(qlonglong(7)) << int(Kind::Integer) << "n"
                             << "7" << 0;
    QTest::newRow("float") << QVariant(0.1) << int(Kind::Float) << "n"
                           << "0.1" << 0;
    QTest::newRow("text") << QVariant(QStringLiteral("Sand & <gravel>")) << int(Kind::Text) << "str"
                          << "Sand & <gravel>" << 0;
    QTest::newRow("text with a control character")
        << QVariant(QStringLiteral("a\x01z")) << int(Kind::Text) << "str"
        << "a\x01z" << 0;
    // The kind is Integer but the value is text, and it stays text. "0042" as a number would lose
    // its leading zeros.
    QTest::newRow("number-like text") << QVariant(QStringLiteral("0042")) << int(Kind::Integer) << "str"
                                      << "0042" << 0;
    QTest::newRow("boolean") << QVariant(true) << int(Kind::Boolean) << "b"
                             << "1" << 0;
    // A Boolean field may hold an integer; qlonglong 0 still becomes a boolean cell with text "0".
    QTest::newRow("boolean stored as 0") << QVariant(qlonglong(0)) << int(Kind::Boolean) << "b"
                                         << "0" << 0;
    // Dates become the day count spreadsheets use, where 2024-03-05 is 45356. A time is the
    // fraction of a day, so 12:00 is 12 / 24 = 0.5, and 06:00 on that date gives 45356 + 6 / 24 =
    // 45356.25. Each of the three kinds expects its own numFmtId: 14, 21 or 22.
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << int(Kind::Date) << "n"
                          << "45356" << 14;
    QTest::newRow("time") << QVariant(QTime(12, 0)) << int(Kind::Time) << "n"
                          << "0.5" << 21;
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(6, 0)))
                                   << int(Kind::DateTime) << "n"
                                   << "45356.25" << 22;
    // A date before the range the day count covers cannot be a number, so it is written as ISO
    // text with the default format 0.
    QTest::newRow("date before sheets have dates") << QVariant(QDate(1850, 1, 1)) << int(Kind::Date) << "str"
                                                   << "1850-01-01" << 0;
    // A cell cannot store infinity as a number, so the expected cell is the text "inf".
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << int(Kind::Float)
                              << "str"
                              << "inf" << 0;
    // A null value and bytes in a text column both leave no cell, so the expected kind and text
    // are empty and no style is checked.
    QTest::newRow("null") << QVariant() << int(Kind::Integer) << ""
                          << "" << 0;
    QTest::newRow("binary in a text column") << QVariant(QByteArray("abc")) << int(Kind::Text) << ""
                                             << "" << 0;
}

void ExcelExportTest::writerKeepsEachValueKind()
{
    // Only a file is involved, so one run is enough rather than one per engine.
    SQLITE_ONLY("writes values without a database");
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, cellKind);
    QFETCH(QString, text);
    QFETCH(int, numFmtId);
    test::TestEnvironment env;
    const QString path = env.filePath("kinds.xlsx");
    {
        // Rows and columns are zero-based here: writeTitle(0, ...) lands in A1 and writeValue(1,
        // 0, ...) in A2. The inner scope ends the writer before the file is read back.
        WorkbookWriter writer(path, QStringLiteral("Kinds"), {});
        writer.writeTitle(0, QStringLiteral("Value"));
        writer.writeValue(1, 0, value, Dataset::FieldKind(kind));
        writer.finish();
    }
    XlsxReader book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.cell("A2").kind, cellKind);
    QCOMPARE(book.cell("A2").text, text);
    // A missing cell has no style of its own, so the format is checked only when a cell is
    // expected.
    if (!cellKind.isEmpty())
        QCOMPARE(book.style("A2").numFmtId, numFmtId);
}

void ExcelExportTest::fontsAndOrientationGoWhereTheyBelong_data()
{
    QTest::addColumn<QString>("sql");
    // Rows 1, 2 and 3 give the data cells A2 and B3 checked below.
    QTest::newRow("rows") << "SELECT Id, Name FROM Probe ORDER BY Id";
    // With no rows the title row keeps the title font.
    QTest::newRow("no rows") << "SELECT Id, Name FROM Probe WHERE Id < 0";
}

void ExcelExportTest::fontsAndOrientationGoWhereTheyBelong()
{
    QFETCH(QString, sql);
    ProbeFixture f;
    // The SQL is replaced while the dataset is closed and then reopened, so the export sees only
    // the new column list.
    f.probe.close();
    f.probe.setSql({sql});
    f.probe.open();
    // Judging by the checks below, the fields run name, size, colour as 0xRRGGBB, bold, italic,
    // underline. The reader reports the colour with an alpha byte in front, so 0xFF0000 comes back
    // as "FFFF0000".
    ExportFont titles{QStringLiteral("Arial"), 14, 0xFF0000, true, false, true};
    ExportFont data{QStringLiteral("Courier New"), 9, 0, false, true, false};
    XlsxReader book(f.exportOnce([&](TExcelExport& e) {
        e.setFontTitles(titles);
        e.setFontData(data);
        // The orientation is meant for titles only; the data cells checked below must keep
        // rotation 0.
        e.setOrientationTitles(45);
    }));
    QVERIFY2(book.ok(), qPrintable(book.error()));

    for (const char* ref : {"A1", "B1"}) {
        const XlsxReader::Font font = book.font(QLatin1String(ref));
        QCOMPARE(font.name, QStringLiteral("Arial"));
        QCOMPARE(font.size, 14.0);
        QCOMPARE(font.colour, QStringLiteral("FFFF0000"));
        QVERIFY(font.bold);
        QVERIFY(!font.italic);
        QVERIFY(font.underline);
        QCOMPARE(book.style(QLatin1String(ref)).rotation, 45);
    }
    // lastRow() is 1 only for the "no rows" row. For "rows", A2 and B3 are the first and second
    // data rows.
    if (book.lastRow() > 1) {
        for (const char* ref : {"A2", "B3"}) {
            const XlsxReader::Font font = book.font(QLatin1String(ref));
            QCOMPARE(font.name, QStringLiteral("Courier New"));
            QCOMPARE(font.size, 9.0);
            QVERIFY(font.italic);
            QVERIFY(!font.bold);
            QVERIFY(!font.underline);
            QCOMPARE(book.style(QLatin1String(ref)).rotation, 0);
        }
    } else {
        // With no data the title row is still written in full.
        QCOMPARE(book.rowTexts(1), (QStringList{"Id", "Name"}));
    }
}

void ExcelExportTest::columnWidthStyles_data()
{
    QTest::addColumn<int>("style");
    // Each style runs against the same probe with a width of 20 set.
    QTest::newRow("default") << int(cwDefault);
    QTest::newRow("owner width") << int(cwOwnerWidth);
    QTest::newRow("fit") << int(cwAutoFit);
}

void ExcelExportTest::columnWidthStyles()
{
    QFETCH(int, style);
    ProbeFixture f;
    XlsxReader book(f.exportOnce([&](TExcelExport& e) {
        e.setStyleColumnWidth(TStyleColumnWidth(style));
        // The width of 20 is set for every style. cwDefault must ignore it and write no column
        // widths at all.
        e.setColumnWidth(20);
    }));
    QVERIFY2(book.ok(), qPrintable(book.error()));
    const QMap<int, double>& widths = book.columnWidths();
    switch (style) {
    case cwDefault:
        QVERIFY(widths.isEmpty());
        break;
    case cwOwnerWidth:
        // Five columns, A to E, because the binary Data column is not exported.
        QCOMPARE(widths.keys(), (QList<int>{1, 2, 3, 4, 5}));
        for (double w : widths)
            QVERIFY2(qAbs(w - 20) < 1, qPrintable(QStringLiteral("width %1, expected 20").arg(w)));
        break;
    case cwAutoFit: {
        QCOMPARE(widths.keys(), (QList<int>{1, 2, 3, 4, 5}));
        const double id = widths[1];     // "Id", 1, 2, 3
        const double amount = widths[2]; // "Amount", 2.5, "n/a"
        const double name = widths[3];   // "Name", "Sand", "Clay"
        const double note = widths[5];   // 32767 characters
        // Only the order of widths is checked. Id's longest text, "Id", has 2 characters, Name's 4
        // and Amount's 6, so the widths must rise in that order. Note's 32767 characters must end
        // near 255, the widest a spreadsheet column can be.
        QVERIFY2(id > 2 && id < name, qPrintable(QStringLiteral("Id %1, Name %2").arg(id).arg(name)));
        QVERIFY2(name < amount && amount < 10, qPrintable(QStringLiteral("Amount %1").arg(amount)));
        QVERIFY2(note >= 250 && note <= 256, qPrintable(QStringLiteral("Note %1, expected 255").arg(note)));
        break;
    }
    }
}

void ExcelExportTest::sheetAndFileNames_data()
{
    // Each row sets the worksheet and workbook names, where empty means unset, and gives the sheet
    // name and file name expected.
    QTest::addColumn<QString>("worksheetName");
    QTest::addColumn<QString>("workbookName");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("file");
    // Both names unset: both come from the dataset's object name.
    QTest::newRow("defaults") << ""
                              << ""
                              << "qryProbe"
                              << "qryProbe.xlsx";
    QTest::newRow("named") << "Half-Life"
                           << ""
                           << "Half-Life"
                           << "Half-Life.xlsx";
    // A workbook name changes only the file name; the sheet keeps the object name.
    QTest::newRow("workbook named") << ""
                                    << "Half-Life"
                                    << "qryProbe"
                                    << "Half-Life.xlsx";
    QTest::newRow("characters a sheet refuses") << "a/b:c[1]*?\\"
                                                << ""
                                                << "a_b_c_1____"
                                                << "a_b_c_1____.xlsx";
    // A sheet name is cut to 31 characters, and a file name taken from it is cut the same way.
    QTest::newRow("too long") << QString(40, QLatin1Char('s')) << "" << QString(31, QLatin1Char('s'))
                              << QString(31, QLatin1Char('s')) + ".xlsx";
    // In the expected name the leading ".." is gone and each "/" is now "_". The workbook
    // therefore stays in its own folder under the root rather than climbing out of it.
    QTest::newRow("path in the workbook name") << ""
                                               << "../Soil/Properties"
                                               << "qryProbe"
                                               << "_Soil_Properties.xlsx";
}

void ExcelExportTest::sheetAndFileNames()
{
    QFETCH(QString, worksheetName);
    QFETCH(QString, workbookName);
    QFETCH(QString, sheet);
    QFETCH(QString, file);
    ProbeFixture f;
    const QString path = f.exportOnce([&](TExcelExport& e) {
        e.setWorksheetName(worksheetName);
        e.setWorkbookName(workbookName);
    });
    // Only the file name is compared here, since the folder above it is new for each export.
    QCOMPARE(QFileInfo(path).fileName(), file);
    // One new folder of its own, right under the root.
    QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(), QFileInfo(f.root).absoluteFilePath());
    XlsxReader book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.sheetName(), sheet);
}

void ExcelExportTest::columnLetters_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("letters");
    // Values below 1 give "A", and values past 702 (26 × 26 + 26, "ZZ") stay "ZZ". For example, 52
    // = 1 × 26 + 26 gives "AZ" and 53 = 2 × 26 + 1 gives "BA".
    QTest::newRow("negative") << -3 << "A";
    QTest::newRow("0") << 0 << "A";
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("702") << 702 << "ZZ";
    QTest::newRow("703") << 703 << "ZZ";
    QTest::newRow("far beyond") << 100000 << "ZZ";
}

void ExcelExportTest::columnLetters()
{
    SQLITE_ONLY("no database involved");
    QFETCH(int, n);
    QFETCH(QString, letters);
    // ColumnLetters is static, so no exporter or dataset is needed.
    QCOMPARE(TExcelExport::ColumnLetters(n), letters);
}

void ExcelExportTest::noOpenDatasetExportsNothing()
{
    ProbeFixture f;
    f.probe.close();
    // The cast gives the braced list one element type. Both a closed dataset and no dataset must
    // make Export return false.
    for (Dataset* dataset : {&f.probe, static_cast<Dataset*>(nullptr)}) {
        TExcelExport exporter;
        f.setUp(exporter);
        exporter.setDataset(dataset);
        QVERIFY(!exporter.Export());
        // Detach is still called after a failed Export, and it must neither throw nor open
        // anything.
        exporter.Detach();
    }
    QVERIFY(f.opened.isEmpty());
    // Nothing is written under the root, not even an empty part file.
    QVERIFY(filesUnder(f.root).isEmpty());
}

void ExcelExportTest::visibleWorkbookIsOpenedAndKept()
{
    ProbeFixture f;
    // Both calls share the fixture's root and opener list, so opened collects both paths.
    const QString first = f.exportOnce();
    const QString second = f.exportOnce();
    QCOMPARE(f.opened.size(), 2);
    // Each export its own workbook, still there for the spreadsheet application to read.
    QVERIFY(first != second);
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));
}

void ExcelExportTest::invisibleWorkbookLeavesNothingBehind()
{
    // The first block checks the workbook between Export and Detach; the second checks a visible
    // export that is never detached.
    ProbeFixture f;
    {
        TExcelExport exporter;
        f.setUp(exporter);
        exporter.setExcelVisible(false);
        QVERIFY(exporter.Export());
        // writtenPath() names the file while it exists, before Detach removes it.
        QVERIFY(QFileInfo::exists(exporter.writtenPath()));
        exporter.Detach();
    }
    {
        // Dropped without Detach: the workbook never reached the user either.
        TExcelExport exporter;
        f.setUp(exporter);
        QVERIFY(exporter.Export());
    }
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(filesUnder(f.root), QStringList());
    // filesUnder sees only files. This listing also catches an empty per-export folder left under
    // the root.
    QCOMPARE(QDir(f.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void ExcelExportTest::chosenOutputPathIsKept()
{
    ProbeFixture f;
    const QString path = f.env.filePath("chosen.xlsx");
    // A file already at the chosen path, so the export must replace an existing file rather than
    // only create a new one.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    {
        TExcelExport exporter;
        f.setUp(exporter);
        exporter.setOutputPath(path);
        exporter.setExcelVisible(false);
        QVERIFY(exporter.Export());
        exporter.Detach();
    }
    XlsxReader book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    // The older text has been replaced by a full workbook: the title row plus three probe rows.
    QCOMPARE(book.lastRow(), 4);
    QVERIFY(f.opened.isEmpty());
    // No part file is left beside the chosen path, and the temporary root is never used when an
    // output path is given.
    QVERIFY(!QFileInfo::exists(path + ".part"));
    QVERIFY(filesUnder(f.root).isEmpty());
}

void ExcelExportTest::openerFailureKeepsTheWorkbookAndReports()
{
    ProbeFixture f;
    TExcelExport exporter;
    f.setUp(exporter);
    // The opener refuses, yet Export still returns true; the failure surfaces only in Detach.
    exporter.setOpener([](const QString&) { return false; });
    QVERIFY(exporter.Export());
    // Read before Detach, which throws here.
    const QString path = exporter.writtenPath();
    try {
        exporter.Detach();
        QFAIL("Detach succeeded");
    } catch (const Error& e) {
        // The message carries the path in native separators, so the user can find the workbook by
        // hand.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
    // The workbook is kept when it could not be opened.
    QVERIFY(QFileInfo::exists(path));
}

void ExcelExportTest::progressIsReportedAndCancelLeavesNothing()
{
    ProbeFixture f;
    // The recursive query yields Ids 4 to 2500, which are 2497 rows and 2500 in all with the three
    // probe rows.
    ExecuteSql(
        f.db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                             "INSERT INTO Probe (Id, Name) SELECT i, 'row' FROM n"));
    // refresh re-runs the query so rowCount sees the new rows.
    f.probe.refresh();
    const qint64 total = f.probe.rowCount();
    QCOMPARE(total, qint64(2500));

    QList<qint64> seen;
    const QString path = f.exportOnce([&](TExcelExport& e) {
        // The callback records each done count. It returns true only while the reported total
        // matches, so a wrong total would stop the export.
        e.setProgress([&](qint64 done, qint64 all) {
            seen << done;
            return all == total;
        });
    });
    // Progress is reported at the start, after every 1000 rows and at the end: 0, 1000, 2000,
    // 2500.
    QCOMPARE(seen, (QList<qint64>{0, 1000, 2000, 2500}));
    // 2500 data rows below one title row.
    QCOMPARE(XlsxReader(path).lastRow(), 2501);

    f.opened.clear();
    {
        TExcelExport exporter;
        f.setUp(exporter);
        // Returning false once done reaches 1000 cancels at the second report. Export then returns
        // false, leaves no written path and removes what it had begun.
        exporter.setProgress([](qint64 done, qint64) { return done < 1000; });
        QVERIFY(!exporter.Export());
        QVERIFY(exporter.writtenPath().isEmpty());
        exporter.Detach();
    }
    QVERIFY(f.opened.isEmpty());
    // Only the finished workbook from the first export is still under the root.
    QCOMPARE(filesUnder(f.root), QStringList{path}); // only the first, finished export
}

void ExcelExportTest::failedWriteLeavesNothing_data()
{
    // Each target makes the output file impossible to create.
    QTest::addColumn<QString>("target"); // relative to the fixture's folder
    QTest::newRow("missing folder") << "no/such/folder/out.xlsx";
    // "exports" is the fixture's root, created below, so the output path names an existing folder.
    QTest::newRow("a folder in the way") << "exports";
}

void ExcelExportTest::failedWriteLeavesNothing()
{
    SQLITE_ONLY("about part files on disk");
    QFETCH(QString, target);
    ProbeFixture f;
    // Ensures "exports" exists as a folder before the second data row points the output at it.
    QVERIFY(QDir().mkpath(f.root));
    const QString path = f.env.filePath(target);
    TExcelExport exporter;
    f.setUp(exporter);
    exporter.setOutputPath(path);
    // A write failure throws Error rather than returning false. Detach after it must still do
    // nothing.
    QVERIFY_THROWS_EXCEPTION(Error, exporter.Export());
    exporter.Detach();
    QVERIFY(f.opened.isEmpty());
    QVERIFY(!QFileInfo::exists(path + ".part"));
    // The whole environment folder is searched, hidden files included, for any .xlsx or part file.
    QVERIFY(filesUnder(f.env.dir()).filter(".xlsx").isEmpty());
    QVERIFY2(filesUnder(f.env.dir()).filter(".part").isEmpty(),
             qPrintable(filesUnder(f.env.dir()).join(", ")));
}

void ExcelExportTest::currentRowStaysPut()
{
    ProbeFixture f;
    // Row 1 is the second row, so a cursor moved back to the first row or to the end would show.
    f.probe.moveTo(1);
    // The spy counts afterScroll from here on, so only scrolling during the export is counted.
    QSignalSpy scrolled(&f.probe, &Dataset::afterScroll);
    QVERIFY(!f.exportOnce().isEmpty());
    QCOMPARE(f.probe.currentRow(), 1);
    // The export reads the rows without moving the cursor and without emitting afterScroll.
    QCOMPARE(scrolled.count(), 0);
}

// The test runs under de_DE.UTF-8 (see the CMake file), where the C library writes "2,5".
void ExcelExportTest::numbersIgnoreTheDecimalCommaLocale()
{
    // Without a comma here the test proves nothing, so it fails early and says how to set the
    // environment up.
    QVERIFY2(QByteArray(std::localeconv()->decimal_point) == ",",
             "the C library's decimal point is not a comma: is de_DE.UTF-8 installed and LC_ALL set?");
    QVERIFY2(QLocale::system().decimalPoint() == QStringLiteral(","),
             "QLocale's decimal point is not a comma");
    ProbeFixture f;
    const QString path = f.exportOnce();
    XlsxReader book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.cell("B2").kind, QStringLiteral("n"));
    // The number is stored as "2.5" with a point, whatever the locale writes.
    QCOMPARE(book.cell("B2").text, QStringLiteral("2.5"));
    // The locale of the program is left as it was.
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
}

// A part file of a process that has ended goes at the next export into its folder; those of
// running processes and other files stay.
void ExcelExportTest::stalePartFilesAreSweptNextTime()
{
    SQLITE_ONLY("about part files on disk");
    ProbeFixture f;
    QProcess ended;
    // A process that is started and waited for leaves a pid that no longer runs.
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // The part name is a dot, the target's file name, ".strativa-", a pid, "-", a token and
    // ".part". The stale file uses the ended pid and the running one this process's pid;
    // ".notes.part" does not match the pattern.
    const QString stale = QStringLiteral(".chosen.xlsx.strativa-%1-ab12cd.part").arg(deadPid);
    const QString running = QStringLiteral(".chosen.xlsx.strativa-%1-ab12cd.part").arg(qint64(::getpid()));
    const QString other = QStringLiteral(".notes.part");
    for (const QString& name : {stale, running, other}) {
        QFile file(f.env.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TExcelExport exporter;
    f.setUp(exporter);
    // The output goes into the folder holding the part files, so the sweep runs there.
    exporter.setOutputPath(f.env.filePath("chosen.xlsx"));
    exporter.setExcelVisible(false);
    // The export itself must succeed next to a running process's part file.
    QVERIFY(exporter.Export());
    exporter.Detach();
    // Only the ended process's part file is gone; the running one, the unrelated file and the new
    // workbook remain.
    QVERIFY(!QFileInfo::exists(f.env.filePath(stale)));
    QVERIFY(QFileInfo::exists(f.env.filePath(running)));
    QVERIFY(QFileInfo::exists(f.env.filePath(other)));
    QVERIFY(QFileInfo::exists(f.env.filePath("chosen.xlsx")));
}

void ExcelExportTest::streamedRowsMakeTheSameWorkbook()
{
    ProbeFixture f;
    // Ids 4 to 2500 with Amount = Id / 4.0, so Amount holds fractions such as 1.25 alongside whole
    // numbers.
    ExecuteSql(
        f.db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                             "INSERT INTO Probe (Id, Amount, Name) SELECT i, i / 4.0, 'row' FROM n"));
    f.probe.refresh();
    // The reference workbook, written from the dataset in memory.
    const QString whole = f.exportOnce();

    // Runs the same SQL text as the dataset, so both exports read the same rows in the same order.
    QueryRows rows(f.db, f.probe.sqlText());
    TExcelExport exporter;
    f.setUp(exporter);
    // The sheet name is set explicitly so it matches the dataset export's "qryProbe".
    exporter.setWorksheetName(QStringLiteral("qryProbe"));
    QList<QPair<qint64, qint64>> seen;
    exporter.setProgress([&](qint64 done, qint64 all) {
        seen << qMakePair(done, all);
        return true;
    });
    // The overload taking QueryRows reads the result as it goes rather than through the dataset.
    QVERIFY(exporter.Export(rows));
    const QString streamed = exporter.writtenPath();
    exporter.Detach();
    // Each export gets its own folder, so the paths differ even though the file names match.
    QVERIFY(streamed != whole);
    // The total is known once the rows have all been read.
    QCOMPARE(seen, (QList<QPair<qint64, qint64>>{{0, -1}, {1000, -1}, {2000, -1}, {2500, 2500}}));

    const XlsxReader a(whole);
    const XlsxReader b(streamed);
    QVERIFY2(a.ok() && b.ok(), qPrintable(a.error() + b.error()));
    QCOMPARE(b.sheetName(), a.sheetName());
    QCOMPARE(b.lastRow(), 2501);
    // rows(1) includes the title row, so titles and every cell text must match.
    QCOMPARE(b.rows(1), a.rows(1));
    // Beyond texts, each cell of columns A to E must agree in presence, kind and style index.
    for (int row = 1; row <= a.lastRow(); ++row) {
        for (int column = 1; column <= 5; ++column) {
            const QString ref = TExcelExport::ColumnLetters(column) + QString::number(row);
            QCOMPARE(b.hasCell(ref), a.hasCell(ref));
            QCOMPARE(b.cell(ref).kind, a.cell(ref).kind);
            QCOMPARE(b.cell(ref).style, a.cell(ref).style);
        }
    }
}

void ExcelExportTest::streamedResultBeyondASheetLeavesNothing()
{
    // One row more than a worksheet holds below its title row; found only while writing.
    ProbeFixture f;
    // The recursive query yields 1048576 rows. Below the title row a sheet holds only 1048575, so
    // the export must fail once the row count passes that.
    QueryRows rows(f.db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                        "WHERE i < 1048576) SELECT i FROM n"));
    TExcelExport exporter;
    f.setUp(exporter);
    exporter.setWorksheetName(QStringLiteral("qryProbe"));
    try {
        exporter.Export(rows);
        QFAIL("an export beyond the sheet's rows was written");
    } catch (const Error& e) {
        // The default QLocale formats the counts as the message does, group separators included.
        const QLocale locale;
        QCOMPARE(e.message(),
                 QStringLiteral("The result has %1 rows and 1 columns, more than a worksheet holds "
                                "(%2 rows and %3 columns).")
                     .arg(locale.toString(1048576), locale.toString(1048575), locale.toString(16384)));
    }
    // After the throw there is no written path, the opener never ran and nothing is left under the
    // root.
    QVERIFY(exporter.writtenPath().isEmpty());
    exporter.Detach();
    QVERIFY(f.opened.isEmpty());
    QVERIFY2(filesUnder(f.root).isEmpty(), qPrintable(filesUnder(f.root).join(", ")));
}

// No widgets are involved, so no GUI application object is created.
QTEST_GUILESS_MAIN(ExcelExportTest)
#include "tst_excelexport.moc"
