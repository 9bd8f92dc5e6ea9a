#pragma once

#include <QString>

namespace strativa {

// What the export needs of a font, without pulling QtGui into the core.
// The default is the spreadsheet's own default font.
struct ExportFont {
    QString name = QStringLiteral("Calibri");
    double size = 11.0; // points
    quint32 colour = 0; // 0xRRGGBB
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ExportFont&) const = default;
};

} // namespace strativa
