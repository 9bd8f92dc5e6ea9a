#pragma once

#include <QSqlDatabase>
#include <QString>

namespace strativa {

// Every write of the program runs inside one of these: the constructor starts the transaction,
// commit() makes it stick, and leaving the scope any other way (a return, an exception) rolls it
// back. On SQLite the write lock is taken at once (BEGIN IMMEDIATE), so a database another program
// is writing makes it wait for the busy timeout instead of failing at its first write; a plain
// transaction that has read first cannot wait for the lock.
//
// A guard made while another guard of the same connection is open joins that one: its commit does
// nothing and the outer guard decides, so a step that writes in a transaction of its own can also
// run as part of a larger one (a row and its links).
class WriteTransaction {
public:
    // Throws Error: the engine's message when no transaction can be started, or a message naming
    // the file when another program holds the lock past the busy timeout.
    explicit WriteTransaction(QSqlDatabase connection);
    // Rolls back unless committed (never throws).
    ~WriteTransaction();

    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Commits the outermost guard; throws Error with the engine's message when the engine refuses
    // (everything is rolled back then). A joined guard commits nothing.
    void commit();
    // Rolls back now rather than at the end of the scope; a joined guard leaves it to the outer one.
    void rollback();

    // True when this guard joined an open transaction of its connection.
    bool joined() const { return joined_; }

private:
    void finish();

    QSqlDatabase connection_;
    bool joined_ = false;
    bool open_ = false;
};

// The file of an SQLite connection (its database name without "file:" and options), for messages.
QString databaseFileOf(const QSqlDatabase& connection);

// The message for an engine failure on the database at path: the engine's text (engineText) made
// one line that names the file and says what is wrong (busy, damaged, read-only, disk full),
// or the engine's text after the file name for anything else.
QString databaseFailureMessage(const QString& path, const QString& engineText);

// True when text is one of the engine's failures databaseFailureMessage explains.
bool isDatabaseFileFailure(const QString& engineText);

// message as it is, unless it is such an engine failure that does not name the file at path yet:
// then databaseFailureMessage(path, message).
QString namingDatabaseFile(const QString& path, const QString& message);

} // namespace strativa
