#pragma once

#include <QByteArray>

namespace norvast {

// UTF-16 units as a file stores them: two bytes each, in the file's byte order.

inline char16_t readUtf16Unit(const unsigned char* bytes, bool bigEndian) {
    return bigEndian ? char16_t(bytes[0] << 8 | bytes[1]) : char16_t(bytes[1] << 8 | bytes[0]);
}

inline void appendUtf16Unit(QByteArray& out, char16_t unit, bool bigEndian) {
    const char high = char(unit >> 8);
    const char low = char(unit & 0xFF);
    out.append(bigEndian ? high : low);
    out.append(bigEndian ? low : high);
}

}  // namespace norvast
