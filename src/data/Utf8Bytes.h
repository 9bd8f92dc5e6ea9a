#pragma once

#include <QByteArray>
#include <QString>

namespace strativa {

// text as UTF-8 into out, reusing out's buffer: names, units and comments are mostly ASCII, which
// takes a copy and no conversion.
inline void utf8Into(const QString& text, QByteArray& out)
{
    const qsizetype n = text.size();
    const auto* in = text.utf16();
    out.resize(n);
    char* bytes = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] >= 0x80) {
            out = text.toUtf8();
            return;
        }
        bytes[i] = char(in[i]);
    }
}

} // namespace strativa
