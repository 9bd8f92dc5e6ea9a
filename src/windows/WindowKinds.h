#pragma once

#include <QString>

namespace strativa {

// The catalogue windows whose place is kept in "gwconfig.ini": section, objectName (compared
// without regard to letter case), design width, and whether the main window records at program
// close if it was open (key ABRE). The parameter windows take theirs from their descriptors
// (data/ParameterTables.h), where ABRE is always recorded.
struct CatalogueWindow {
    const char* section;
    const char* objectName;
    int designWidth;
    bool recordsOpen;

    QString sectionName() const { return QString::fromLatin1(section); }
    QString name() const { return QString::fromLatin1(objectName); }
    QString designWidthText() const { return QString::number(designWidth); }
};

inline constexpr CatalogueWindow kReferenceWindow{"REFERENCE", "frmReference", 800, true};
inline constexpr CatalogueWindow kEditorWindow{"EDITOR", "frmEditor", 378, false};
inline constexpr CatalogueWindow kCatalogueWindows[] = {kReferenceWindow, kEditorWindow};

} // namespace strativa
