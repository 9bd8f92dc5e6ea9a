#include "Citation.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace strativa {

namespace {

QString cut(const QString& text, int width)
{
    return text.size() <= width ? text : text.left(std::max(0, width - 1)) + QChar(0x2026);
}

} // namespace

QString shortCitation(const QString& citation)
{
    const QString text = citation.simplified();
    if (text.isEmpty())
        return {};
    static const QRegularExpression yearPattern(QStringLiteral("\\b(?:1[5-9]\\d\\d|20\\d\\d)[a-z]?\\b"));
    const QRegularExpressionMatch year = yearPattern.match(text);
    // The first author's name ends at a separator, another author or the year.
    static const QRegularExpression nameEnd(QStringLiteral("[,;(:]|\\s(?:and|&|et al)\\b"));
    const QRegularExpressionMatch end = nameEnd.match(text);
    qsizetype stop = text.size();
    if (end.hasMatch() && end.capturedStart() > 0)
        stop = end.capturedStart();
    if (year.hasMatch() && year.capturedStart() > 0)
        stop = std::min(stop, year.capturedStart());
    QStringList words = text.left(stop).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Initials after the name ("Domenico P.A.") go.
    static const QRegularExpression initials(QStringLiteral("^(?:\\p{Lu}\\.?-?)+$"));
    while (words.size() > 1 && initials.match(words.last()).hasMatch())
        words.removeLast();
    QString name = words.join(QLatin1Char(' '));
    if (name.isEmpty())
        name = text;
    if (!year.hasMatch())
        return cut(name, 30);
    // More than one author: another name before the year, a title or a bracket, whichever comes
    // first (an "and" in a title names no author).
    qsizetype authorsEnd = year.capturedStart();
    for (QChar stop : {QLatin1Char('('), QLatin1Char(':')}) {
        const qsizetype at = text.indexOf(stop);
        if (at > 0)
            authorsEnd = std::min(authorsEnd, at);
    }
    const QString authors = text.left(authorsEnd);
    static const QRegularExpression more(QStringLiteral("\\s(?:and|&|et al)\\b|&"));
    const bool several = more.match(authors).hasMatch();
    return cut(name, 24) + (several ? QStringLiteral(" et al. ") : QStringLiteral(" ")) + year.captured(0);
}

} // namespace strativa
