#pragma once

#include <QString>
#include <QStringList>

namespace strativa {

class Database;

// What an import of a reference file did: how many references it added and, one line each, the
// entries it left out as duplicates ("refs.bib, line 12: ...").
struct ReferenceImportSummary {
    int added = 0;
    QStringList duplicates;
    // "3 references added, 1 duplicate not added." and the duplicate lines, for a report.
    QString describe() const;
};

// Imports the references of a BibTeX (.bib), RIS (.ris) or CSL-JSON (.json) file as references of
// the reference type code (empty: listed under every type), all or nothing: a file with any
// unreadable entry stores nothing and throws Error listing every entry's problem with its line.
// An entry that is the same work as a stored reference or an earlier entry is reported as a
// duplicate and not added. Throws Error for a file that cannot be read or has another suffix.
ReferenceImportSummary importReferenceFile(Database& db, const QString& path, const QString& type);

} // namespace strativa
