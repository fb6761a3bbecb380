#include "convert/linecomment.h"

#include <cstring>

namespace norvast {
namespace {

// Where `unit` next stands in `line` at or after `from`, or -1.
qsizetype find(QByteArrayView line, qsizetype from, char unit) {
    const void* found = std::memchr(line.data() + from, unit, size_t(line.size() - from));
    return found == nullptr ? -1 : static_cast<const char*>(found) - line.data();
}

qsizetype find(const Utf16Line& line, qsizetype from, char unit) {
    for (qsizetype i = from; i < line.size(); ++i) {
        if (line[i] == char16_t(unit))
            return i;
    }
    return -1;
}

template <typename Line>
bool endsWithContinuation(const Line& line) {
    const qsizetype size = line.size();
    return size >= 2 && line[size - 2] == ' ' && line[size - 1] == '_';
}

// Index of the first apostrophe outside a string literal, or -1.
template <typename Line>
qsizetype commentStart(const Line& line) {
    for (qsizetype p = 0; p < line.size(); ++p) {
        const auto c = line[p];
        if (c == '\'')
            return p;
        if (c == '"') {
            // Skip to the closing quote; an unterminated literal runs to the end of the line.
            p = find(line, p + 1, '"');
            if (p < 0)
                return -1;
        }
    }
    return -1;
}

template <typename Line>
Line deleteComment(const Line& line, bool& CommentContinues) {
    if (CommentContinues) {
        CommentContinues = endsWithContinuation(line);
        return line.first(0);
    }
    const qsizetype start = commentStart(line);
    if (start < 0)
        return line;
    CommentContinues = endsWithContinuation(line);
    return line.first(start);
}

}  // namespace

QByteArrayView DeleteLineComment(QByteArrayView line, bool& CommentContinues) {
    return deleteComment(line, CommentContinues);
}

Utf16Line DeleteLineComment(Utf16Line line, bool& CommentContinues) {
    return deleteComment(line, CommentContinues);
}

}  // namespace norvast
