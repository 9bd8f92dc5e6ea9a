/*
 * Loads the about-box texts from the [About] section of Strativa.ini in configDir(); a missing
 * file, section or key leaves that text empty.
 */
#include "ProductInfo.h"

#include "AppPaths.h"
#include "IniFile.h"

namespace strativa {

ProductInfo loadProductInfo()
{
    const QString file = configDir() + QStringLiteral("/Strativa.ini");
    const QString section = QStringLiteral("About");
    const auto read = [&](const char* key) {
        QString value = ini::readKey(file, section, QString::fromLatin1(key));
        // Each two-character "\n" in the file becomes a real line break, for every field, not only
        // the credits.
        value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        return value;
    };
    ProductInfo info;
    info.credits = read("Credits");
    info.contact = read("Contact");
    info.email = read("Email");
    info.homePage = read("HomePage");
    info.ftpName = read("FtpName");
    info.ftpUrl = read("FtpUrl");
    return info;
}

} // namespace strativa
