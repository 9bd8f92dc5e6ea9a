/*
 * Writes one .xlsx worksheet through the xlsxwriter C library in its constant-memory mode, turning
 * Qt values into typed cells and Qt fonts into library formats. The constructor creates the
 * workbook, its sheet and five cached formats. Callers then write the title row and data rows in
 * order, may set or fit column widths, and call finish(), which closes and saves the file. Every
 * library call that prints numbers runs inside a CNumericLocale guard. Workbook creation and
 * closing also run under QuietStandardError, so library messages on standard error are hidden and
 * failures surface only as Error. Column widths are gathered in widths_ while cells are written.
 */
#include "WorkbookWriter.h"

#include "Error.h"
#include "PartFile.h"

#include "LibXlsxwriter.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <locale.h>
#include <numbers>
#include <unistd.h>

namespace strativa {

namespace {

// The spreadsheet's built-in formats that follow the reader's regional settings.
constexpr uint8_t shortDateFormat = 14;
// Indices 21 and 22 are the built-in time and date-time formats, set on the cell formats through
// format_set_num_format_index.
constexpr uint8_t timeFormat = 21;
constexpr uint8_t dateTimeFormat = 22;

// The widest column the spreadsheet allows, in characters; setColumnWidths and fitWidths clamp to
// it.
constexpr double maxColumnWidth = 255.0;

// The spreadsheet library writes numbers with printf, which follows LC_NUMERIC: under a
// decimal-comma locale every number cell would read "0,0003". Its calls run under the C numeric
// locale, on this thread only.
class CNumericLocale {
public:
    CNumericLocale()
    {
        // Built once per process: a copy of the global locale with only LC_NUMERIC replaced by
        // "C". If it cannot be made, the guard does nothing and numbers follow the current locale.
        static const locale_t numericC = ::newlocale(LC_NUMERIC_MASK, "C", ::duplocale(LC_GLOBAL_LOCALE));
        if (numericC)
            previous_ = ::uselocale(numericC);
    }
    ~CNumericLocale()
    {
        // uselocale affects only the calling thread, so the thread's earlier locale is put back
        // here.
        if (previous_)
            ::uselocale(previous_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t previous_ = nullptr;
};

// The spreadsheet library reports its failures on standard error as well ("[ERROR]..." lines
// with file names of its own); the program reports them once, in its own words.
class QuietStandardError {
public:
    QuietStandardError()
    {
        // Output already buffered for stderr is flushed to the real stream before the descriptor
        // is swapped.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Standard error is redirected only if both the saved copy and /dev/null opened; otherwise
        // output goes on as before. The swap is on the descriptor, so it applies to the whole
        // process while the guard lives.
        if (saved_ >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStandardError()
    {
        // Flushes anything the library buffered while stderr pointed at /dev/null, so it is not
        // printed after the real stream is restored.
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

bool inSheetRange(const QDate& date)
{
    // Year 9999 is the spreadsheet's last date. Years before 1900 are written as ISO text by
    // writeValue.
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

lxw_datetime toLxw(const QDate& date, const QTime& time)
{
    lxw_datetime out{};
    // An invalid date leaves year, month and day at zero.
    if (date.isValid()) {
        out.year = date.year();
        out.month = date.month();
        out.day = date.day();
    }
    if (time.isValid()) {
        out.hour = time.hour();
        out.min = time.minute();
        // Milliseconds become a fraction of a second, e.g. 12:30:05.250 gives sec 5.25.
        out.sec = time.second() + time.msec() / 1000.0;
    }
    return out;
}

// A text cut to what one cell holds, never inside a surrogate pair.
QString fitCell(const QString& text)
{
    if (text.size() <= WorkbookWriter::maxCellText)
        return text;
    qsizetype cut = WorkbookWriter::maxCellText;
    // The limit counts UTF-16 units. If unit 32766 opens a pair, 32766 units are kept instead of
    // 32767.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

// Characters of the widest line of a text.
double widestLine(const QString& text)
{
    qsizetype widest = 0;
    qsizetype start = 0;
    // Uses <= so text ending in a newline still measures its empty last line; "ab\ncde" yields 3
    // and "" yields 0. Lengths are UTF-16 units.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        widest = std::max(widest, end - start);
        start = end + 1;
    }
    return double(widest);
}

} // namespace

WorkbookWriter::WorkbookWriter(const QString& path, const QString& sheetName, const Options& options)
    : path_(path), options_(options)
{
    lxw_workbook_options lxwOptions{};
    lxwOptions.constant_memory = LXW_TRUE;
    lxwOptions.use_zip64 = LXW_TRUE; // big exports may pass the 4 GB zip limit
    const QByteArray file = QFile::encodeName(path);
    const CNumericLocale numbers;
    {
        const QuietStandardError quiet;
        errno = 0;
        // errno is cleared first so that the cause reported below comes from this call alone.
        workbook_ = XLSX(workbook_new_opt)(file.constData(), &lxwOptions);
    }
    if (!workbook_)
        throw Error(QStringLiteral("The workbook %1 could not be created: %2.")
                        .arg(shown(), PartFile::causeOf(errno, QStringLiteral("out of memory"))));
    const QByteArray name = sheetNameFor(sheetName).toUtf8();
    sheet_ = XLSX(workbook_add_worksheet)(workbook_, name.constData());
    if (!sheet_) {
        // A constructor that throws runs no destructor, so the workbook is freed here.
        XLSX(lxw_workbook_free)(workbook_);
        workbook_ = nullptr;
        throw Error(QStringLiteral("The worksheet %1 could not be created.").arg(sheetName));
    }
    // The title is the only format with a rotation; the date, time and date-time formats differ
    // from the data format only in their built-in number format.
    titleFormat_ = formatFor(options_.titleFont, std::clamp(options_.titleOrientation, -90, 90));
    dataFormat_ = formatFor(options_.dataFont);
    dateFormat_ = formatFor(options_.dataFont, 0, shortDateFormat);
    timeFormat_ = formatFor(options_.dataFont, 0, timeFormat);
    dateTimeFormat_ = formatFor(options_.dataFont, 0, dateTimeFormat);
}

WorkbookWriter::~WorkbookWriter()
{
    if (workbook_ && !finished_) {
        // Nothing has reached the file yet in constant-memory mode but the row store; drop it all.
        XLSX(lxw_workbook_free)(workbook_);
        // Removes the file at path_, which in constant-memory mode may hold partial content.
        QFile::remove(path_);
    }
}

lxw_format* WorkbookWriter::formatFor(const ExportFont& font, int rotation, uint8_t numberFormat)
{
    Look look{font, rotation, numberFormat};
    if (look.font.name.isEmpty())
        look.font.name = ExportFont().name;
    if (look == Look())
        return nullptr;
    // The cache holds at most five looks, so a linear search is enough.
    for (const auto& [known, format] : formats_) {
        if (known == look)
            return format;
    }
    lxw_format* format = XLSX(workbook_add_format)(workbook_);
    if (!format)
        throw Error(QStringLiteral("The workbook %1 could not be created.").arg(path_));
    const ExportFont plain;
    if (look.font.name != plain.name) {
        const QByteArray name = look.font.name.toUtf8();
        XLSX(format_set_font_name)(format, name.constData());
    }
    if (look.font.size > 0 && look.font.size != plain.size)
        XLSX(format_set_font_size)(format, look.font.size);
    if (look.font.colour != plain.colour)
        XLSX(format_set_font_color)(format, look.font.colour & 0xFFFFFFu);
    if (look.font.bold)
        XLSX(format_set_bold)(format);
    if (look.font.italic)
        XLSX(format_set_italic)(format);
    if (look.font.underline)
        XLSX(format_set_underline)(format, LXW_UNDERLINE_SINGLE);
    if (rotation != 0)
        XLSX(format_set_rotation)(format, int16_t(rotation));
    if (numberFormat != 0)
        XLSX(format_set_num_format_index)(format, numberFormat);
    formats_.emplace_back(look, format);
    return format;
}

QString WorkbookWriter::shown() const
{
    return QDir::toNativeSeparators(options_.shownPath.isEmpty() ? path_ : options_.shownPath);
}

void WorkbookWriter::check(int error, const char* what) const
{
    if (error != LXW_NO_ERROR)
        throw Error(
            QStringLiteral("The %1 could not be written to %2: %3")
                .arg(QLatin1String(what), shown(), QString::fromUtf8(XLSX(lxw_strerror)(lxw_error(error)))));
}

void WorkbookWriter::measure(int column, double characters)
{
    if (!options_.measureWidths || column < 0)
        return;
    if (size_t(column) >= widths_.size())
        widths_.resize(size_t(column) + 1, 0.0);
    widths_[size_t(column)] = std::max(widths_[size_t(column)], characters);
}

void WorkbookWriter::writeTitle(int column, const QString& text)
{
    const CNumericLocale numbers;
    const QString cell = fitCell(text);
    const QByteArray utf8 = cell.toUtf8();
    check(XLSX(worksheet_write_string)(sheet_, 0, lxw_col_t(column), utf8.constData(), titleFormat_),
          "title");
    if (options_.measureWidths) {
        // A turned title needs only the horizontal share of its length, and a line's height at least.
        const double degrees = std::clamp(options_.titleOrientation, -90, 90);
        // A 45° title of 5 characters needs 5 × 0.707 ≈ 3.5 characters. At ±90° the cosine is 0,
        // and the 1.5 floor keeps room for one line's height.
        const double slant = std::abs(std::cos(degrees * std::numbers::pi / 180.0));
        // A 14-point bold font scales widths by 14 / 11 × 1.1 = 1.4 against the 11-point default.
        const double scale = options_.titleFont.size / 11.0 * (options_.titleFont.bold ? 1.1 : 1.0);
        measure(column, std::max(widestLine(cell) * slant, 1.5) * scale);
    }
}

void WorkbookWriter::writeValue(int row, int column, const QVariant& value, Dataset::FieldKind kind)
{
    const CNumericLocale numbers;
    // Null cells are neither written nor measured.
    if (value.isNull())
        return;
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    const int type = value.typeId();
    const bool number = Dataset::holdsNumber(value);
    double shown = 0; // characters the cell shows, for fitted widths

    // A Boolean column holding 0 or 1 is written as FALSE or TRUE; 5 is the length of "FALSE".
    if (kind == Dataset::FieldKind::Boolean && (type == QMetaType::Bool || number)) {
        check(XLSX(worksheet_write_boolean)(sheet_, r, c, value.toBool(), dataFormat_), "cell");
        shown = 5;
    } else if (type == QMetaType::Bool) {
        check(XLSX(worksheet_write_boolean)(sheet_, r, c, value.toBool(), dataFormat_), "cell");
        shown = 5;
    } else if (number) {
        const double figure = value.toDouble();
        if (std::isfinite(figure)) {
            check(XLSX(worksheet_write_number)(sheet_, r, c, figure, dataFormat_), "cell");
            if (options_.measureWidths)
                shown = std::min<double>(QString::number(figure, 'g', 10).size(), 11);
        } else {
            // The file format has no infinities; keep what the database holds, as text.
            const QByteArray text = value.toString().toUtf8();
            check(XLSX(worksheet_write_string)(sheet_, r, c, text.constData(), dataFormat_), "cell");
            shown = text.size();
        }
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime) {
        QDate date;
        QTime time;
        lxw_format* format = dateFormat_;
        if (type == QMetaType::QDate) {
            date = value.toDate();
            shown = 10;
        } else if (type == QMetaType::QTime) {
            time = value.toTime();
            format = timeFormat_;
            shown = 8;
        } else {
            const QDateTime moment = value.toDateTime();
            date = moment.date();
            time = moment.time();
            format = dateTimeFormat_;
            shown = 16;
        }
        // A time needs only a valid time. A date or date-time needs a date inside 1900–9999.
        if (type == QMetaType::QTime ? time.isValid() : inSheetRange(date)) {
            lxw_datetime when = toLxw(date, time);
            check(XLSX(worksheet_write_datetime)(sheet_, r, c, &when, format), "cell");
        } else if (type == QMetaType::QTime ? false : date.isValid()) {
            // Before 1900 a sheet has no date; the ISO text keeps the value readable.
            const QString text = type == QMetaType::QDate ? date.toString(Qt::ISODate)
                                                          : value.toDateTime().toString(Qt::ISODate);
            const QByteArray utf8 = text.toUtf8();
            check(XLSX(worksheet_write_string)(sheet_, r, c, utf8.constData(), dataFormat_), "cell");
            shown = text.size();
        }
    } else if (type == QMetaType::QByteArray) {
        return; // binary data has no cell form
    } else {
        const QString text = fitCell(value.toString());
        const QByteArray utf8 = text.toUtf8();
        check(XLSX(worksheet_write_string)(sheet_, r, c, utf8.constData(), dataFormat_), "cell");
        if (options_.measureWidths)
            shown = widestLine(text);
    }
    if (options_.measureWidths) {
        const double scale = options_.dataFont.size / 11.0 * (options_.dataFont.bold ? 1.1 : 1.0);
        measure(column, shown * scale);
    }
}

void WorkbookWriter::setColumnWidths(int firstColumn, int lastColumn, double width)
{
    // Does nothing when the range is empty, e.g. when no column is exported and lastColumn is -1.
    const CNumericLocale numbers;
    if (lastColumn < firstColumn)
        return;
    check(XLSX(worksheet_set_column)(sheet_, lxw_col_t(firstColumn), lxw_col_t(lastColumn),
                                     std::clamp(width, 0.0, maxColumnWidth), nullptr),
          "column width");
}

void WorkbookWriter::fitWidths()
{
    const CNumericLocale numbers;
    for (size_t column = 0; column < widths_.size(); ++column) {
        // One character of margin, as the spreadsheet's own fitting leaves.
        const double width = std::min(widths_[column] + 1.0, maxColumnWidth);
        check(XLSX(worksheet_set_column)(sheet_, lxw_col_t(column), lxw_col_t(column), width, nullptr),
              "column width");
    }
}

void WorkbookWriter::finish()
{
    if (finished_)
        return;
    // Set before closing, because workbook_close frees the workbook even on failure and the
    // destructor must not free it again.
    finished_ = true;
    lxw_error error = LXW_NO_ERROR;
    int systemError = 0;
    {
        const CNumericLocale numbers;
        const QuietStandardError quiet;
        errno = 0;
        error = XLSX(workbook_close)(workbook_); // frees the workbook in every case
        // errno is read before QuietStandardError's destructor, whose fflush, dup2 and close may
        // change it.
        systemError = errno;
    }
    workbook_ = nullptr;
    if (error != LXW_NO_ERROR) {
        // The failed file is removed so no half-written workbook is left at path_.
        QFile::remove(path_);
        throw Error(
            QStringLiteral("Cannot write %1: %2.")
                .arg(shown(), PartFile::causeOf(systemError, QString::fromUtf8(XLSX(lxw_strerror)(error)))));
    }
}

QString WorkbookWriter::sheetNameFor(const QString& name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString out;
    out.reserve(name.size());
    for (const QChar ch : name)
        out.append(forbidden.contains(ch) || ch.unicode() < 0x20 ? QLatin1Char('_') : ch);
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    if (out.size() > 31)
        out.truncate(out.at(30).isHighSurrogate() ? 30 : 31);
    // Trailing apostrophes are stripped after truncation, since the cut may leave one at the end.
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    // A name that is empty or only spaces after cleaning falls back to "Sheet1".
    if (out.trimmed().isEmpty())
        out = QStringLiteral("Sheet1");
    return out;
}

} // namespace strativa
