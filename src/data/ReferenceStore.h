#pragma once

#include "data/ReferenceRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace strativa {

class Database;
struct ParameterTable;

// References with their structured fields: the citation is REFERENCE.Reference, the fields are
// REFERENCE's other columns and the authors are ReferenceAuthor rows in order (Position 1, 2, ...).
// An author list that ends in "and others" has a last author row with neither family nor given
// name. Empty fields are stored as NULL, so a reference written before the fields existed and one
// saved without fields read the same. Every failure throws Error (the engine's message for the
// engine's failures).

// The record as it is stored: the DOI made bare, texts trimmed, a citation composed from the fields
// when it is empty. Throws Error for a DOI that is not one.
ReferenceRecord recordForStorage(const ReferenceRecord& record);

// The citation and fields of the reference with this key; nothing when there is no such reference.
std::optional<ReferenceRecord> loadReferenceRecord(Database& db, int referenceId);

// The references with these keys, in the order given; a key without a reference is left out.
QList<ReferenceRecord> loadReferenceRecords(Database& db, const QList<int>& referenceIds);

// Writes the citation and fields of the existing reference referenceId (its authors replaced),
// as recordForStorage makes them, in one transaction (or the caller's). Throws Error for an invalid
// DOI, a DOI another reference holds (letter case ignored), or a key without a reference.
void saveReferenceRecord(Database& db, int referenceId, const ReferenceRecord& record);

// Adds one reference of the reference type code (empty: listed under every type), with the same
// checks; returns its key.
int insertReference(Database& db, const ReferenceRecord& record, const QString& type);

// The stored reference holding this DOI (letter case ignored), other than exceptId; -1 for none.
int referenceWithDoi(Database& db, const QString& doi, int exceptId = -1);

// A record that was not added because it is the same work (sameReference) as a stored reference
// or as an earlier record of the same call.
struct ReferenceDuplicate {
    int index = -1;    // in the records given
    int storedId = -1; // the stored reference it repeats, or -1
    QString storedCitation;
    int earlierIndex = -1; // the earlier record it repeats, or -1
};

struct ReferenceAddResult {
    QList<int> ids; // per record: its new key, or -1 for a duplicate
    QList<ReferenceDuplicate> duplicates;
    int added() const { return int(ids.size() - duplicates.size()); }
};

// Adds records as references of the type code in one transaction (or the caller's): all of them
// or, on any failure, none. A record that is the same work as a stored reference or an earlier
// record (the same DOI in any letter case; without a DOI on either side the same first author, year
// and title; without those on either side the same citation) is reported and not added.
ReferenceAddResult addReferences(Database& db, const QList<ReferenceRecord>& records, const QString& type);

// The keys of the references a reference list filtered on a type code lists: that type and the
// references without a type. An empty code gives every reference. Ordered by key.
QList<int> referenceIdsOfType(Database& db, const QString& type);

// The keys of the references behind the rows of a value query of table (its value-row lines, as a
// window or the command-line tool builds them): the rows' reference column, or their links for a
// table whose references are linked. Each key once, ordered by key.
QList<int> referenceIdsOfRows(Database& db, const ParameterTable& table, const QStringList& valueQueryLines);

// The keys of the references linked (EPA_REF) to these chemical-properties rows; each once, ordered.
QList<int> referenceIdsLinkedTo(Database& db, const QList<int>& rowIds);

} // namespace strativa
