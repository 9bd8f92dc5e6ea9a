#pragma once

#include "data/ReferenceRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace strativa {

enum class ReferenceExportFormat { BibTeX, Ris, CslJson };

// The formats by name, as the command line and messages give them: "bibtex", "ris", "csl-json".
const QStringList& referenceExportFormatNames();
QString referenceExportFormatName(ReferenceExportFormat format);
// A name of referenceExportFormatNames (letter case ignored; "csljson" too); nothing otherwise.
std::optional<ReferenceExportFormat> referenceExportFormatOfName(const QString& name);
// The format a file name's suffix names (.bib, .ris, .json); nothing otherwise.
std::optional<ReferenceExportFormat> referenceExportFormatOfFile(const QString& fileName);
// The file suffix of a format, without the dot: "bib", "ris", "json".
QString referenceExportSuffix(ReferenceExportFormat format);

// The references as text of the format (ReferenceWriters.h).
QString writeReferences(const QList<ReferenceRecord>& references, ReferenceExportFormat format);

// Writes the text to path in UTF-8, replacing a file there only once the new one is complete.
// Throws Error naming the file and the cause.
void writeReferenceFile(const QString& path, const QString& text);

} // namespace strativa
