#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;

namespace strativa {

// Runs work on a connection of its own to the SQLite file at path, made under connectionName for
// the call and removed after it, whatever work does. Throws Error with the engine's words when the
// file does not open; an Error that work throws goes on once the connection is gone.
void onSqliteFile(const QString& path, const QString& connectionName,
                  const std::function<void(QSqlDatabase&)>& work);

} // namespace strativa
