#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace strativa {

class Database;

// One statement prepared once and run many times with values bound in order, for bulk writes.
// On a file it runs through SQLite's own interface (no driver copies per row); on a server
// through the driver's prepared statement. Numbers bind as numbers, texts as texts, a null
// QVariant as NULL. Failures throw Error with the engine's message.
//
// On a file, rows may be gathered and stored rowsAtOnce at a time with one statement (the
// statement's VALUES tuple repeated), which spares the engine its work per statement; flush()
// stores the rows gathered so far, and must run before the rows are read or referred to
// (see storeAfter). Rows not flushed are dropped with the object.
class PreparedInsert {
public:
    // statement: "INSERT INTO t (c1, ..., cn) VALUES (?, ..., ?)".
    PreparedInsert(Database& db, const QString& statement, int rowsAtOnce = 1);
    ~PreparedInsert();
    PreparedInsert(const PreparedInsert&) = delete;
    PreparedInsert& operator=(const PreparedInsert&) = delete;

    // Stores a row, at the latest at the next flush().
    void run(const QVariantList& values);
    // Stores every row gathered.
    void flush();
    // Rows of other are stored before any of this one's (rows that refer to other's rows).
    void storeAfter(PreparedInsert* other) { after_ = other; }

private:
    // One bound value of a gathered row.
    struct Slot {
        enum Kind { Null, Integer, Real, Text } kind = Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray text; // UTF-8
    };
    sqlite3_stmt* statementFor(int rows);
    void store(int rows);

    sqlite3* handle_ = nullptr;
    QString head_;  // the statement up to its VALUES tuple
    QString tuple_; // "(?, ..., ?)"
    int columns_ = 0;
    int rowsAtOnce_ = 1;
    std::map<int, sqlite3_stmt*> statements_; // rows -> statement with that many tuples
    std::vector<Slot> slots_;                 // rowsAtOnce_ rows of columns_ values
    int gathered_ = 0;
    PreparedInsert* after_ = nullptr;
    std::optional<QSqlQuery> query_;
};

} // namespace strativa
