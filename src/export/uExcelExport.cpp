/*
 * Exports tabular data to an .xlsx workbook, either from an open dataset read by row position or
 * from a forward-only QueryRows stream. Both entry points feed the shared write() with a
 * row-advance callback and a value callback. write() drops columns the sheet cannot hold, checks
 * sheet limits and writes through WorkbookWriter. The file goes either to OutputPath, through a
 * PartFile replaced only after success, or into a new temporary folder. The written path is kept
 * until Detach() hands it to the opener or discardOutput() deletes it. Failures throw Error after
 * discarding output; a cancelled progress callback makes the export return false.
 */
#include "uExcelExport.h"

#include "Error.h"
#include "PartFile.h"
#include "WorkbookWriter.h"
#include "data/QueryRows.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace strativa {

namespace {

// The most rows and columns one worksheet holds.
constexpr qint64 sheetRows = 1048576;
// Column limit of one worksheet; the row limit above includes the title row.
constexpr qint64 sheetColumns = 16384;
constexpr int progressStep = 1000;

bool isExported(Dataset::FieldKind kind)
{
    switch (kind) {
    case Dataset::FieldKind::Integer:
    case Dataset::FieldKind::Float:
    case Dataset::FieldKind::Text:
    case Dataset::FieldKind::Boolean:
    case Dataset::FieldKind::Date:
    case Dataset::FieldKind::Time:
    case Dataset::FieldKind::DateTime:
        return true;
    // Blob and unknown columns get no sheet column, and later columns move left to fill their
    // place.
    case Dataset::FieldKind::Blob:
    case Dataset::FieldKind::Unknown:
        return false;
    }
    // Reached only for a value outside the listed kinds.
    return false;
}

// name as a file name on every desktop: no path separators or characters Windows refuses.
QString fileNameFor(const QString& name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString out;
    for (const QChar ch : name)
        out.append(forbidden.contains(ch) || ch.unicode() < 0x20 ? QLatin1Char('_') : ch);
    out = out.trimmed();
    // Leading dots are removed so the file is not hidden on Unix-like systems.
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    if (out.isEmpty())
        out = QStringLiteral("Export");
    // "Site A/B: 2" becomes "Site A_B_ 2"; at most 120 characters are kept.
    return out.left(120);
}

} // namespace

TExcelExport::TExcelExport(QObject* parent) : QObject(parent) {}

TExcelExport::~TExcelExport()
{
    discardOutput();
}

QString TExcelExport::ColumnLetters(int n)
{
    if (n <= 1)
        return QStringLiteral("A");
    // The result is at most two letters: n = 27 gives "AA", 52 gives "AZ", and 702 or more gives
    // "ZZ".
    if (n > 702)
        n = 702;
    QString letters;
    if (n > 26)
        letters.append(QChar(u'A' + (n - 1) / 26 - 1));
    letters.append(QChar(u'A' + (n - 1) % 26));
    return letters;
}

void TExcelExport::discardOutput() noexcept
{
    // Only a temporary folder is deleted. With OutputPath this just forgets the written path.
    if (!temporaryFolder_.isEmpty())
        QDir(temporaryFolder_).removeRecursively();
    temporaryFolder_.clear();
    writtenPath_.clear();
}

bool TExcelExport::Export()
{
    if (!dataset_ || !dataset_->isOpen())
        return false;
    // Rows are read by position, so the dataset's current row (and any grid over it) stays put.
    strativa::Dataset& dataset = *dataset_;
    const qint64 total = dataset.rowCount();
    // Starts at -1 because nextRow() advances before the value callback reads the row.
    qint64 row = -1;
    return write(
        dataset.columns(), dataset.objectName(), total, [&] { return ++row < total; },
        [&](int column) { return dataset.valueAt(int(row), column); });
}

bool TExcelExport::Export(QueryRows& rows)
{
    return write(
        rows.columns(), QString(), -1, [&] { return rows.next(); },
        [&](int column) { return rows.row().at(column); });
}

bool TExcelExport::write(const QList<Dataset::Column>& columns, const QString& defaultSheetName, qint64 total,
                         const std::function<bool()>& nextRow,
                         const std::function<QVariant(int column)>& value)
{
    discardOutput(); // an earlier export never handed over

    QList<int> fields;
    QList<Dataset::FieldKind> kinds;
    for (int i = 0; i < columns.size(); ++i) {
        if (isExported(columns[i].kind)) {
            fields.append(i);
            kinds.append(columns[i].kind);
        }
    }
    const auto tooLarge = [&fields](qint64 rows) {
        const QLocale locale;
        return Error(QStringLiteral("The result has %1 rows and %2 columns, more than a worksheet holds "
                                    "(%3 rows and %4 columns).")
                         .arg(locale.toString(rows), locale.toString(fields.size()),
                              locale.toString(sheetRows - 1), locale.toString(sheetColumns)));
    };
    // total is -1 for a stream, so only the column count can be checked up front. A dataset of
    // 1048575 rows plus the title row exactly fits.
    if ((total >= 0 && total + 1 > sheetRows) || fields.size() > sheetColumns) {
        // A streamed result's rows are counted (not written) for the message.
        qint64 rows = total;
        if (rows < 0) {
            rows = 0;
            // Counting drains the stream, so it cannot be read again afterwards.
            while (nextRow())
                ++rows;
        }
        throw tooLarge(rows);
    }

    const QString sheetName = worksheetName_.isEmpty() ? defaultSheetName : worksheetName_;
    QString target;
    QString partial; // written first, so a failure never spoils a file already at OutputPath
    std::optional<PartFile> part;
    if (outputPath_.isEmpty()) {
        const QString root = temporaryRoot_.isEmpty()
                                 ? QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                       .filePath(QStringLiteral("strativa-export"))
                                 : temporaryRoot_;
        if (!QDir().mkpath(root))
            throw Error(
                QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(root)));
        // A private folder with a random name, so names chosen by different exports cannot clash.
        QTemporaryDir folder(QDir(root).filePath(QStringLiteral("XXXXXX")));
        if (!folder.isValid())
            throw Error(QStringLiteral("A folder could not be created in %1: %2")
                            .arg(QDir::toNativeSeparators(root), folder.errorString()));
        // The folder must outlive this QTemporaryDir. discardOutput() removes it later, unless
        // Detach() hands the workbook over.
        folder.setAutoRemove(false);
        temporaryFolder_ = folder.path();
        const QString base =
            WorkbookName().isEmpty() ? WorkbookWriter::sheetNameFor(sheetName) : WorkbookName();
        target = QDir(temporaryFolder_).filePath(fileNameFor(base) + QStringLiteral(".xlsx"));
        partial = target;
    } else {
        target = outputPath_;
        part.emplace(outputPath_);
        partial = part->path();
    }

    try {
        WorkbookWriter::Options options;
        options.titleFont = fontTitles_;
        options.dataFont = fontData_;
        options.titleOrientation = orientationTitles_;
        options.measureWidths = styleColumnWidth_ == cwAutoFit;
        options.shownPath = target;
        // The column count is not checked here, and titles are written first because
        // constant-memory mode needs rows in order.
        WorkbookWriter writer(partial, sheetName, options);

        for (int k = 0; k < fields.size(); ++k) {
            const Dataset::Column& column = columns[fields[k]];
            writer.writeTitle(k, column.label.isEmpty() ? column.name : column.label);
        }
        qint64 written = 0;
        while (nextRow()) {
            // Progress is reported before every 1000th row, starting at 0. A false answer cancels;
            // the writer's destructor then removes its unfinished file.
            if (progress_ && written % progressStep == 0 && !progress_(written, total)) {
                discardOutput();
                return false;
            }
            // Throws when writer row written + 1 would be 1048576, past the sheet's last row.
            if (written + 1 >= sheetRows) {
                // Only a streamed result gets here: count the rest for the message.
                qint64 rows = written + 1;
                while (nextRow())
                    ++rows;
                throw tooLarge(rows);
            }
            for (int k = 0; k < fields.size(); ++k)
                writer.writeValue(int(written) + 1, k, value(fields[k]), kinds[k]);
            ++written;
        }
        if (styleColumnWidth_ == cwOwnerWidth)
            writer.setColumnWidths(0, int(fields.size()) - 1, columnWidth_);
        else if (styleColumnWidth_ == cwAutoFit)
            writer.fitWidths();
        writer.finish();
        // The existing file at OutputPath is replaced only after the workbook has been saved in
        // full.
        if (part)
            part->replaceTarget();
        if (progress_)
            progress_(written, total < 0 ? written : total);
    } catch (...) {
        discardOutput();
        throw;
    }
    writtenPath_ = target;
    return true;
}

void TExcelExport::Detach()
{
    if (writtenPath_.isEmpty())
        return;
    if (!excelVisible_) {
        discardOutput();
        return;
    }
    const QString path = writtenPath_;
    // From here the workbook is the user's: it stays even when it cannot be shown.
    writtenPath_.clear();
    // Both are cleared before calling the opener, so neither a throw here nor the destructor's
    // discardOutput() deletes the handed-over workbook.
    temporaryFolder_.clear();
    if (!opener_ || !opener_(path))
        throw Error(
            QStringLiteral("The workbook %1 was written, but no spreadsheet application could open it.")
                .arg(QDir::toNativeSeparators(path)));
}

} // namespace strativa
