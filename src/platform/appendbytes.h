#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace norvast {

// Appends the pieces with one growth of `out`. Outputs that grow by a few pieces per line (a
// report's line per comment, a converted file's kept text and line end) spent much of their
// time in QByteArray's appends, each of which checks, grows and copies on its own.
inline void appendPieces(QByteArray& out, std::initializer_list<QByteArrayView> pieces) {
    qsizetype added = 0;
    for (const QByteArrayView piece : pieces)
        added += piece.size();
    const qsizetype start = out.size();
    if (out.capacity() - start < added)
        out.reserve(std::max(start + added, 2 * out.capacity()));
    out.resize(start + added);
    char* to = out.data() + start;
    for (const QByteArrayView piece : pieces) {
        if (!piece.isEmpty())
            std::memcpy(to, piece.data(), size_t(piece.size()));
        to += piece.size();
    }
}

}  // namespace norvast
