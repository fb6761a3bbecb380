#pragma once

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
QByteArrayView DeleteLineComment(QByteArrayView line, bool& CommentContinues);

}  // namespace norvast
