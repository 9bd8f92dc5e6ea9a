/*
 * Turns CSL-JSON text, either one item object or an array of items, into reference entries, each
 * tagged with the line its item starts on. readCslJson decodes and parses the whole text, then
 * hands each item to csvItem, which reads the fields through text and issuedYear and maps the type
 * with typeOfCsl. A problem in one item is thrown as ItemError and caught per item, so it is
 * reported at that item's line while the other items are still read. itemOffsets rescans the raw
 * text because the parsed document keeps no positions.
 */
#include "import/ReferenceFormats.h"
#include "import/ReferenceReaderSupport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace strativa {

namespace {

// Carries one item's problem from csvItem and its helpers back to readCslJson, which records it
// and goes on with the next item.
struct ItemError {
    QString problem;
};

ReferenceEntryType typeOfCsl(const QString& type)
{
    // Several CSL types share one entry type: magazine and newspaper articles are Articles,
    // conference papers and encyclopedia or dictionary entries are Chapters, and blog posts are
    // WebPages.
    static const QHash<QString, ReferenceEntryType> types = {
        {QStringLiteral("article-journal"), ReferenceEntryType::Article},
        {QStringLiteral("article"), ReferenceEntryType::Article},
        {QStringLiteral("article-magazine"), ReferenceEntryType::Article},
        {QStringLiteral("article-newspaper"), ReferenceEntryType::Article},
        {QStringLiteral("book"), ReferenceEntryType::Book},
        {QStringLiteral("chapter"), ReferenceEntryType::Chapter},
        {QStringLiteral("paper-conference"), ReferenceEntryType::Chapter},
        {QStringLiteral("entry-encyclopedia"), ReferenceEntryType::Chapter},
        {QStringLiteral("entry-dictionary"), ReferenceEntryType::Chapter},
        {QStringLiteral("report"), ReferenceEntryType::Report},
        {QStringLiteral("thesis"), ReferenceEntryType::Thesis},
        {QStringLiteral("dataset"), ReferenceEntryType::Dataset},
        {QStringLiteral("webpage"), ReferenceEntryType::WebPage},
        {QStringLiteral("post-weblog"), ReferenceEntryType::WebPage},
        {QStringLiteral("post"), ReferenceEntryType::WebPage},
        {QStringLiteral("standard"), ReferenceEntryType::Standard},
    };
    // Any other type becomes Other, including the empty one that text gives for an absent "type"
    // key.
    return types.value(type, ReferenceEntryType::Other);
}

// A text field; numbers are taken as their digits, anything else is an error.
QString text(const QJsonObject& item, const char* name)
{
    const QJsonValue value = item.value(QLatin1String(name));
    // A missing key and JSON null both read as empty, so callers need no separate check for
    // optional fields.
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isString())
        return value.toString().simplified();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    throw ItemError{QStringLiteral("\"%1\" is not text").arg(QLatin1String(name))};
}

std::optional<int> issuedYear(const QJsonObject& item)
{
    const QJsonValue issued = item.value(QLatin1String("issued"));
    if (issued.isUndefined() || issued.isNull())
        return std::nullopt;
    if (!issued.isObject())
        throw ItemError{QStringLiteral("\"issued\" is not a date")};
    const QJsonObject date = issued.toObject();
    const QJsonValue parts = date.value(QLatin1String("date-parts"));
    if (parts.isArray()) {
        // Takes the first part of the first date; an empty list or an empty first date yields an
        // undefined value, which falls through to nullopt below.
        const QJsonValue first = parts.toArray().at(0).toArray().at(0);
        if (first.isDouble())
            return first.toInt();
        if (first.isString() && referencereader::yearIn(first.toString()))
            return first.toString().toInt();
        if (!first.isUndefined())
            throw ItemError{QStringLiteral("\"issued\" has no year in its \"date-parts\"")};
        return std::nullopt;
    }
    // Only the first of these keys that holds a string is read, so when "raw" is a string
    // "literal" is never consulted.
    for (const char* name : {"raw", "literal"})
        if (const QJsonValue v = date.value(QLatin1String(name)); v.isString())
            return referencereader::yearIn(v.toString());
    return std::nullopt;
}

ReferenceRecord csvItem(const QJsonValue& value)
{
    if (!value.isObject())
        throw ItemError{QStringLiteral("the item is not an object")};
    const QJsonObject item = value.toObject();
    ReferenceRecord r;
    r.type = typeOfCsl(text(item, "type"));
    const QJsonValue authors = item.value(QLatin1String("author"));
    if (!authors.isUndefined() && !authors.isArray())
        throw ItemError{QStringLiteral("\"author\" is not a list")};
    const QJsonArray list = authors.toArray();
    for (const QJsonValue& a : list) {
        if (!a.isObject())
            throw ItemError{QStringLiteral("an author is not an object")};
        const QJsonObject author = a.toObject();
        const QString literal = text(author, "literal");
        // A literal name is kept whole as the family part, with an empty given name.
        if (!literal.isEmpty()) {
            r.authors << ReferenceAuthor{literal, QString()};
            continue;
        }
        QString family = text(author, "family");
        // The non-dropping particle goes before the family name and the suffix after it: particle
        // "van der", family "Berg" and suffix "Jr." give "van der Berg Jr.".
        if (const QString particle = text(author, "non-dropping-particle"); !particle.isEmpty())
            family = particle + QLatin1Char(' ') + family;
        if (const QString suffix = text(author, "suffix"); !suffix.isEmpty())
            family += QLatin1Char(' ') + suffix;
        QString given = text(author, "given");
        // The dropping particle follows the given name; simplified() later removes the leading
        // space left when the given name is empty.
        if (const QString particle = text(author, "dropping-particle"); !particle.isEmpty())
            given += QLatin1Char(' ') + particle;
        if (family.isEmpty())
            throw ItemError{QStringLiteral("an author has no family name")};
        r.authors << ReferenceAuthor{family, given.simplified()};
    }
    r.year = issuedYear(item);
    r.title = text(item, "title");
    r.container = text(item, "container-title");
    r.volume = text(item, "volume");
    r.issue = text(item, "issue");
    r.pages = text(item, "page");
    r.publisher = text(item, "publisher");
    r.reportNumber = text(item, "number");
    r.doi = text(item, "DOI");
    r.url = text(item, "URL");
    // finishEntry gets the record and its note and returns a problem text; a non-empty one rejects
    // the whole item.
    if (const QString problem = referencereader::finishEntry(r, text(item, "note")); !problem.isEmpty())
        throw ItemError{problem};
    return r;
}

// Where each item of the top-level array starts, as offsets in text (the JSON is known valid).
QList<qsizetype> itemOffsets(const QString& text)
{
    QList<qsizetype> offsets;
    // depth counts open brackets and braces outside strings; the top-level array's own "[" raises
    // it to 1, so only values directly inside that array are recorded.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (depth == 1)
                offsets << i;
            inString = true;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            if (depth == 1)
                offsets << i;
            ++depth;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            --depth;
        } else if (depth == 1 && !c.isSpace() && c != QLatin1Char(',')) {
            if (offsets.isEmpty() || text.at(i - 1) == QLatin1Char(',') || text.at(i - 1).isSpace())
                offsets << i;
        }
    }
    return offsets;
}

} // namespace

ReferenceReadResult readCslJson(const QByteArray& bytes, const QString& source)
{
    ReferenceReadResult result;
    const std::optional<QString> text = referencereader::decode(bytes, source, result);
    if (!text)
        return result;
    const referencereader::LineIndex lines(*text);
    // The parser reads UTF-8 bytes, so its error offset counts bytes of utf8, not characters of
    // text.
    const QByteArray utf8 = text->toUtf8();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (doc.isNull()) {
        const int line =
            int(std::count(utf8.constBegin(),
                           utf8.constBegin() + std::min<qsizetype>(error.offset, utf8.size()), '\n')) +
            1;
        result.addError(source, line, QStringLiteral("the file is not JSON: %1").arg(error.errorString()));
        return result;
    }
    QJsonArray items;
    QList<int> itemLines;
    if (doc.isObject()) {
        items << doc.object();
        itemLines << lines.lineOf(text->indexOf(QLatin1Char('{')));
    } else {
        items = doc.array();
        // One offset per array element, mapped to lines so that itemLines lines up with items
        // index by index.
        const QList<qsizetype> offsets = itemOffsets(*text);
        for (qsizetype offset : offsets)
            itemLines << lines.lineOf(offset);
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int line = i < itemLines.size() ? itemLines.at(i) : 1;
        try {
            result.entries << ReferenceEntry{csvItem(items.at(i)), line};
        } catch (const ItemError& e) {
            result.addError(source, line, e.problem);
        }
    }
    // Reached by an empty array such as "[]".
    if (result.entries.isEmpty() && result.errors.isEmpty())
        result.addError(source, 1, QStringLiteral("the file holds no CSL-JSON items"));
    return result;
}

} // namespace strativa
