#include "import/ReferenceImport.h"

#include "Error.h"
#include "data/Database.h"
#include "data/ReferenceStore.h"
#include "data/WriteTransaction.h"
#include "import/ImportKeys.h"
#include "import/ReferenceFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace strativa {

QString ReferenceImportSummary::describe() const
{
    const QLocale locale;
    const int skipped = int(duplicates.size());
    QString text = QStringLiteral("%1 %2 added, %3 %4 not added.")
                       .arg(locale.toString(added),
                            added == 1 ? QStringLiteral("reference") : QStringLiteral("references"),
                            locale.toString(skipped),
                            skipped == 1 ? QStringLiteral("duplicate") : QStringLiteral("duplicates"));
    for (const QString& line : duplicates)
        text += QLatin1Char('\n') + line;
    return text;
}

ReferenceImportSummary importReferenceFile(Database& db, const QString& path, const QString& type)
{
    const QString name = QFileInfo(path).fileName();
    const std::optional<ReferenceFormat> format = referenceFormatOfFile(path);
    if (!format)
        throw Error(
            QStringLiteral("%1 is not a reference file: its name must end in .bib (BibTeX), .ris (RIS) "
                           "or .json (CSL-JSON).")
                .arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));

    const ReferenceReadResult read = readReferences(bytes, name, *format);
    if (!read.ok())
        throw Error(read.errorReport() + QStringLiteral("\nNothing was imported."));

    QList<ReferenceRecord> records;
    QStringList works;
    records.reserve(read.entries.size());
    const QChar separator(1);
    for (const ReferenceEntry& entry : read.entries) {
        records.append(entry.record);
        // What makes two entries the same work, so that imports running at once on a server
        // wait for each other rather than both adding it.
        const ReferenceRecord& r = entry.record;
        if (!r.doi.isEmpty())
            works << QStringLiteral("D") + separator + doiKey(r.doi);
        const QString key = authorYearTitleKey(r);
        works << (key.isEmpty() ? QStringLiteral("T") + separator + citationKey(r.citation)
                                : QStringLiteral("W") + separator + key);
    }
    WriteTransaction transaction(db.connection());
    lockCatalogueEntries(db, works);
    const ReferenceAddResult added = addReferences(db, records, type);
    transaction.commit();

    const QLocale locale;
    ReferenceImportSummary summary;
    summary.added = added.added();
    for (const ReferenceDuplicate& duplicate : added.duplicates) {
        const QString where =
            QStringLiteral("%1, line %2: ").arg(name, locale.toString(read.entries.at(duplicate.index).line));
        if (duplicate.storedId >= 0)
            summary.duplicates << where + QStringLiteral("already stored as \"%1\"; not added.")
                                              .arg(duplicate.storedCitation);
        else
            summary.duplicates << where +
                                      QStringLiteral("the same reference as line %1; not added.")
                                          .arg(locale.toString(read.entries.at(duplicate.earlierIndex).line));
    }
    return summary;
}

} // namespace strativa
