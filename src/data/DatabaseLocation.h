#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace strativa {

// Where a database is: a file path, or a PostgreSQL server given as a libpq connection URI
// ("postgresql://user@host:5432/db?sslmode=require") or keyword string ("service=NAME",
// "host=... dbname=...").
//
// A password written into a server location is for the session only: everything that stores or
// shows a location (path file, layout file, caption, messages) uses locationWithoutPassword().
bool isServerLocation(const QString& location);

// The location with any password removed; a file path comes back unchanged.
QString locationWithoutPassword(const QString& location);

// text (a message) with location written without its password: the location as given is
// replaced by locationWithoutPassword(location), and any other copy of its password by "***".
QString withoutPasswordOf(const QString& text, const QString& location);

// The password written into a server location, empty when there is none.
QString passwordOfLocation(const QString& location);

// The parts of a server location. Everything that is not host, port, database, user or password
// stays in options, as libpq keyword/value pairs.
struct ServerConnection {
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString password;
    QList<QPair<QString, QString>> options;
    // The options as one libpq keyword string (values quoted).
    QString optionText() const;
};

// Throws Error naming the location (without its password) when libpq cannot read it, or when a
// URI holds an unencoded '@' or '/' in its user name or password (libpq would read a part of the
// password as the host or the database).
ServerConnection parseServerLocation(const QString& location);

// A libpq URI for the given parts, without a password (for the server dialog).
QString serverLocation(const QString& host, int port, const QString& database, const QString& user,
                       const QString& sslMode);

} // namespace strativa
