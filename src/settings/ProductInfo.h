#pragma once

#include <QString>

namespace strativa {

// The credit and contact texts of the about box. They are product settings: read from the
// [About] section of "Strativa.ini" in configDir(); the compiled-in defaults are empty, and an
// empty text hides its line.
struct ProductInfo {
    QString credits; // may hold several lines, written "\n" in the file
    QString contact;
    QString email;    // shown by the e-mail link, opened as mailto:
    QString homePage; // shown and opened as is
    QString ftpName;  // shown by the file-transfer link
    QString ftpUrl;   // what the file-transfer link opens
};

ProductInfo loadProductInfo();

} // namespace strativa
