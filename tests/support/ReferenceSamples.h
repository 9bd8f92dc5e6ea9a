#pragma once

#include "data/ReferenceRecord.h"

#include <QString>

namespace strativa::test {

// A reference-manager file of tests/import/references by name.
QString referenceFile(const QString& name);

// A one-author article ("family, A.") of year with title, and container when given.
ReferenceRecord sampleArticle(const QString& family, int year, const QString& title,
                              const QString& container = QString());

} // namespace strativa::test
