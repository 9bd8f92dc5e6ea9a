/*
 * Maps the reference export formats to and from their command-line names and file suffixes, and
 * hands the formatting to each format's writer. Files are saved through QSaveFile, so a failed
 * write leaves any existing file as it was.
 */
#include "export/ReferenceExport.h"

#include "Error.h"
#include "export/PartFile.h"
#include "export/ReferenceWriters.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace strativa {

const QStringList& referenceExportFormatNames()
{
    static const QStringList names{QStringLiteral("bibtex"), QStringLiteral("ris"),
                                   QStringLiteral("csl-json")};
    return names;
}

QString referenceExportFormatName(ReferenceExportFormat format)
{
    // The names list is indexed by the enum value, so its order must match
    // ReferenceExportFormat's.
    return referenceExportFormatNames().at(int(format));
}

std::optional<ReferenceExportFormat> referenceExportFormatOfName(const QString& name)
{
    const QString folded = name.trimmed().toLower();
    if (folded == QLatin1String("csljson"))
        return ReferenceExportFormat::CslJson;
    const qsizetype index = referenceExportFormatNames().indexOf(folded);
    if (index < 0)
        return std::nullopt;
    // An index into the names list is turned straight back into the enum. For example, " RIS"
    // trims and folds to "ris", index 1, which gives Ris.
    return ReferenceExportFormat(index);
}

std::optional<ReferenceExportFormat> referenceExportFormatOfFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (ReferenceExportFormat format :
         {ReferenceExportFormat::BibTeX, ReferenceExportFormat::Ris, ReferenceExportFormat::CslJson})
        if (suffix == referenceExportSuffix(format))
            return format;
    return std::nullopt;
}

QString referenceExportSuffix(ReferenceExportFormat format)
{
    switch (format) {
    case ReferenceExportFormat::BibTeX:
        return QStringLiteral("bib");
    case ReferenceExportFormat::Ris:
        return QStringLiteral("ris");
    case ReferenceExportFormat::CslJson:
        break;
    }
    // CslJson, and any value the switch does not list, gets "json".
    return QStringLiteral("json");
}

QString writeReferences(const QList<ReferenceRecord>& references, ReferenceExportFormat format)
{
    switch (format) {
    case ReferenceExportFormat::BibTeX:
        return writeBibTeX(references);
    case ReferenceExportFormat::Ris:
        return writeRis(references);
    case ReferenceExportFormat::CslJson:
        break;
    }
    return writeCslJson(references);
}

void writeReferenceFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    // errno is reset before each step, so causeOf sees only what that step set. A zero errno makes
    // causeOf fall back to the QSaveFile error string.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Cannot write %1: %2.").arg(path, PartFile::causeOf(errno, file.errorString())));
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int error = errno;
        const QString reason = file.errorString();
        // Cancelling keeps QSaveFile from putting the partial text in place of the existing file.
        file.cancelWriting();
        throw Error(QStringLiteral("Cannot write %1: %2.").arg(path, PartFile::causeOf(error, reason)));
    }
    errno = 0;
    if (!file.commit())
        throw Error(
            QStringLiteral("Cannot write %1: %2.").arg(path, PartFile::causeOf(errno, file.errorString())));
}

} // namespace strativa
