#include "platform/codepagetable.h"

#include "platform/codepage.h"

namespace norvast {

namespace {

// The decoding of `bytes`, pieces of one to two bytes each followed by LF, cut back into the
// pieces' decodings: a line feed is a character of its own in every code page a table is built
// for. Empty when the pieces do not come out one for one.
std::vector<QStringView> decodedPieces(const QString& decoded, qsizetype expected) {
    std::vector<QStringView> pieces;
    pieces.reserve(size_t(expected));
    qsizetype start = 0;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (decoded[i] != u'\n')
            continue;
        pieces.push_back(QStringView(decoded).sliced(start, i - start));
        start = i + 1;
    }
    if (qsizetype(pieces.size()) != expected || start != decoded.size())
        pieces.clear();
    return pieces;
}

// The one UTF-16 unit a piece holds when it is one character of the code page; 0 otherwise.
char16_t characterOf(QStringView piece) {
    if (piece.size() != 1 || piece[0].isSurrogate())
        return 0;
    return piece[0].unicode();
}

}  // namespace

CodePageTable::CodePageTable(const CodePage& codePage)
    : codePage_(codePage), pairs_(size_t(0x80 * kTrails), char16_t(0)) {
    QByteArray singles;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\n')
            continue;
        singles += char(byte);
        singles += '\n';
    }
    const QString decodedSingles = codePage_.decode(singles);
    const std::vector<QStringView> singlePieces = decodedPieces(decodedSingles, 255);
    if (singlePieces.empty()) {
        // An empty table: everything goes to CodePage::decode.
        for (std::atomic<bool>& made : rowMade_)
            made.store(true);
        return;
    }
    size_t piece = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\n') {
            single_[size_t(byte)] = u'\n';
            continue;
        }
        const QStringView decoded = singlePieces[piece++];
        if (byte == 0) {
            nulIsSingle_ = decoded.size() == 1 && decoded[0] == u'\0';
            continue;
        }
        single_[size_t(byte)] = characterOf(decoded);
    }
}

// One conversion per lead byte: a lead whose row holds a character that does not come back as
// its bytes is decoded the slow, exact way, but only for its own row.
void CodePageTable::makeRow(unsigned char lead) const {
    const std::lock_guard lock(making_);
    std::atomic<bool>& made = rowMade_[size_t(lead - 0x80)];
    if (made.load(std::memory_order_relaxed))
        return;
    QByteArray row;
    for (int trail = kFirstTrail; trail < 0x100; ++trail) {
        row += char(lead);
        row += char(trail);
        row += '\n';
    }
    const QString decodedRow = codePage_.decode(row);
    const std::vector<QStringView> pairPieces = decodedPieces(decodedRow, kTrails);
    for (size_t trail = 0; trail < pairPieces.size(); ++trail)
        pairs_[size_t(lead - 0x80) * kTrails + trail] = characterOf(pairPieces[trail]);
    made.store(true, std::memory_order_release);
}

bool CodePageTable::decode(QByteArrayView bytes, QString& out) const {
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    QChar* const begin = out.data() + start;
    QChar* unit = begin;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char byte = data[i];
        char16_t character = single_[byte];
        if (character == 0 && byte >= 0x80 && i + 1 < size && data[i + 1] >= kFirstTrail) {
            if (!rowMade_[size_t(byte - 0x80)].load(std::memory_order_acquire))
                makeRow(byte);
            character = pairs_[size_t(byte - 0x80) * kTrails + (data[i + 1] - kFirstTrail)];
            if (character != 0)
                ++i;
        }
        if (character == 0 && !(byte == 0 && nulIsSingle_)) {
            out.truncate(start);
            return false;
        }
        *unit++ = QChar(character);
    }
    out.truncate(start + (unit - begin));
    return true;
}

}  // namespace norvast
