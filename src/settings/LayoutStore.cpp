/*
 * Keeps window positions in one settings file through ini::readKey and ini::writeKey, on the path
 * fixed at construction. Every read and write loads the file again, so nothing is cached between
 * calls and changes made by others are seen.
 */
#include "LayoutStore.h"

#include "IniFile.h"

#include <QFileInfo>

namespace strativa {

// An empty path is resolved to gwconfig.ini under configDir() here, once.
LayoutStore::LayoutStore(QString iniPath)
    : path_(iniPath.isEmpty() ? configDir() + QStringLiteral("/gwconfig.ini") : std::move(iniPath))
{}

// Each key is a separate rewrite of the file; if a later write throws, the keys written before it
// stay changed.
void LayoutStore::SaveWindowLayout(const QString& section, const QString& top, const QString& designWidth,
                                   const QString& width, const QString& left)
{
    writeKey(section, QStringLiteral("LEFT"), left);
    writeKey(section, QStringLiteral("TOP"), top);
    writeKey(section, QStringLiteral("WIDTH"), width);
    writeKey(section, QStringLiteral("WIDTH_DEFAUT"), designWidth);
}

// WIDTH_DEFAUT is saved but not read back; a missing key comes back as "0".
WindowLayout LayoutStore::LoadWindowLayout(const QString& section) const
{
    const QString zero = QStringLiteral("0");
    WindowLayout layout;
    layout.top = readKey(section, QStringLiteral("TOP"), zero);
    layout.width = readKey(section, QStringLiteral("WIDTH"), zero);
    layout.left = readKey(section, QStringLiteral("LEFT"), zero);
    return layout;
}

QString LayoutStore::readKey(const QString& section, const QString& key, const QString& fallback) const
{
    return ini::readKey(path_, section, key, fallback);
}

void LayoutStore::writeKey(const QString& section, const QString& key, const QString& value)
{
    ini::writeKey(path_, section, key, value);
}

bool LayoutStore::exists() const
{
    return QFileInfo::exists(path_);
}

} // namespace strativa
