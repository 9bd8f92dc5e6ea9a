#pragma once

#include "data/ReferenceRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace strativa {

// BibTeX keys for references in order: the first author's family name in lower-case ASCII letters
// (accents and spaces dropped; a corporate author's first word) and the year, "freeze1979",
// "vangenuchten1980"; without an author, the first word of the title or citation. A key already given gets
// "a", "b", ... on a clash: freeze1979, freeze1979a.
QStringList bibTeXKeys(const QList<ReferenceRecord>& references);

// The writers give text their readers read back to the same fields. A reference with only a
// citation is written with the citation as its note (BibTeX @misc with note; RIS GEN with T1 and
// N1; CSL-JSON "document" with note). Authors "and others" survive in BibTeX only: RIS and
// CSL-JSON have no mark for it.
QString writeBibTeX(const QList<ReferenceRecord>& references);
// Lines end in CRLF, as the format asks.
QString writeRis(const QList<ReferenceRecord>& references);
QString writeCslJson(const QList<ReferenceRecord>& references);

} // namespace strativa
