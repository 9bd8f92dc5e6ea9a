#pragma once

#include <QString>
#include <QStringList>

namespace strativa {

// A list of words as a choice for a message: "a", "a or b", "a, b or c".
QString wordChoice(const QStringList& words);

} // namespace strativa
