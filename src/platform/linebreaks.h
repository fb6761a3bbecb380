#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <array>

namespace norvast {

// Where lines end, for every part of the program that splits text into lines: at CR LF, a lone
// CR, a lone LF, and the Unicode line and paragraph separators.

inline constexpr char16_t kLineSeparator = u'\u2028';
inline constexpr char16_t kParagraphSeparator = u'\u2029';

constexpr bool isLineBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\n' || unit == kLineSeparator || unit == kParagraphSeparator;
}

// The line end the program writes after every line: in a line list's text and in a saved file.
inline constexpr QStringView kLineEnd = u"\r\n";

// A line break in a text: where it starts and how many units it takes; length 0 where the text
// ends without one.
struct LineBreak {
    qsizetype at = 0;
    qsizetype length = 0;

    bool isCrLf() const { return length == 2; }  // the only break of two units
};

// The first line break in the units [from, size) of a text, each read as unitAt(index).
template <typename UnitAt>
LineBreak nextLineBreak(qsizetype from, qsizetype size, UnitAt&& unitAt) {
    for (qsizetype i = from; i < size; ++i) {
        const char16_t unit = unitAt(i);
        if (!isLineBreak(unit))
            continue;
        const bool crLf = unit == u'\r' && i + 1 < size && unitAt(i + 1) == u'\n';
        return {i, crLf ? 2 : 1};
    }
    return {size, 0};
}

inline LineBreak nextLineBreak(QStringView text, qsizetype from) {
    return nextLineBreak(from, text.size(), [text](qsizetype i) { return text[i].unicode(); });
}

namespace linebreaks_detail {
constexpr std::array<char, 3> utf8Of(char16_t unit) {  // a character from U+0800 to U+FFFF
    return {char(0xE0 | unit >> 12), char(0x80 | (unit >> 6 & 0x3F)), char(0x80 | (unit & 0x3F))};
}
}  // namespace linebreaks_detail

// The separators as UTF-8 stores them (E2 80 A8 and E2 80 A9), for finding them in bytes.
inline constexpr std::array<char, 3> kUtf8LineSeparator = linebreaks_detail::utf8Of(kLineSeparator);
inline constexpr std::array<char, 3> kUtf8ParagraphSeparator =
    linebreaks_detail::utf8Of(kParagraphSeparator);

// The two share their first two bytes: a search for their lead byte finds both, and the third
// tells them apart.
static_assert(kUtf8LineSeparator[0] == kUtf8ParagraphSeparator[0] &&
              kUtf8LineSeparator[1] == kUtf8ParagraphSeparator[1]);

// Whether UTF-8 `bytes` begin with one of the separators.
constexpr bool startsWithUtf8Separator(QByteArrayView bytes) {
    return bytes.size() >= 3 && bytes[0] == kUtf8LineSeparator[0] &&
           bytes[1] == kUtf8LineSeparator[1] &&
           (bytes[2] == kUtf8LineSeparator[2] || bytes[2] == kUtf8ParagraphSeparator[2]);
}

}  // namespace norvast
