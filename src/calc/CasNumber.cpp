/*
 * Validates a CAS number by its pattern, then by its weighted-sum check digit.
 */
#include "CasNumber.h"

#include <QRegularExpression>

namespace strativa {

bool isValidCasNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2,7})-(\\d{2})-(\\d)$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const QString digits = m.captured(1) + m.captured(2);
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += int(digits.size() - i) * digits.at(i).digitValue();
    return sum % 10 == m.captured(3).toInt();
}

} // namespace strativa
