#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace strativa {

// What kind of work a structured reference is.
enum class ReferenceEntryType { Article, Book, Chapter, Report, Thesis, Dataset, WebPage, Standard, Other };

// The entry type's stored name ("article", "book", "chapter", "report", "thesis", "dataset",
// "webpage", "standard", "other") and back; an unknown name gives nothing.
QString referenceEntryTypeName(ReferenceEntryType type);
std::optional<ReferenceEntryType> referenceEntryTypeFromName(const QString& name);

// One author in order of the work. A corporate author is one family name with an empty given name.
struct ReferenceAuthor {
    QString family;
    QString given;
    bool operator==(const ReferenceAuthor&) const = default;
};

// A reference as the reference formats carry it: the free-text citation beside structured fields.
// Every text field is plain Unicode (no markup); pages hold a range with an en dash ("423–430").
struct ReferenceRecord {
    QString citation;
    QString doi; // bare: "10.1029/WR012i003p00423"
    QList<ReferenceAuthor> authors;
    bool moreAuthors = false; // the list ends in "and others"
    std::optional<int> year;
    QString title;
    QString container; // journal or book
    QString volume;
    QString issue;
    QString pages;
    QString publisher;
    QString reportNumber;
    QString url;
    ReferenceEntryType type = ReferenceEntryType::Other;

    bool operator==(const ReferenceRecord&) const = default;
    // True when any field beside the citation and the type is set.
    bool hasFields() const;
};

// A DOI as typed or as a link, made bare: surrounding space and a "https://doi.org/",
// "http://dx.doi.org/" or "doi:" prefix go ("https://doi.org/10.1029/X" -> "10.1029/X").
QString normalizeDoi(const QString& doi);
// True for a bare DOI: "10.", a registrant code of four or more digits (dot-separated parts
// allowed), "/", and a suffix of printable characters without spaces.
bool isValidDoi(const QString& bareDoi);
// The DOI as compared: bare and case-folded (DOIs match regardless of letter case).
QString doiKey(const QString& doi);

// The first author's family name, the year and the title, folded for comparison: letter case,
// accents, punctuation and spacing do not count. Empty without a first author or a title.
QString authorYearTitleKey(const ReferenceRecord& record);

// A citation text folded like the key: letter case, accents, punctuation and spacing do not count.
QString citationKey(const QString& citation);

// Whether two references are the same work: the same DOI when both have one (two different DOIs
// are different works); otherwise the same author-year-title key; without authors or title on
// either side, the same citation text, folded like the key.
bool sameReference(const ReferenceRecord& a, const ReferenceRecord& b);

// Initials of given names: "Richard Allan" and "R. A." -> "R.A.", "Jean-Pierre" -> "J.-P.".
QString initialsOf(const QString& given);

// An author-year citation composed from the fields, e.g. "Freeze, R.A. & Cherry, J.A. (1979)
// Groundwater. Prentice-Hall.". Every author is listed ("A, B & C"); an author list ending in
// "and others" ends in "et al.". The DOI, if any, follows as a link.
QString composeCitation(const ReferenceRecord& record);

} // namespace strativa
