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
    r.authors = {{family, QStringLiteral("A.")}};
    r.year = year;
    r.title = title;
    r.container = container;
    return r;
}

} // namespace strativa::test
