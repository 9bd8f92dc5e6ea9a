/*
 * Copies text one character at a time, writing control characters as escapes, and stops once limit
 * characters have been copied.
 */
#include "MessageText.h"

namespace strativa {

QString quotedForMessage(const QString& text, int limit)
{
    QString shown;
    shown.reserve(std::min<qsizetype>(text.size(), limit) + 8);
    int characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The ellipsis is added only when more text follows: with limit 3, "abcd" gives "abc…",
        // while "abc" stays whole.
        if (characters >= limit) {
            shown += QChar(0x2026);
            break;
        }
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\n':
            shown += QStringLiteral("\\n");
            break;
        case '\r':
            shown += QStringLiteral("\\r");
            break;
        case '\t':
            shown += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                shown += c;
            // A pair of surrogates is one character.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                shown += text.at(++i);
        }
        ++characters;
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace strativa
