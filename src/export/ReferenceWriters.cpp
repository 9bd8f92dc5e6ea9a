/*
 * Writes reference records as BibTeX, RIS or CSL-JSON text. bibTeXKeys derives one unique key per
 * record, used both as the BibTeX entry key and as the CSL-JSON id, so the same list in the same
 * order gets the same names in both. A record with no structured fields but a citation becomes a
 * generic entry carrying only that citation. Other records map their fields by entry type through
 * entryTypeNames. The stored citation is added as a note only when it differs from the one
 * composeCitation builds from the fields.
 */
#include "export/ReferenceWriters.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace strativa {

namespace {

bool citationOnly(const ReferenceRecord& r)
{
    // A record with fields is never citation-only, and neither is one whose citation is blank.
    return !r.hasFields() && !r.citation.trimmed().isEmpty();
}

QString asciiWord(const QString& text)
{
    QString out;
    // NFKD splits an accented letter into its base letter and a combining mark, so "Müller" gives
    // "muller". A non-ASCII letter without an ASCII base is skipped before the word starts and
    // ends it afterwards.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD).toLower();
    for (const QChar c : decomposed) {
        // Gathering starts at the first ASCII letter or digit. After that, marks, dots and
        // apostrophes are skipped ("O'Neill" gives "oneill"), and any other character ends the
        // word ("Geological Survey" gives "geological").
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out += c;
        else if (!out.isEmpty() && !c.isMark() && c != QLatin1Char('.') && c != QLatin1Char('\'') &&
                 c != QChar(0x2019))
            break;
    }
    return out;
}

// Text with BibTeX's special characters escaped; "--" kept from reading as a dash.
QString escaped(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\textbackslash{}");
            break;
        case '{':
        case '}':
        case '&':
        case '%':
        case '$':
        case '#':
        case '_':
            out += QLatin1Char('\\') + c;
            break;
        case '~':
            out += QStringLiteral("\\textasciitilde{}");
            break;
        case '^':
            out += QStringLiteral("\\textasciicircum{}");
            break;
        case '-':
            out += c;
            // A "-" followed by another gets "{}", so "a--b" becomes "a-{}-b" and does not become
            // an en dash. En and em dashes are written as BibTeX's "--" and "---".
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('-'))
                out += QStringLiteral("{}");
            break;
        case 0x2013:
            out += QStringLiteral("--");
            break;
        case 0x2014:
            out += QStringLiteral("---");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A part of a name, braced when it holds a comma or the word "and" that would split the name.
QString namePart(const QString& text)
{
    // The match runs on the unescaped text. An "and" inside a word such as "Anderson" does not
    // count, since it needs whitespace or an edge on both sides.
    static const QRegularExpression splitter(QStringLiteral("(^|\\s)and(\\s|$)|,"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString e = escaped(text);
    return splitter.match(text).hasMatch() ? QString(QLatin1Char('{') + e + QLatin1Char('}')) : e;
}

QString bibTeXName(const ReferenceAuthor& a)
{
    // A corporate author (no given name) is braced whole, so BibTeX reads all its words as one
    // family name.
    if (a.given.isEmpty())
        return QLatin1Char('{') + escaped(a.family) + QLatin1Char('}');
    // A family name holding a comma, such as "Smith, Jr.", is braced as "{Smith, Jr.}" so BibTeX
    // does not split it.
    return namePart(a.family) + QStringLiteral(", ") + namePart(a.given);
}

// The name of an entry type in each format; Other (and any type a format lacks) takes the
// format's catch-all.
struct EntryTypeNames {
    const char* bibTeX;
    const char* ris;
    const char* csl;
};

EntryTypeNames entryTypeNames(ReferenceEntryType type)
{
    switch (type) {
    case ReferenceEntryType::Article:
        return {"article", "JOUR", "article-journal"};
    case ReferenceEntryType::Book:
        return {"book", "BOOK", "book"};
    case ReferenceEntryType::Chapter:
        return {"incollection", "CHAP", "chapter"};
    case ReferenceEntryType::Report:
        return {"techreport", "RPRT", "report"};
    case ReferenceEntryType::Thesis:
        return {"phdthesis", "THES", "thesis"};
    case ReferenceEntryType::Dataset:
        return {"dataset", "DATA", "dataset"};
    case ReferenceEntryType::WebPage:
        return {"online", "ELEC", "webpage"};
    case ReferenceEntryType::Standard:
        return {"standard", "STAND", "standard"};
    case ReferenceEntryType::Other:
        break;
    }
    // Other, and any value the switch does not list, gets each format's catch-all name.
    return {"misc", "GEN", "document"};
}

} // namespace

QStringList bibTeXKeys(const QList<ReferenceRecord>& references)
{
    QStringList keys;
    QSet<QString> used;
    for (const ReferenceRecord& r : references) {
        QString base;
        if (!r.authors.isEmpty()) {
            // A person's family name whole ("van Genuchten" -> "vangenuchten"); a corporate
            // author's first word.
            const ReferenceAuthor& first = r.authors.first();
            if (first.given.isEmpty()) {
                base = asciiWord(first.family);
            } else {
                const QStringList words = first.family.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (const QString& word : words)
                    base += asciiWord(word);
            }
        }
        // Falls back from the author to the title, then to the citation, then to "ref". The year
        // is appended when there is one.
        if (base.isEmpty())
            base = asciiWord(r.title);
        if (base.isEmpty())
            base = asciiWord(r.citation);
        if (base.isEmpty())
            base = QStringLiteral("ref");
        if (r.year)
            base += QString::number(*r.year);
        QString key = base;
        // The first record with a base keeps it, and later ones take a…z, then aa, ab. For n = 27
        // the loop puts 'b' (27 % 26 = 1), then k = 27/26 − 1 = 0 puts 'a' in front, giving "ab".
        // Checking used also keeps a suffixed key from clashing with another record's plain base.
        for (int n = 0; used.contains(key); ++n) {
            // a..z, then aa, ab, ...
            QString suffix;
            for (int k = n; k >= 0; k = k / 26 - 1)
                suffix.prepend(QChar(u'a' + k % 26));
            key = base + suffix;
        }
        used.insert(key);
        keys << key;
    }
    return keys;
}

QString writeBibTeX(const QList<ReferenceRecord>& references)
{
    const QStringList keys = bibTeXKeys(references);
    QString out;
    for (qsizetype i = 0; i < references.size(); ++i) {
        const ReferenceRecord& r = references.at(i);
        QList<std::pair<QString, QString>> fields;
        auto add = [&](const QString& name, const QString& value) {
            if (!value.isEmpty())
                fields.append({name, escaped(value)});
        };
        if (citationOnly(r)) {
            // A citation-only record becomes a @misc entry whose note holds the citation with its
            // whitespace collapsed.
            out += QStringLiteral("@misc{%1,\n  note = {%2}\n}\n\n")
                       .arg(keys.at(i), escaped(r.citation.simplified()));
            continue;
        }
        QStringList names;
        for (const ReferenceAuthor& a : r.authors)
            names << bibTeXName(a);
        if (r.moreAuthors)
            names << QStringLiteral("others");
        if (!names.isEmpty())
            fields.append({QStringLiteral("author"), names.join(QStringLiteral(" and "))});
        add(QStringLiteral("title"), r.title);
        // An article's container is its journal. Every other type's container is its booktitle.
        add(r.type == ReferenceEntryType::Article ? QStringLiteral("journal") : QStringLiteral("booktitle"),
            r.container);
        if (r.year)
            fields.append({QStringLiteral("year"), QString::number(*r.year)});
        add(QStringLiteral("volume"), r.volume);
        // Reports and standards put the report number in number and the issue in issue. Other
        // types use number for the issue and move the report number to reportnumber.
        const bool numbered = r.type == ReferenceEntryType::Report || r.type == ReferenceEntryType::Standard;
        if (numbered) {
            add(QStringLiteral("number"), r.reportNumber);
            add(QStringLiteral("issue"), r.issue);
        } else {
            add(QStringLiteral("number"), r.issue);
            add(QStringLiteral("reportnumber"), r.reportNumber);
        }
        add(QStringLiteral("pages"), r.pages);
        const QString publisher = r.type == ReferenceEntryType::Report   ? QStringLiteral("institution")
                                  : r.type == ReferenceEntryType::Thesis ? QStringLiteral("school")
                                                                         : QStringLiteral("publisher");
        add(publisher, r.publisher);
        // DOIs and URLs are verbatim: only characters the reader unescapes are escaped.
        if (!r.doi.isEmpty())
            fields.append({QStringLiteral("doi"), r.doi});
        if (!r.url.isEmpty())
            fields.append({QStringLiteral("url"), r.url});
        // The citation becomes a note only when it is not the one composeCitation would build from
        // the fields, so a free-form stored citation is not lost.
        if (!r.citation.isEmpty() && r.citation != composeCitation(r))
            add(QStringLiteral("note"), r.citation.simplified());
        out +=
            QLatin1Char('@') + QLatin1String(entryTypeNames(r.type).bibTeX) + QLatin1Char('{') + keys.at(i);
        for (const auto& [name, value] : fields)
            out += QStringLiteral(",\n  ") + name + QStringLiteral(" = {") + value + QLatin1Char('}');
        out += QStringLiteral("\n}\n\n");
    }
    return out;
}

QString writeRis(const QList<ReferenceRecord>& references)
{
    QString out;
    auto line = [&](const char* tag, const QString& value) {
        // Empty values write no line. simplified collapses line breaks, so each tag stays on one
        // line, and each line ends in CRLF.
        if (!value.isEmpty())
            out += QLatin1String(tag) + QStringLiteral("  - ") + value.simplified() + QStringLiteral("\r\n");
    };
    for (const ReferenceRecord& r : references) {
        if (citationOnly(r)) {
            // A citation-only record is a GEN entry with the citation as both its title and its
            // note.
            line("TY", QStringLiteral("GEN"));
            line("T1", r.citation);
            line("N1", r.citation);
            out += QStringLiteral("ER  - \r\n");
            continue;
        }
        line("TY", QLatin1String(entryTypeNames(r.type).ris));
        for (const ReferenceAuthor& a : r.authors)
            line("AU", a.given.isEmpty() ? a.family : QString(a.family + QStringLiteral(", ") + a.given));
        if (r.year)
            line("PY", QString::number(*r.year));
        line("TI", r.title);
        line("T2", r.container);
        line("VL", r.volume);
        line("IS", r.issue);
        // Pages are split into start and end only at a single en dash after the first character.
        // "12–34" gives SP 12 and EP 34, while "–5" and "1–2–3" stay whole in SP.
        const qsizetype dash = r.pages.indexOf(QChar(0x2013));
        if (dash > 0 && r.pages.indexOf(QChar(0x2013), dash + 1) < 0) {
            line("SP", r.pages.left(dash));
            line("EP", r.pages.mid(dash + 1));
        } else {
            line("SP", r.pages);
        }
        line("PB", r.publisher);
        line("SN", r.reportNumber);
        line("DO", r.doi);
        line("UR", r.url);
        if (!r.citation.isEmpty() && r.citation != composeCitation(r))
            line("N1", r.citation);
        // ER closes each record, and the tag keeps its trailing space after the dash.
        out += QStringLiteral("ER  - \r\n");
    }
    return out;
}

QString writeCslJson(const QList<ReferenceRecord>& references)
{
    // The same keys as the BibTeX writer serve as the ids.
    const QStringList keys = bibTeXKeys(references);
    QJsonArray items;
    for (qsizetype i = 0; i < references.size(); ++i) {
        const ReferenceRecord& r = references.at(i);
        QJsonObject item;
        item.insert(QStringLiteral("id"), keys.at(i));
        auto add = [&](const QString& name, const QString& value) {
            if (!value.isEmpty())
                item.insert(name, value);
        };
        if (citationOnly(r)) {
            item.insert(QStringLiteral("type"), QStringLiteral("document"));
            // Unlike the BibTeX and RIS writers, the CSL note keeps the citation's own whitespace.
            item.insert(QStringLiteral("note"), r.citation);
            items.append(item);
            continue;
        }
        item.insert(QStringLiteral("type"), QLatin1String(entryTypeNames(r.type).csl));
        QJsonArray authors;
        for (const ReferenceAuthor& a : r.authors) {
            QJsonObject author;
            // A corporate author becomes a literal name instead of family and given parts.
            if (a.given.isEmpty()) {
                author.insert(QStringLiteral("literal"), a.family);
            } else {
                author.insert(QStringLiteral("family"), a.family);
                author.insert(QStringLiteral("given"), a.given);
            }
            authors.append(author);
        }
        if (!authors.isEmpty())
            item.insert(QStringLiteral("author"), authors);
        if (r.year)
            item.insert(QStringLiteral("issued"),
                        QJsonObject{{QStringLiteral("date-parts"), QJsonArray{QJsonArray{*r.year}}}});
        add(QStringLiteral("title"), r.title);
        add(QStringLiteral("container-title"), r.container);
        add(QStringLiteral("volume"), r.volume);
        add(QStringLiteral("issue"), r.issue);
        add(QStringLiteral("page"), r.pages);
        add(QStringLiteral("publisher"), r.publisher);
        add(QStringLiteral("number"), r.reportNumber);
        add(QStringLiteral("DOI"), r.doi);
        add(QStringLiteral("URL"), r.url);
        if (!r.citation.isEmpty() && r.citation != composeCitation(r))
            add(QStringLiteral("note"), r.citation);
        items.append(item);
    }
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Indented));
}

} // namespace strativa
