#pragma once

#include <QtGlobal>

namespace strativa {

// The offset of the first byte of text that is not well-formed UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate, a code point past U+10FFFF), or -1.
inline qsizetype invalidUtf8At(const unsigned char* p, qsizetype n)
{
    static constexpr unsigned int smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned int code = 0;
        if ((c & 0xE0) == 0xC0)
            length = 2, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            length = 3, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            length = 4, code = c & 0x07;
        else
            return i;
        if (i + length > n)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

} // namespace strativa
