/*
 * Converts entry types to and from their stored names, brings DOIs to a bare form that can be
 * compared, builds folded keys that decide whether two references are the same work, and composes
 * an author-year citation from structured fields. fold underlies both the author-year-title key
 * and the citation key, so sameReference and anything that indexes by those keys agree on what
 * counts as equal. composeCitation joins an author block, the title, a source and a link in that
 * order, and sentence ends each of those parts with one stop.
 */
#include "data/ReferenceRecord.h"

#include <QRegularExpression>
#include <QStringList>

namespace strativa {

namespace {

struct TypeName {
    ReferenceEntryType type;
    const char* name;
};
// Both lookup directions read this one table, so names and types stay in step.
constexpr TypeName kTypeNames[] = {
    {ReferenceEntryType::Article, "article"}, {ReferenceEntryType::Book, "book"},
    {ReferenceEntryType::Chapter, "chapter"}, {ReferenceEntryType::Report, "report"},
    {ReferenceEntryType::Thesis, "thesis"},   {ReferenceEntryType::Dataset, "dataset"},
    {ReferenceEntryType::WebPage, "webpage"}, {ReferenceEntryType::Standard, "standard"},
    {ReferenceEntryType::Other, "other"},
};

// Lower case, accents dropped, every run of other than letters and digits one space.
QString fold(const QString& text)
{
    // Decomposition splits accents off as combining marks, which the loop drops, and case folding
    // follows: "Müller" becomes "muller".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString out;
    out.reserve(decomposed.size());
    // A separator is only pending; it is written just before the next letter or digit and only
    // after some output, so leading and trailing punctuation vanish: " O'Brien, J. " folds to "o
    // brien j".
    bool space = false;
    for (const QChar c : decomposed) {
        if (c.isLetterOrNumber()) {
            if (space && !out.isEmpty())
                out += QLatin1Char(' ');
            space = false;
            out += c;
        } else if (!c.isMark()) {
            space = true;
        }
    }
    return out;
}

bool endsSentence(const QString& text)
{
    return text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('?')) ||
           text.endsWith(QLatin1Char('!'));
}

// "text." unless text already ends a sentence.
QString sentence(const QString& text)
{
    // "Groundwater" gives "Groundwater.", while "Why?" is returned as it is.
    return endsSentence(text) ? text : QString(text + QLatin1Char('.'));
}

QString authorText(const ReferenceAuthor& author)
{
    // "Freeze" with given "Richard Allan" gives "Freeze, R.A."; an empty given name, as for a
    // corporate author, gives the family name alone.
    const QString initials = initialsOf(author.given);
    return initials.isEmpty() ? author.family : QString(author.family + QStringLiteral(", ") + initials);
}

} // namespace

QString referenceEntryTypeName(ReferenceEntryType type)
{
    for (const TypeName& t : kTypeNames)
        if (t.type == type)
            return QLatin1String(t.name);
    // Reached only for a type absent from the table.
    return QStringLiteral("other");
}

std::optional<ReferenceEntryType> referenceEntryTypeFromName(const QString& name)
{
    // The comparison ignores case, so "Article" also gives Article; an unknown name gives nullopt
    // and leaves the default to the caller.
    for (const TypeName& t : kTypeNames)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.type;
    return std::nullopt;
}

bool ReferenceRecord::hasFields() const
{
    // The citation and the type are not looked at; a set moreAuthors flag alone counts as a field.
    return !doi.isEmpty() || !authors.isEmpty() || moreAuthors || year || !title.isEmpty() ||
           !container.isEmpty() || !volume.isEmpty() || !issue.isEmpty() || !pages.isEmpty() ||
           !publisher.isEmpty() || !reportNumber.isEmpty() || !url.isEmpty();
}

QString normalizeDoi(const QString& doi)
{
    static const QRegularExpression prefix(QStringLiteral("^(?:(?:https?://)?(?:dx\\.)?doi\\.org/|doi:\\s*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Trimming first lets the anchored prefix match; trimming again removes space after "doi:": "
    // doi: 10.1029/X " gives "10.1029/X".
    QString bare = doi.trimmed();
    bare.remove(prefix);
    return bare.trimmed();
}

bool isValidDoi(const QString& bareDoi)
{
    // The suffix allows ASCII from '!' to '~' and any code point above 0x7F, so a space anywhere
    // fails the match.
    static const QRegularExpression pattern(
        QStringLiteral("^10\\.\\d{4,}(?:\\.\\d+)*/[!-~\\x{80}-\\x{10FFFF}]+$"));
    return pattern.match(bareDoi).hasMatch();
}

QString doiKey(const QString& doi)
{
    return normalizeDoi(doi).toCaseFolded();
}

QString authorYearTitleKey(const ReferenceRecord& record)
{
    // An empty key tells callers that the key cannot decide sameness.
    if (record.authors.isEmpty() || record.title.trimmed().isEmpty())
        return {};
    // A missing year leaves the middle empty, so "smith||title" matches only records that also
    // lack a year.
    const QString year = record.year ? QString::number(*record.year) : QString();
    return fold(record.authors.first().family) + QLatin1Char('|') + year + QLatin1Char('|') +
           fold(record.title);
}

QString citationKey(const QString& citation)
{
    return fold(citation);
}

bool sameReference(const ReferenceRecord& a, const ReferenceRecord& b)
{
    // When both sides have a DOI, the DOI alone decides. When only one side has one, the check
    // falls through to the key.
    if (!a.doi.isEmpty() && !b.doi.isEmpty())
        return doiKey(a.doi) == doiKey(b.doi);
    const QString keyA = authorYearTitleKey(a);
    const QString keyB = authorYearTitleKey(b);
    // Once either side has a key, the key decides, so a record with a key never matches one that
    // has only a citation.
    if (!keyA.isEmpty() || !keyB.isEmpty())
        return keyA == keyB;
    const QString citationA = fold(a.citation);
    // Two empty citations are not counted as the same work.
    return !citationA.isEmpty() && citationA == fold(b.citation);
}

QString initialsOf(const QString& given)
{
    static const QRegularExpression separators(QStringLiteral("[\\s.]+"));
    QStringList initials;
    // Splitting on spaces and dots makes "Richard Allan" and "R. A." both give "R" and "A", hence
    // "R.A.".
    const QStringList names = given.split(separators, Qt::SkipEmptyParts);
    for (const QString& name : names) {
        QStringList parts;
        const QStringList hyphenated = name.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        // SkipEmptyParts leaves no empty part, so at(0) always exists; "Jean-Pierre" gives "J."
        // and "P." joined as "J.-P.".
        for (const QString& part : hyphenated)
            parts << QString(part.at(0)) + QLatin1Char('.');
        initials << parts.join(QLatin1Char('-'));
    }
    return initials.join(QString());
}

QString composeCitation(const ReferenceRecord& r)
{
    QStringList names;
    for (const ReferenceAuthor& author : r.authors)
        names << authorText(author);
    QString authors;
    // With moreAuthors every name is comma-joined before "et al." ("A, B et al."). Otherwise the
    // last name takes an ampersand: "A, B & C".
    if (r.moreAuthors && !names.isEmpty())
        authors = names.join(QStringLiteral(", ")) + QStringLiteral(" et al.");
    else if (names.size() == 1)
        authors = names.first();
    else if (names.size() > 1)
        authors = QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) +
                  QStringLiteral(" & ") + names.last();

    QStringList parts;
    const QString year = r.year ? QStringLiteral("(%1)").arg(*r.year) : QString();
    // With authors, the year follows them without a stop ("Freeze, R.A. (1979)") and the title
    // becomes its own sentence. Without authors, the title carries the year ("Groundwater
    // (1979)."). A year alone stands as "(1979)".
    if (!authors.isEmpty()) {
        parts << (year.isEmpty() ? sentence(authors) : QString(authors + QLatin1Char(' ') + year));
        if (!r.title.isEmpty())
            parts << sentence(r.title);
    } else if (!r.title.isEmpty()) {
        parts << (year.isEmpty() ? sentence(r.title)
                                 : QString(r.title + QLatin1Char(' ') + year + QLatin1Char('.')));
    } else if (!year.isEmpty()) {
        parts << year;
    }

    QString source;
    switch (r.type) {
    // Container "J", volume "12", issue "3" and pages "423–430" give "J, 12(3): 423–430". Each
    // separator is added only after text, so pages alone give "423–430".
    case ReferenceEntryType::Article: {
        source = r.container;
        QString volume = r.volume;
        if (!r.issue.isEmpty())
            volume += QLatin1Char('(') + r.issue + QLatin1Char(')');
        if (!volume.isEmpty())
            source += (source.isEmpty() ? QString() : QStringLiteral(", ")) + volume;
        if (!r.pages.isEmpty())
            source += (source.isEmpty() ? QString() : QStringLiteral(": ")) + r.pages;
        break;
    }
    // Gives for example "In: Book, Publisher, pp. 1–10".
    case ReferenceEntryType::Chapter: {
        QStringList bits;
        if (!r.container.isEmpty())
            bits << QStringLiteral("In: ") + r.container;
        if (!r.publisher.isEmpty())
            bits << r.publisher;
        if (!r.pages.isEmpty())
            bits << QStringLiteral("pp. ") + r.pages;
        source = bits.join(QStringLiteral(", "));
        break;
    }
    // Book, report, thesis and every other type list whichever of these parts are set,
    // comma-joined.
    default: {
        QStringList bits;
        if (!r.container.isEmpty())
            bits << r.container;
        if (!r.publisher.isEmpty())
            bits << r.publisher;
        if (!r.reportNumber.isEmpty())
            bits << r.reportNumber;
        if (!r.volume.isEmpty())
            bits << QStringLiteral("vol. ") + r.volume;
        if (!r.pages.isEmpty())
            bits << r.pages;
        source = bits.join(QStringLiteral(", "));
        break;
    }
    }
    if (!source.isEmpty())
        parts << sentence(source);
    // A DOI link takes precedence over the URL, and neither gets a closing stop.
    if (!r.doi.isEmpty())
        parts << QStringLiteral("https://doi.org/") + r.doi;
    else if (!r.url.isEmpty())
        parts << r.url;
    // With nothing to compose, the stored citation is returned unchanged, even when it is empty.
    if (parts.isEmpty())
        return r.citation;
    return parts.join(QLatin1Char(' '));
}

} // namespace strativa
