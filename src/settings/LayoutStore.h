#pragma once

#include "AppPaths.h"

#include <QString>

namespace strativa {

// Window positions (top, width, left) as texts; "0" where the file, section or key is missing.
struct WindowLayout {
    QString top = QStringLiteral("0");
    QString width = QStringLiteral("0");
    QString left = QStringLiteral("0");
};

// "gwconfig.ini": one section per window kind, keys LEFT, TOP, WIDTH, WIDTH_DEFAUT, ABRE.
// Written key by key, leaving every other line of the file as it was.
class LayoutStore {
public:
    // iniPath empty: "gwconfig.ini" in configDir().
    explicit LayoutStore(QString iniPath = {});

    const QString& path() const { return path_; }
    bool exists() const;

    // Writes LEFT, TOP, WIDTH and WIDTH_DEFAUT, in this order. A refused write throws Error
    // "Unable to write to " + the file's full path.
    void SaveWindowLayout(const QString& section, const QString& top, const QString& designWidth,
                          const QString& width, const QString& left);
    WindowLayout LoadWindowLayout(const QString& section) const;

    QString readKey(const QString& section, const QString& key, const QString& fallback = {}) const;
    void writeKey(const QString& section, const QString& key, const QString& value);

private:
    QString path_;
};

} // namespace strativa
