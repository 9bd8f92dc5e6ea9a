#include "NumberText.h"

#include "CalcDetail.h"
#include "Error.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace strativa {

namespace {

// How the locale writes numbers, read once per locale: QLocale's own accessors allocate.
struct NumberSyntax {
    QLocale locale;
    char16_t decimal = u'.';
    char16_t minus = u'-';
    char16_t plus = u'+';
    char16_t exponent = u'e';
    char16_t zero = u'0';

    explicit NumberSyntax(const QLocale& l) : locale(l)
    {
        auto single = [](const QString& text, char16_t fallback) {
            return text.size() == 1 ? text.at(0).unicode() : fallback;
        };
        decimal = single(l.decimalPoint(), u'.');
        minus = single(l.negativeSign(), u'-');
        plus = single(l.positiveSign(), u'+');
        exponent = single(l.exponential(), u'e');
        zero = single(l.zeroDigit(), u'0');
    }
};

const NumberSyntax& syntaxOf(const QLocale& locale)
{
    thread_local NumberSyntax syntax{QLocale::c()};
    if (syntax.locale != locale)
        syntax = NumberSyntax(locale);
    return syntax;
}

[[noreturn]] void throwNotANumber(QStringView text)
{
    throw Error(QStringLiteral("'%1' is not a valid floating point value.").arg(text));
}

// Reads the text into ASCII and lets from_chars do the correctly rounded conversion. Blanks
// around the number are allowed; a group separator, a second sign or any other character is not.
bool parseNumber(QStringView text, const NumberSyntax& syntax, double* result)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    QVarLengthArray<char, 64> ascii(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char out;
        if (c >= u'0' && c <= u'9')
            out = char(c);
        else if (c == syntax.decimal)
            out = '.';
        else if (c == u'-' || c == syntax.minus)
            out = '-';
        else if (c == u'+' || c == syntax.plus)
            out = '+';
        else if (c == u'e' || c == u'E' || c == syntax.exponent)
            out = 'e';
        else if (c >= syntax.zero && c <= syntax.zero + 9)
            out = char('0' + (c - syntax.zero));
        else
            return false;
        ascii[i] = out;
    }
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    bool negative = false;
    if (*begin == '-' || *begin == '+') {
        negative = *begin == '-';
        ++begin;
    }
    // from_chars takes a minus of its own but no plus; one sign only.
    if (begin == end || *begin == '-' || *begin == '+')
        return false;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return false;
    *result = negative ? -value : value;
    return true;
}

// The 15 significant digits of value as to_chars writes them: sign, digits (trailing zeros
// dropped) and the decimal exponent of the first digit.
struct Digits {
    bool negative = false;
    char digits[16] = {};
    int count = 0;
    int exponent = 0;
};

// The largest number the general form writes: the largest double cut to 15 digits.
constexpr double kLargestGeneral = 1.79769313486231e308;

Digits digitsOf(double value)
{
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    Digits d;
    // The largest numbers round up past the largest double at 15 digits: those are cut instead,
    // so what is written can be read back.
    double check = 0;
    if (std::abs(value) > 1 && std::from_chars(buffer, result.ptr, check, std::chars_format::scientific).ec ==
                                   std::errc::result_out_of_range) {
        const double largest = std::copysign(kLargestGeneral, value);
        return digitsOf(largest);
    }
    const char* p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            d.digits[d.count++] = *p;
    }
    std::from_chars(p + 1 + (p[1] == '+'), result.ptr, d.exponent);
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// A number printed in the C locale, with the locale's decimal separator and minus sign.
QString localized(const char* begin, const char* end, const NumberSyntax& syntax)
{
    QString text;
    text.reserve(end - begin);
    for (const char* p = begin; p < end; ++p) {
        if (*p == '.')
            text += QChar(syntax.decimal);
        else if (*p == '-')
            text += QChar(syntax.minus);
        else
            text += QLatin1Char(*p);
    }
    return text;
}

// Right-aligned in width characters with leading blanks.
QString padded(QString text, int width)
{
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char(' ')));
    return text;
}

} // namespace

namespace detail {

double roundToGeneral(double value)
{
    if (value == 0)
        return 0; // also -0, which the general form writes as "0"
    if (std::isfinite(value)) {
        char buffer[40];
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
        double rounded = 0;
        const auto read = std::from_chars(buffer, written.ptr, rounded, std::chars_format::scientific);
        if (read.ec == std::errc())
            return rounded;
        if (read.ec == std::errc::result_out_of_range && std::abs(value) > 1)
            return std::copysign(kLargestGeneral, value);
    }
    // The same failure, with the same text, as reading the written form back.
    throwNotANumber(formatGeneral(value));
}

} // namespace detail

double readNumber(const QString& text, const QLocale& locale)
{
    double value = 0;
    if (!parseNumber(text, syntaxOf(locale), &value))
        throwNotANumber(text);
    return value;
}

QString formatGeneral(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0)
        return QStringLiteral("0");
    const NumberSyntax& syntax = syntaxOf(locale);
    const Digits d = digitsOf(value);
    QString text;
    text.reserve(32);
    if (d.negative)
        text += QChar(syntax.minus);
    auto digit = [&](int i) { return QChar(i < d.count ? d.digits[i] : '0'); };
    if (d.exponent >= -5 && d.exponent < 15) {
        if (d.exponent >= 0) {
            for (int i = 0; i <= d.exponent; ++i)
                text += digit(i);
            if (d.count > d.exponent + 1) {
                text += QChar(syntax.decimal);
                for (int i = d.exponent + 1; i < d.count; ++i)
                    text += digit(i);
            }
        } else {
            text += QLatin1Char('0');
            text += QChar(syntax.decimal);
            for (int i = d.exponent + 1; i < 0; ++i)
                text += QLatin1Char('0');
            for (int i = 0; i < d.count; ++i)
                text += digit(i);
        }
    } else {
        text += digit(0);
        if (d.count > 1) {
            text += QChar(syntax.decimal);
            for (int i = 1; i < d.count; ++i)
                text += digit(i);
        }
        text += QLatin1Char('E');
        if (d.exponent < 0)
            text += QChar(syntax.minus);
        text += QString::number(std::abs(d.exponent));
    }
    return text;
}

QString formatScientific(double value, int width, int decimals, const QLocale& locale)
{
    if (!std::isfinite(value))
        return padded(nonFinite(value), width);
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
    const char* e = std::find(buffer, written.ptr, 'e');
    const NumberSyntax& syntax = syntaxOf(locale);
    // "e-08" becomes "E-8": capital E, no plus sign, no leading zeros. to_chars writes no
    // terminating zero, so the exponent is read up to the end of what it wrote.
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), written.ptr, exponent);
    QString text = localized(buffer, e, syntax) + QLatin1Char('E');
    if (exponent < 0)
        text += QChar(syntax.minus);
    text += QString::number(std::abs(exponent));
    return padded(text, width);
}

QString formatFixed(double value, int width, int decimals, const QLocale& locale)
{
    if (!std::isfinite(value))
        return padded(nonFinite(value), width);
    std::vector<char> buffer(std::size_t(decimals) + 330);
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, decimals);
    return padded(localized(buffer.data(), written.ptr, syntaxOf(locale)), width);
}

} // namespace strativa
