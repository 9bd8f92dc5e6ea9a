#pragma once

#include <QSqlError>
#include <QString>

namespace strativa {

// The engine's own message of a failed statement or connection, for an Error a user reads.
inline QString engineMessage(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

} // namespace strativa
