#include "import/ReferenceFormats.h"

#include "data/Utf8Check.h"
#include "import/ReferenceReaderSupport.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace strativa {

std::optional<ReferenceFormat> referenceFormatOfFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("bib"))
        return ReferenceFormat::BibTeX;
    if (suffix == QLatin1String("ris"))
        return ReferenceFormat::Ris;
    if (suffix == QLatin1String("json"))
        return ReferenceFormat::CslJson;
    return std::nullopt;
}

QString ReferenceReadResult::errorReport() const
{
    QString report = errors.join(QLatin1Char('\n'));
    if (unlistedErrors > 0)
        report += QStringLiteral("\n%1 more errors are not listed.").arg(QLocale().toString(unlistedErrors));
    return report;
}

void ReferenceReadResult::addError(const QString& source, int line, const QString& problem)
{
    if (errors.size() < kMaxErrors)
        errors << QStringLiteral("%1, line %2: %3").arg(source, QLocale().toString(line), problem);
    else
        ++unlistedErrors;
}

ReferenceReadResult readReferences(const QByteArray& bytes, const QString& source, ReferenceFormat format)
{
    switch (format) {
    case ReferenceFormat::BibTeX:
        return readBibTeX(bytes, source);
    case ReferenceFormat::Ris:
        return readRis(bytes, source);
    case ReferenceFormat::CslJson:
        break;
    }
    return readCslJson(bytes, source);
}

namespace referencereader {

std::optional<QString> decode(const QByteArray& bytes, const QString& source, ReferenceReadResult& result)
{
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const qsizetype bad =
        invalidUtf8At(reinterpret_cast<const unsigned char*>(text.constData()), text.size());
    if (bad >= 0) {
        const int line = int(std::count(text.constBegin(), text.constBegin() + bad, '\n')) + 1;
        result.addError(source, line, QStringLiteral("the file is not UTF-8 text"));
        return std::nullopt;
    }
    return QString::fromUtf8(text);
}

LineIndex::LineIndex(const QString& text)
{
    starts_ << 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n'))
            starts_ << i + 1;
        else if (text.at(i) == QLatin1Char('\r') &&
                 (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n')))
            starts_ << i + 1;
    }
}

int LineIndex::lineOf(qsizetype position) const
{
    return int(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin());
}

QString finishEntry(ReferenceRecord& record, const QString& note)
{
    if (!record.doi.isEmpty()) {
        const QString bare = normalizeDoi(record.doi);
        if (!isValidDoi(bare))
            return QStringLiteral("\"%1\" is not a DOI (10.NNNN/...)").arg(record.doi);
        record.doi = bare;
    }
    const QString trimmedNote = note.trimmed();
    if (!trimmedNote.isEmpty() && record.authors.isEmpty() && !record.moreAuthors &&
        (record.title.isEmpty() || record.title == trimmedNote)) {
        record.citation = trimmedNote;
        record.title.clear();
    }
    return {};
}

std::optional<int> yearIn(const QString& text)
{
    static const QRegularExpression year(QStringLiteral("(?<!\\d)(\\d{4})(?!\\d)"));
    const QRegularExpressionMatch match = year.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

} // namespace referencereader

} // namespace strativa
