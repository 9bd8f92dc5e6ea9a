/*
 * Reads a RIS file into reference records. readRis splits the decoded text into lines and gathers
 * the tag lines from each TY up to its ER into a RisEntry. It hands each closed entry to storeRis,
 * which maps tags to record fields and lets finishEntry check the result. Problems are collected
 * in the result with the line they belong to rather than thrown, and each accepted entry carries
 * the line of its TY. Once one stray line is reported, further stray lines outside an entry are
 * not reported until the next TY.
 */
#include "import/ReferenceFormats.h"
#include "import/ReferenceReaderSupport.h"

#include <QHash>
#include <QRegularExpression>

namespace strativa {

namespace {

// Letter case of the tag is ignored ("jour" gives Article); an unlisted or empty tag gives Other.
ReferenceEntryType typeOfRis(const QString& ty)
{
    static const QHash<QString, ReferenceEntryType> types = {
        {QStringLiteral("JOUR"), ReferenceEntryType::Article},
        {QStringLiteral("JFULL"), ReferenceEntryType::Article},
        {QStringLiteral("EJOUR"), ReferenceEntryType::Article},
        {QStringLiteral("MGZN"), ReferenceEntryType::Article},
        {QStringLiteral("NEWS"), ReferenceEntryType::Article},
        {QStringLiteral("BOOK"), ReferenceEntryType::Book},
        {QStringLiteral("EBOOK"), ReferenceEntryType::Book},
        {QStringLiteral("EDBOOK"), ReferenceEntryType::Book},
        {QStringLiteral("CHAP"), ReferenceEntryType::Chapter},
        {QStringLiteral("ECHAP"), ReferenceEntryType::Chapter},
        {QStringLiteral("CONF"), ReferenceEntryType::Chapter},
        {QStringLiteral("CPAPER"), ReferenceEntryType::Chapter},
        {QStringLiteral("RPRT"), ReferenceEntryType::Report},
        {QStringLiteral("THES"), ReferenceEntryType::Thesis},
        {QStringLiteral("DATA"), ReferenceEntryType::Dataset},
        {QStringLiteral("ELEC"), ReferenceEntryType::WebPage},
        {QStringLiteral("WEB"), ReferenceEntryType::WebPage},
        {QStringLiteral("BLOG"), ReferenceEntryType::WebPage},
        {QStringLiteral("STAND"), ReferenceEntryType::Standard},
    };
    return types.value(ty.toUpper(), ReferenceEntryType::Other);
}

// "Family, Given[, Suffix]"; a name without a comma is one family name (a corporate author).
ReferenceAuthor risAuthor(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() == 1)
        return {text.simplified(), QString()};
    QString family = parts.at(0).simplified();
    // Parts after the second are joined onto the family name: "Smith, John, Jr." gives family
    // "Smith Jr." and given "John".
    if (parts.size() > 2)
        family += QLatin1Char(' ') + QStringList(parts.mid(2)).join(QLatin1Char(',')).simplified();
    return {family, parts.at(1).simplified()};
}

struct RisEntry {
    int line = 0;
    QList<std::pair<QString, QString>> tags; // in file order
    // Names are tried in the order given, so {"TI", "T1"} prefers a TI anywhere in the entry over
    // an earlier T1; tags with empty values are skipped, and the result is empty when no name has
    // a value.
    QString first(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            for (const auto& [tag, value] : tags)
                if (tag == QLatin1String(name) && !value.isEmpty())
                    return value;
        return {};
    }
};

QString storeRis(const RisEntry& e, ReferenceRecord& r)
{
    r.type = typeOfRis(e.first({"TY"}));
    // Every non-empty AU or A1 line adds one author, in file order.
    for (const auto& [tag, value] : e.tags)
        if ((tag == QLatin1String("AU") || tag == QLatin1String("A1")) && !value.isEmpty())
            r.authors << risAuthor(value);
    r.year = referencereader::yearIn(e.first({"PY", "Y1", "DA"}));
    r.title = e.first({"TI", "T1"});
    r.container = e.first({"T2", "JF", "JO", "BT", "J2", "JA"});
    r.volume = e.first({"VL"});
    r.issue = e.first({"IS"});
    const QString start = e.first({"SP"});
    const QString end = e.first({"EP"});
    // Both ends present are joined by an en dash ("12" and "19" give "12–19"); with one end
    // missing the other stands alone, and with both missing the pages are empty.
    r.pages = end.isEmpty() || start.isEmpty() ? start + end : QString(start + QChar(0x2013) + end);
    r.publisher = e.first({"PB"});
    // SN counts as the report number only for reports and standards; for other types it is not
    // stored.
    if (r.type == ReferenceEntryType::Report || r.type == ReferenceEntryType::Standard)
        r.reportNumber = e.first({"SN"});
    r.doi = e.first({"DO"});
    r.url = e.first({"UR"});
    // The N1 note goes to finishEntry; a non-empty return is this entry's problem.
    return referencereader::finishEntry(r, e.first({"N1"}));
}

} // namespace

ReferenceReadResult readRis(const QByteArray& bytes, const QString& source)
{
    ReferenceReadResult result;
    // decode adds its own error for text that is not UTF-8; the result then holds no entries.
    const std::optional<QString> text = referencereader::decode(bytes, source, result);
    if (!text)
        return result;
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    // A tag is a capital letter then a capital or digit, one or two spaces and a hyphen,
    // optionally followed by a space and the value; "ER  -" with nothing after it matches with an
    // empty value.
    static const QRegularExpression tagLine(QStringLiteral("^([A-Z][A-Z0-9]) {1,2}-(?: (.*))?$"));
    const QStringList lines = text->split(lineBreak);
    std::optional<RisEntry> entry;
    bool skipping = false; // after a stray line, until the next TY
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i) + 1;
        const QString& line = lines.at(i);
        const QRegularExpressionMatch m = tagLine.match(line);
        if (!m.hasMatch()) {
            if (line.trimmed().isEmpty())
                continue;
            // An open entry always holds at least its TY tag, so a non-tag line inside an entry
            // continues the latest tag's value, joined with a space.
            if (entry && !entry->tags.isEmpty()) {
                // A wrapped value goes on.
                entry->tags.last().second += QLatin1Char(' ') + line.trimmed();
            } else if (!skipping) {
                // Only the first of a run of stray lines outside an entry is reported, shortened
                // to 40 characters.
                result.addError(source, lineNo,
                                QStringLiteral("\"%1\" is not a RIS line").arg(line.trimmed().left(40)));
                skipping = true;
            }
            continue;
        }
        const QString tag = m.captured(1);
        const QString value = m.captured(2).trimmed();
        if (tag == QLatin1String("TY")) {
            // A TY before the previous entry's ER reports that entry as unterminated and drops it
            // before the new entry starts.
            if (entry)
                result.addError(source, entry->line, QStringLiteral("the entry has no \"ER\" line"));
            entry = RisEntry{lineNo, {{tag, value}}};
            skipping = false;
            continue;
        }
        if (!entry) {
            // Tags before any TY are reported once and then ignored until a TY starts an entry.
            if (!skipping)
                result.addError(source, lineNo,
                                QStringLiteral("\"%1\" comes before the entry's \"TY\" line").arg(tag));
            skipping = true;
            continue;
        }
        // ER closes the entry whatever its outcome, so the tags that follow need a new TY.
        if (tag == QLatin1String("ER")) {
            ReferenceRecord record;
            if (const QString problem = storeRis(*entry, record); !problem.isEmpty())
                result.addError(source, entry->line, problem);
            else
                result.entries << ReferenceEntry{record, entry->line};
            entry.reset();
            continue;
        }
        // Repeated tags are all kept in order; storeRis decides which of them count.
        entry->tags.append({tag, value});
    }
    // An entry still open at the end of the file is reported against its TY line and not stored.
    if (entry)
        result.addError(source, entry->line, QStringLiteral("the entry has no \"ER\" line"));
    if (result.entries.isEmpty() && result.errors.isEmpty())
        result.addError(source, 1, QStringLiteral("the file holds no RIS entries"));
    return result;
}

} // namespace strativa
