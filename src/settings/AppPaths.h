#pragma once

#include <QString>
#include <QStringList>

namespace strativa {

// Where the program's small settings files live: STRATIVA_CONFIG_DIR when set, otherwise the
// per-user configuration folder (organisation "Corvane", application "Strativa").
QString configDir();

// "Databasepath.ini" in configDir().
QString databasePathFile();

// The database opened when there is no path file:
// <per-user data folder>/Corvane/Strativa/Database/DBGWData.sqlite.
QString defaultDatabasePath();

// Folders that hold the files installed with the program (templates, help), in search order:
// the executable's folder first (build tree, portable copy), then the installed data folder.
QStringList installedFileDirs();

// Folders searched for "dbgwempty.dll" and "dbgwfull.dll": STRATIVA_TEMPLATE_DIR alone when set,
// otherwise installedFileDirs().
QStringList templateDirs();

// The first of dirs that holds fileName, as a full path; empty when none does.
QString findFileIn(const QStringList& dirs, const QString& fileName);

} // namespace strativa
