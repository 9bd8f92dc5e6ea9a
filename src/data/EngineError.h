#pragma once

#include <QSqlError>
#include <QString>

namespace strativa {

// The start of the message when the server refuses a write the user's role may not make.
inline QString noRightText()
{
    return QStringLiteral("You have no right to change this database. ");
}

// The engine's own message of a failed statement or connection, for an Error a user reads.
inline QString engineMessage(const QSqlError& error)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // libpq indents the hint lines of a message with a tab.
    text.replace(QLatin1String("\n\t"), QLatin1String("\n"));
    // A server refuses a write the user's role may not make (SQLSTATE insufficient_privilege).
    if (error.nativeErrorCode() == QLatin1String("42501"))
        return noRightText() + text.trimmed();
    // The server went away (a restart, the network): Database::connection() opens a new session
    // for the next action, so the user is told to try again rather than shown a bare driver text.
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("57P")) || code.startsWith(QLatin1String("08")) ||
        text.contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("no connection to the server"), Qt::CaseInsensitive))
        return QStringLiteral(
                   "The connection to the database server was lost; the next action connects again. ") +
               text.trimmed();
    return text.trimmed();
}

// True for the message of a write the server refused for want of rights.
inline bool isNoRightMessage(const QString& message)
{
    return message.startsWith(noRightText());
}

} // namespace strativa
