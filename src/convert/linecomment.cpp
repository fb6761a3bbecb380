#include "convert/linecomment.h"

#include <cstring>

namespace norvast {
namespace {

bool endsWithContinuation(QByteArrayView line) {
    return line.endsWith(QByteArrayView(" _"));
}

// Index of the first apostrophe outside a string literal, or -1.
qsizetype commentStart(QByteArrayView line) {
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* p = begin;
    while (p < end) {
        const char c = *p;
        if (c == '\'')
            return p - begin;
        if (c == '"') {
            // Skip to the closing quote; an unterminated literal runs to the end of the line.
            const void* close = std::memchr(p + 1, '"', size_t(end - (p + 1)));
            if (close == nullptr)
                return -1;
            p = static_cast<const char*>(close);
        }
        ++p;
    }
    return -1;
}

}  // namespace

QByteArrayView DeleteLineComment(QByteArrayView line, bool& CommentContinues) {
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

}  // namespace norvast
