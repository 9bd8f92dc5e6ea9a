#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace strativa {

// The one connection of a run to one database file.
// open() refuses a path that does not exist (nothing is created), a file that is not an SQLite
// database, and a database that lacks the program's tables; every failure throws Error.
// Every connection has foreign keys on and a busy timeout.
class Database {
public:
    explicit Database(QString connectionName = QStringLiteral("strativa"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The path can only change while closed (throws Error otherwise). A server location
    // (DatabaseLocation.h) is kept without its password: a password written in it becomes the
    // password setting, for this run only, so path() can be stored and shown.
    void setPath(const QString& path);
    const QString& path() const { return path_; }
    // True when the location is a PostgreSQL server rather than a file.
    bool isServer() const;
    // True when the open database may only be read (a server role without write rights, or a
    // file of a newer schema version).
    bool isReadOnly() const { return readOnly_; }

    // The password setting used for every database file. SQLite files carry none; it is kept for
    // engines that do (PostgreSQL) and never logged or shown.
    void setPassword(const QString& password) { password_ = password; }
    const QString& password() const { return password_; }

    void open();
    void close();
    bool isConnected() const;
    // What the last open() found about the file's schema version: a message for the user (an
    // upgrade made, or a newer file opened read-only), handed out once; empty when there was
    // nothing to say. A read-only connection refuses every write with the engine's message.
    QString takeOpenNotice() { return std::exchange(openNotice_, QString()); }

    // The live connection, opened first when closed. A server connection found broken (the server
    // restarted, the network went away) is opened again: the action after a failed one reconnects.
    QSqlDatabase connection();
    const QString& connectionName() const { return connectionName_; }

    // A consistent copy of the open database at target (which must not exist, or be an empty file
    // made for it), made by the engine while the file is open. Throws Error with the engine's
    // message; target is removed then.
    void copyTo(const QString& target);

    // Schema names as the database spells them, matched without regard to letter case.
    // Empty when there is no such table or column.
    QString tableName(const QString& name);
    QString columnName(const QString& table, const QString& column);
    // Changes whenever the names above are read anew (another database, a changed schema), so
    // names looked up once can be kept until then.
    quint64 catalogueVersion() const { return catalogueVersion_; }
    // The same, but throw Error("Unknown table ...") / ("Unknown column ...") for a name the schema lacks.
    QString requireTable(const QString& name);
    QString requireColumn(const QString& table, const QString& column);

    // Tables every Strativa database has.
    static const QStringList& requiredTables();
    // Every table of the current schema, in the order a copy fills them (each after the tables its
    // rows refer to); a database of an older schema lacks some of them.
    static const QStringList& copiedTables();

    // Makes the server database at path() (closed, empty: no tables) a Strativa database and runs
    // fill (which writes through this connection) in the same transaction, then commits; the
    // database stays open. A failure, or a run killed on the way, leaves the server database as
    // empty as it was found. Throws DatabaseNotEmpty (ServerDatabase.h) when it holds tables.
    void createOnServer(const std::function<void(Database&)>& fill = {});

    // Creates a new database file at path with the statements of schemaSql. Throws Error.
    static void createFromSchema(const QString& path, const QString& schemaSql);

    // The name of a result column as the program spells it: a server folds unquoted names to
    // lower case, so the spelling comes from the query text, the update table or the schema.
    QString resultColumnName(const QString& fieldName, const QString& sql, const QString& table) const;

private:
    void loadCatalogue();
    void openServer();
    void loadServerCatalogue();
    bool serverConnectionLost() const;

    QString connectionName_;
    QString path_;
    QString password_;
    QString openNotice_;
    bool readOnly_ = false;
    // lower-case table name -> (spelled table name, lower-case column -> spelled column)
    struct TableInfo {
        QString name;
        QHash<QString, QString> columns;
        bool columnsRead = false; // a file's columns are read the first time one is asked for
    };
    QHash<QString, TableInfo> catalogue_;
    quint64 catalogueVersion_ = 0;
    void readColumns(TableInfo& info);
    // The catalogue's entry of a table in any letter case (loaded first if need be); nullptr if unknown.
    TableInfo* tableInfo(const QString& name);
};

} // namespace strativa
