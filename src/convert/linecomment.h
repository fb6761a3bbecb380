#pragma once

#include "platform/utf16bytes.h"

#include <QByteArrayView>

namespace norvast {

// Turns one line of Visual Basic 6 source, as 8-bit bytes without its line break, into its
// comment-free form. The result is always a prefix of `line` (a view into it): the whole line,
// the bytes before the comment's apostrophe, or nothing.
//
// A comment starts at the first apostrophe that stands outside a string literal; double quotes
// open and close literals (a doubled "" inside one closes and reopens it, which is right). A
// comment whose line ends with the two bytes " _" continues onto the next line.
// `CommentContinues` says on entry whether this line belongs to such a continued comment, and
// on return whether the next one does. Keywords such as Rem are not recognised.
//
// The rule reads only bytes that are ASCII in every encoding it meets (0x22, 0x27, 0x20,
// 0x5F), none of which is ever the trail byte of a multi-byte character in the supported code
// pages or UTF-8, so it works on a file's own bytes as well as on converted text.
QByteArrayView DeleteLineComment(QByteArrayView line, bool& CommentContinues);

// A line of UTF-16 text held in a file's bytes, in the file's byte order, without its break.
class Utf16Line {
public:
    Utf16Line(const char* data, qsizetype units, bool bigEndian)
        : data_(reinterpret_cast<const unsigned char*>(data)),
          size_(units),
          bigEndian_(bigEndian) {}

    qsizetype size() const { return size_; }
    char16_t operator[](qsizetype index) const {
        return readUtf16Unit(data_ + 2 * index, bigEndian_);
    }
    Utf16Line first(qsizetype units) const { return Utf16Line(data_, units, bigEndian_); }

private:
    Utf16Line(const unsigned char* data, qsizetype units, bool bigEndian)
        : data_(data), size_(units), bigEndian_(bigEndian) {}

    const unsigned char* data_;
    qsizetype size_;
    bool bigEndian_;
};

// The same rule over the 16-bit units of UTF-16 text: the units that count are those of the
// same four characters, so a line gives the same cut as its 8-bit form would.
Utf16Line DeleteLineComment(Utf16Line line, bool& CommentContinues);

}  // namespace norvast
