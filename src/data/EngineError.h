#pragma once

#include <QSqlError>
#include <QString>

namespace strativa {

// The engine's own message of a failed statement or connection, for an Error a user reads.
inline QString engineMessage(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A server refuses a write the user's role may not make (SQLSTATE insufficient_privilege).
    if (error.nativeErrorCode() == QLatin1String("42501"))
        return QStringLiteral("You have no right to change this database. ") + text.trimmed();
    return text.trimmed();
}

} // namespace strativa
