#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef STRATIVA_INSTALL_DATA_DIR
#define STRATIVA_INSTALL_DATA_DIR ""
#endif

namespace strativa {

namespace {

const QString kOrganisation = QStringLiteral("Corvane");
const QString kApplication = QStringLiteral("Strativa");

// The per-user folder of this program under a generic location. Built from the names directly so
// the answer does not depend on what the running executable (a test, the CLI) called itself.
QString perUserDir(QStandardPaths::StandardLocation generic)
{
    return QDir::cleanPath(QStandardPaths::writableLocation(generic) + QLatin1Char('/') + kOrganisation +
                           QLatin1Char('/') + kApplication);
}

} // namespace

QString configDir()
{
    const QString env = qEnvironmentVariable("STRATIVA_CONFIG_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return perUserDir(QStandardPaths::GenericConfigLocation);
}

QString databasePathFile()
{
    return configDir() + QStringLiteral("/Databasepath.ini");
}

QString defaultDatabasePath()
{
    return perUserDir(QStandardPaths::GenericDataLocation) + QStringLiteral("/Database/DBGWData.sqlite");
}

QStringList installedFileDirs()
{
    QStringList dirs;
    const auto add = [&dirs](const QString& dir) {
        if (dir.isEmpty())
            return;
        const QString clean = QDir::cleanPath(dir);
        if (!dirs.contains(clean))
            dirs << clean;
    };
    const QString appDir = QCoreApplication::applicationDirPath();
    add(appDir);
    // A relocated install keeps its data in ../share/strativa beside bin/.
    add(appDir + QStringLiteral("/../share/strativa"));
    add(QStringLiteral(STRATIVA_INSTALL_DATA_DIR));
    return dirs;
}

QStringList templateDirs()
{
    const QString env = qEnvironmentVariable("STRATIVA_TEMPLATE_DIR");
    if (!env.isEmpty())
        return {QDir::cleanPath(env)};
    return installedFileDirs();
}

QString findFileIn(const QStringList& dirs, const QString& fileName)
{
    for (const QString& dir : dirs) {
        const QFileInfo info(QDir(dir).filePath(fileName));
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

} // namespace strativa
