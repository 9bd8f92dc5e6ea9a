#include "CasNumber.h"

namespace strativa {

namespace {

// The digits of the first and second group, left to right, when text has the shape; else empty.
QString digitsOf(const QString& number)
{
    QString digits;
    for (const QChar c : number) {
        if (c.isDigit() && c.unicode() < 0x80)
            digits += c;
    }
    return digits;
}

CasCheck failAt(CasCheck check, int position, const QString& problem)
{
    check.position = position;
    check.what = problem;
    check.problem = QStringLiteral("position %1: %2").arg(position).arg(problem);
    return check;
}

bool asciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

CasCheck checkCasNumber(const QString& text)
{
    CasCheck check;
    check.number = text.trimmed();
    const QString& n = check.number;
    if (n.isEmpty())
        return failAt(check, 1, QStringLiteral("the CAS number is empty"));
    const QString shape = QStringLiteral("a CAS number is written NNNNNNN-NN-N (2 to 7 digits, 2 digits, "
                                         "the check digit)");
    // The first group: 2 to 7 digits up to the first hyphen.
    int i = 0;
    while (i < n.size() && asciiDigit(n[i]))
        ++i;
    if (i < n.size() && n[i] != QLatin1Char('-'))
        return failAt(check, i + 1, QStringLiteral("'%1' is not a digit or hyphen; %2").arg(n[i]).arg(shape));
    if (i < 2)
        return failAt(check, i + 1, QStringLiteral("the first group needs at least 2 digits; %1").arg(shape));
    if (i > 7)
        return failAt(check, 8, QStringLiteral("the first group has more than 7 digits; %1").arg(shape));
    if (i == n.size())
        return failAt(check, i + 1, QStringLiteral("a hyphen is missing; %1").arg(shape));
    // Then exactly two digits, a hyphen and one digit.
    const int first = i;
    for (int k = 1; k <= 4; ++k) {
        const int at = first + k;
        const bool hyphen = k == 3;
        if (at >= n.size())
            return failAt(check, at + 1, QStringLiteral("the number ends early; %1").arg(shape));
        const bool ok = hyphen ? n[at] == QLatin1Char('-') : asciiDigit(n[at]);
        if (!ok)
            return failAt(check, at + 1,
                          QStringLiteral("'%1' where %2 belongs; %3")
                              .arg(n[at])
                              .arg(hyphen ? QStringLiteral("a hyphen") : QStringLiteral("a digit"), shape));
    }
    if (n.size() > first + 5)
        return failAt(check, first + 6,
                      QStringLiteral("the number goes on after the check digit; %1").arg(shape));
    const int expected = casCheckDigit(n);
    const int given = n.back().digitValue();
    if (expected != given)
        return failAt(check, int(n.size()),
                      QStringLiteral("the check digit is %1, but the digits before it give %2")
                          .arg(given)
                          .arg(expected));
    return check;
}

bool isValidCasNumber(const QString& text)
{
    return checkCasNumber(text).valid();
}

int casCheckDigit(const QString& text)
{
    const QString n = text.trimmed();
    const QString digits = digitsOf(n);
    if (digits.size() < 5 || digits.size() > 10 || n.size() != digits.size() + 2)
        return -1;
    // Every digit but the last (the check digit), weighted by its place from the right.
    int sum = 0;
    const int count = int(digits.size()) - 1;
    for (int k = 0; k < count; ++k)
        sum += digits[count - 1 - k].digitValue() * (k + 1);
    return sum % 10;
}

} // namespace strativa
