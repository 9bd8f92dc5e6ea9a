/*
 * Splits CSV text into records of fields, read either from a file one chunk at a time or from
 * bytes held in memory. next drives the parse: it reads bytes through peek, which calls refill to
 * drop consumed bytes and append the next chunk, and it turns each field's bytes into text with
 * decode. pos_ indexes buffer_, consumed_ counts bytes already dropped, and line_ follows every
 * line break, including those inside quotes. parseCsv and readCsvFile call next until it returns
 * false and collect every record.
 */
#include "CsvReader.h"

#include "Error.h"
#include "data/Utf8Check.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace strativa {

namespace {

// Each refill reads up to 262,144 bytes.
constexpr qint64 kChunk = 1 << 18;

} // namespace

// Later messages name only the file name, but an open failure names the full path.
CsvReader::CsvReader(const QString& path) : source_(QFileInfo(path).fileName())
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file->errorString()));
    size_ = file->size();
    device_ = std::move(file);
}

CsvReader::CsvReader(const QByteArray& utf8, QString source) : source_(std::move(source))
{
    buffer_ = utf8;
    size_ = utf8.size();
    // With the whole text already in buffer_, atEnd_ makes refill return false at once, so
    // device_, which stays null, is never read.
    atEnd_ = true;
}

CsvReader::~CsvReader() = default;

void CsvReader::fail(int line, const QString& problem) const
{
    throw Error(QStringLiteral("%1, line %2: %3").arg(source_, QLocale().toString(line), problem));
}

bool CsvReader::refill()
{
    if (atEnd_)
        return false;
    // Bytes before pos_ are dropped and added to consumed_, so position() still counts from the
    // start of the text.
    consumed_ += pos_;
    buffer_.remove(0, pos_);
    pos_ = 0;
    const QByteArray chunk = device_->read(kChunk);
    if (chunk.isEmpty()) {
        // An empty read is either the end of the file or a read error; only the file constructor
        // sets device_, so it is a QFile.
        if (static_cast<QFile*>(device_.get())->error() != QFile::NoError)
            throw Error(QStringLiteral("Cannot read %1: %2").arg(source_, device_->errorString()));
        atEnd_ = true;
        return false;
    }
    buffer_ += chunk;
    return true;
}

inline int CsvReader::peek()
{
    if (pos_ < buffer_.size() || refill())
        return static_cast<unsigned char>(buffer_[pos_]);
    return -1;
}

// The field's bytes as text; bytes that are not UTF-8 stop the reader at their line.
QString CsvReader::decode(int startLine)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(field_.constData());
    const qsizetype n = field_.size();
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = bytes[i] < 0x80;
    // All-ASCII fields skip the UTF-8 check; Latin-1 decoding gives the same text for them.
    if (ascii)
        return QString::fromLatin1(field_);
    const qsizetype bad = invalidUtf8At(bytes, n);
    if (bad >= 0)
        fail(startLine + int(field_.left(bad).count('\n')),
             QStringLiteral("the text is not UTF-8; save the file as UTF-8"));
    return QString::fromUtf8(field_);
}

bool CsvReader::next(CsvRecord& record)
{
    if (!started_) {
        started_ = true;
        // A byte-order mark is skipped once, before the first record.
        if (peek() == 0xEF && buffer_.size() >= 3 && buffer_.startsWith("\xEF\xBB\xBF"))
            pos_ += 3;
    }
    for (;;) {
        // At the start of a record, the end of the text ends the reading, so a final line break
        // adds no empty record.
        if (peek() < 0)
            return false;
        record.fields.clear();
        record.line = line_;
        bool anyQuoted = false;
        for (;;) {
            field_.clear();
            const int fieldLine = line_;
            int c = peek();
            if (c == '"') {
                anyQuoted = true;
                ++pos_;
                for (;;) {
                    c = peek();
                    if (c < 0)
                        fail(fieldLine, QStringLiteral("a quoted field has no closing quote"));
                    ++pos_;
                    if (c == '"') {
                        // A doubled quote inside quotes is one quote character; a single one
                        // closes the field.
                        if (peek() == '"') {
                            field_ += '"';
                            ++pos_;
                            continue;
                        }
                        break;
                    }
                    if (c == '\r' || c == '\n') {
                        // A line break inside quotes belongs to the field; CRLF counts as one.
                        if (c == '\r' && peek() == '\n')
                            ++pos_;
                        field_ += '\n';
                        ++line_;
                        continue;
                    }
                    field_ += char(c);
                }
                c = peek();
                // Only a comma, a line break or the end may follow the closing quote, so "ab"c
                // fails here.
                if (c >= 0 && c != ',' && c != '\r' && c != '\n')
                    fail(line_, QStringLiteral("field %1 has text after its closing quote")
                                    .arg(QLocale().toString(record.fields.size() + 1)));
            } else {
                for (;;) {
                    // Whole runs of plain bytes at once.
                    const char* data = buffer_.constData();
                    qsizetype end = pos_;
                    while (end < buffer_.size() && data[end] != ',' && data[end] != '\r' &&
                           data[end] != '\n' && data[end] != '"')
                        ++end;
                    // The run is appended before peek, because peek may refill and drop the bytes
                    // data points to.
                    field_.append(data + pos_, end - pos_);
                    pos_ = end;
                    c = peek();
                    if (c == '"')
                        fail(line_,
                             QStringLiteral("field %1 holds a quote but does not start with one; put the "
                                            "field in double quotes and double the quote inside")
                                 .arg(QLocale().toString(record.fields.size() + 1)));
                    if (c < 0 || c == ',' || c == '\r' || c == '\n')
                        break;
                }
            }
            record.fields << decode(fieldLine);
            // The end of the text ends the last record without a line break, so "a," ends as the
            // fields "a" and "".
            if (c < 0)
                break;
            ++pos_;
            if (c == ',')
                continue;
            if (c == '\r' && peek() == '\n')
                ++pos_;
            ++line_;
            break;
        }
        // An empty line gives one empty unquoted field and is skipped; a line holding only "" is
        // kept as a record with one empty field.
        const bool blank = !anyQuoted && record.fields.size() == 1 && record.fields.first().isEmpty();
        if (!blank)
            return true;
    }
}

QList<CsvRecord> parseCsv(const QByteArray& utf8, const QString& source)
{
    CsvReader reader(utf8, source);
    QList<CsvRecord> records;
    CsvRecord record;
    while (reader.next(record))
        records << record;
    return records;
}

QList<CsvRecord> parseCsv(const QString& text, const QString& source)
{
    // Re-encoding as UTF-8 means decode never finds bytes that are not UTF-8 here.
    return parseCsv(text.toUtf8(), source);
}

QList<CsvRecord> readCsvFile(const QString& path)
{
    CsvReader reader(path);
    QList<CsvRecord> records;
    CsvRecord record;
    while (reader.next(record))
        records << record;
    return records;
}

} // namespace strativa
