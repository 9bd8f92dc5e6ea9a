#pragma once

#include <QString>
#include <QStringList>

namespace strativa {

enum class ParameterKind;

// What a value row says about its number, in the words stored in its Kind, Qualifier, Origin and
// Condition columns (stored as written, no codes). Kind, qualifier and origin are checked against
// these lists on entry; a condition may be any short text, the lists only suggest.
const QStringList& valueKinds();      // single, mean, ..., limit
const QStringList& valueQualifiers(); // "<", ">"; no qualifier is an empty cell
const QStringList& valueOrigins();    // laboratory, field, ...
// The conditions offered for a table (none for Chemical Properties).
const QStringList& suggestedConditions(ParameterKind kind);

// The two ends of a reported range are two rows of these kinds.
bool isRangeEnd(const QString& kind);

// The word of allowed equal to word without regard to letter case, or an empty text.
QString allowedWord(const QString& word, const QStringList& allowed);
// The word of allowed closest to word (letter case ignored, fewest edits).
QString closestWord(const QString& word, const QStringList& allowed);

// A value text that starts with a qualifier ("<0.5", "> 100"): the qualifier and the rest,
// trimmed. No qualifier: qualifier empty, number the text as given.
struct QualifiedText {
    QString qualifier;
    QString number;
};
QualifiedText splitQualifier(const QString& text);

// The rows a figure is made of: each list empty for "all", else the chosen words (kinds and
// origins as the vocabularies spell them, conditions as typed); letter case is ignored.
struct ValueFilter {
    QStringList kinds;
    QStringList origins;
    QStringList conditions;
    bool isEmpty() const { return kinds.isEmpty() && origins.isEmpty() && conditions.isEmpty(); }
};

// The condition text " AND ..." that selects the rows of filter in table (empty for an empty
// filter); the conditions are matched in conditionColumn (Condition, or the standard type of a
// drinking-water standard). Words become quoted literals with their quotes doubled, so a typed
// condition cannot change the statement. columnsStored false: the database lacks the value
// fields (a read-only version-1 file), so no row has a kind, origin or condition.
QString valueFilterCondition(const QString& table, const QString& conditionColumn, const ValueFilter& filter,
                             bool columnsStored);

} // namespace strativa
