#include "ReferenceSamples.h"

#include "TestEnvironment.h"

namespace strativa::test {

QString referenceFile(const QString& name)
{
    return TestEnvironment::sourceDir() + QStringLiteral("/tests/import/references/") + name;
}

ReferenceRecord sampleArticle(const QString& family, int year, const QString& title, const QString& container)
{
    ReferenceRecord r;
    r.type = ReferenceEntryType::Article;
    // The one author's given name is always "A.", which referenceLine prints as "family, A.".
    r.authors = {{family, QStringLiteral("A.")}};
    r.year = year;
    r.title = title;
    r.container = container;
    return r;
}

QString referenceLine(const ReferenceRecord& r, int line)
{
    QStringList authors;
    for (const ReferenceAuthor& a : r.authors)
        authors << (a.given.isEmpty() ? QString(QLatin1Char('{') + a.family + QLatin1Char('}'))
                                      : QString(a.family + QStringLiteral(", ") + a.given));
    // moreAuthors adds a final "others" entry, so two named authors and more give three entries
    // joined by "; ".
    if (r.moreAuthors)
        authors << QStringLiteral("others");
    return QStringList{QString::number(line) + QLatin1Char(' ') + referenceEntryTypeName(r.type),
                       authors.join(QStringLiteral("; ")),
                       r.year ? QString::number(*r.year) : QString(),
                       r.title,
                       r.container,
                       r.volume,
                       r.issue,
                       r.pages,
                       r.publisher,
                       r.reportNumber,
                       r.doi,
                       r.url,
                       r.citation}
        .join(QStringLiteral(" | "));
}

} // namespace strativa::test
