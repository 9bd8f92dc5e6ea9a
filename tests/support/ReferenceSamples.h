#pragma once

#include "data/ReferenceRecord.h"

#include <QString>

namespace strativa::test {

// A reference-manager file of tests/import/references by name.
QString referenceFile(const QString& name);

// A one-author article ("family, A.") of year with title, and container when given.
ReferenceRecord sampleArticle(const QString& family, int year, const QString& title,
                              const QString& container = QString());

// An entry as one line, easy to compare and to read when a case fails:
// "line type | authors | year | title | container | volume | issue | pages | publisher | number | doi | url |
// citation".
QString referenceLine(const ReferenceRecord& r, int line = 0);

} // namespace strativa::test
