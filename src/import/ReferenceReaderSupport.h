#pragma once

#include "import/ReferenceFormats.h"

#include <QList>
#include <QString>

#include <optional>

namespace strativa::referencereader {

// The file's text without a byte-order mark; text that is not UTF-8 adds an error and gives nothing.
std::optional<QString> decode(const QByteArray& bytes, const QString& source, ReferenceReadResult& result);

// The 1-based line of a position in a text.
class LineIndex {
public:
    explicit LineIndex(const QString& text);
    int lineOf(qsizetype position) const;

private:
    QList<qsizetype> starts_;
};

// Checks and settles an entry read: the DOI made bare (an invalid one is returned as the problem),
// a note standing alone taken as the citation. Returns an empty text when the entry is sound.
QString finishEntry(ReferenceRecord& record, const QString& note);

// The first four-digit year in a text ("1979", "1979///", "2004-05-01"), if any.
std::optional<int> yearIn(const QString& text);

} // namespace strativa::referencereader
