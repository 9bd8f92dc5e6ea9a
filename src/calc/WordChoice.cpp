/*
 * Joins a list of words into one choice phrase for a message.
 */
#include "WordChoice.h"

namespace strativa {

QString wordChoice(const QStringList& words)
{
    // An empty list gives an empty text, and a single word comes back alone.
    if (words.size() < 2)
        return words.join(QString());
    // For {"a","b","c"}, the words before the last join as "a, b", then " or c" is appended.
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + words.last();
}

} // namespace strativa
