#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

namespace strativa {

// One record of a CSV file and the line it starts on (1-based), for messages.
struct CsvRecord {
    QStringList fields;
    int line = 0;
};

// Reads RFC 4180 text record by record, holding one record and a buffer: comma-separated fields,
// fields in double quotes may hold commas, line breaks and doubled quotes; records end with CRLF,
// LF or CR. A line break inside a quoted field is kept as "\n". Empty lines are skipped; a leading
// byte-order mark is dropped. A malformed record, or text that is not UTF-8, throws Error
// "<source>, line N: ..." (source names the file in messages); the reader stops there.
class CsvReader {
public:
    // Reads the file at path; a file that cannot be opened throws Error.
    explicit CsvReader(const QString& path);
    // Reads bytes held in memory.
    CsvReader(const QByteArray& utf8, QString source);
    ~CsvReader();

    // The next record into record; false at the end of the text.
    bool next(CsvRecord& record);
    const QString& source() const { return source_; }
    // How far the reader has come, in bytes, and the size of the whole text (for progress).
    qint64 position() const { return consumed_ + pos_; }
    qint64 size() const { return size_; }

private:
    int peek();
    bool refill();
    [[noreturn]] void fail(int line, const QString& problem) const;
    QString decode(int startLine);

    std::unique_ptr<QIODevice> device_;
    QString source_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 consumed_ = 0;
    qint64 size_ = 0;
    bool atEnd_ = false;
    bool started_ = false;
    int line_ = 1;
    QByteArray field_; // the bytes of the field being read
};

// Parses text held in memory: every record (see CsvReader).
QList<CsvRecord> parseCsv(const QByteArray& utf8, const QString& source);
QList<CsvRecord> parseCsv(const QString& text, const QString& source);

// Reads and parses a whole file; a file that cannot be read throws Error.
QList<CsvRecord> readCsvFile(const QString& path);

} // namespace strativa
