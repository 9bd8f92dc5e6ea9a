#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace strativa {

class Database;

// One statement prepared once and run many times with values bound in order, for bulk writes.
// On a file it runs through SQLite's own interface (no driver copies per row); on a server
// through the driver's prepared statement. Numbers bind as numbers, texts as texts, a null
// QVariant as NULL. Failures throw Error with the engine's message.
class PreparedInsert {
public:
    PreparedInsert(Database& db, const QString& statement);
    ~PreparedInsert();
    PreparedInsert(const PreparedInsert&) = delete;
    PreparedInsert& operator=(const PreparedInsert&) = delete;

    void run(const QVariantList& values);

private:
    sqlite3* handle_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::optional<QSqlQuery> query_;
};

} // namespace strativa
