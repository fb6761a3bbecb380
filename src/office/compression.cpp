#include "office/compression.h"

#include "office/littleendian.h"
#include "office/officemessages.h"
#include "platform/exception.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace norvast::office {

namespace {

constexpr char kSignatureByte = 0x01;
constexpr qsizetype kChunkDataSize = 4096;
constexpr std::uint16_t kCompressedChunk = 0xB000;  // flag bit 15, signature 0b011 in 12-14
constexpr std::uint16_t kRawChunkHeader = 0x3FFF;   // signature 0b011, size 4,095 + 3
constexpr qsizetype kMinimumMatch = 3;
// Six bytes can stand for a whole chunk; a stream of a few megabytes could ask for gigabytes.
// No VBA module comes near this.
constexpr qsizetype kMaximumDecompressed = qsizetype(256) << 20;

[[noreturn]] void fail(const char* detail) {
    throw Exception(messages::damagedCompressedData(QString::fromLatin1(detail)));
}

// How many of a copy token's 16 bits hold its offset, by how much of the chunk lies before it:
// enough to reach the chunk's start, at least 4.
int offsetBits(qsizetype decompressedInChunk) {
    int bits = 4;
    while ((qsizetype(1) << bits) < decompressedInChunk)
        ++bits;
    return bits;
}

qsizetype maximumMatch(int bits) {
    return (0xFFFF >> bits) + kMinimumMatch;
}

// Finds earlier occurrences of the next three bytes within the chunk through hash chains; the
// nearest are tried first and the search gives up after kChainDepth candidates.
class MatchFinder {
public:
    explicit MatchFinder(const char* chunk) : chunk_(chunk) { heads_.fill(-1); }

    void insert(qsizetype at, qsizetype chunkSize) {
        if (at + kMinimumMatch > chunkSize)
            return;
        const std::size_t hash = hashAt(at);
        previous_[std::size_t(at)] = heads_[hash];
        heads_[hash] = std::int16_t(at);
    }

    // The longest match for the data at `at`, as {length, distance}; length 0 when none.
    std::pair<qsizetype, qsizetype> longest(qsizetype at, qsizetype limit) const {
        qsizetype bestLength = 0;
        qsizetype bestDistance = 0;
        if (limit < kMinimumMatch)
            return {0, 0};
        int depth = 0;
        for (qsizetype candidate = heads_[hashAt(at)]; candidate >= 0 && depth < kChainDepth;
             candidate = previous_[std::size_t(candidate)], ++depth) {
            qsizetype length = 0;
            while (length < limit && chunk_[candidate + length] == chunk_[at + length])
                ++length;
            if (length > bestLength) {
                bestLength = length;
                bestDistance = at - candidate;
                if (length == limit)
                    break;
            }
        }
        return bestLength >= kMinimumMatch ? std::pair{bestLength, bestDistance}
                                           : std::pair<qsizetype, qsizetype>{0, 0};
    }

private:
    static constexpr int kChainDepth = 256;

    std::size_t hashAt(qsizetype at) const {
        const auto b = [&](qsizetype i) { return std::uint32_t(std::uint8_t(chunk_[at + i])); };
        return ((b(0) << 8 ^ b(1) << 4 ^ b(2)) * 2654435761u >> 20) & 0xFFF;
    }

    const char* chunk_;
    std::array<std::int16_t, 4096> heads_;
    std::array<std::int16_t, kChunkDataSize> previous_{};
};

// The token sequences of one chunk (without its header).
QByteArray compressChunk(const char* chunk, qsizetype size) {
    QByteArray tokens;
    tokens.reserve(size + size / 8 + 1);
    MatchFinder matches(chunk);
    qsizetype at = 0;
    while (at < size) {
        const qsizetype flagIndex = tokens.size();
        tokens.append('\0');
        std::uint8_t flags = 0;
        for (int bit = 0; bit < 8 && at < size; ++bit) {
            const int bits = offsetBits(at);
            const auto [length, distance] =
                at == 0 ? std::pair<qsizetype, qsizetype>{0, 0}
                        : matches.longest(at, std::min(maximumMatch(bits), size - at));
            if (length == 0) {
                tokens.append(chunk[at]);
                matches.insert(at, size);
                ++at;
                continue;
            }
            flags |= std::uint8_t(1 << bit);
            appendU16(tokens,
                      std::uint16_t((distance - 1) << (16 - bits) | (length - kMinimumMatch)));
            for (qsizetype i = 0; i < length; ++i)
                matches.insert(at + i, size);
            at += length;
        }
        tokens[flagIndex] = char(flags);
    }
    return tokens;
}

// Decodes one chunk's token sequences into the 4,096 bytes after `out`'s end, then trims `out`
// to what they held.
void decompressTokens(QByteArrayView chunk, QByteArray& out) {
    const qsizetype chunkStart = out.size();
    out.resize(chunkStart + kChunkDataSize);
    char* const data = out.data() + chunkStart;
    qsizetype written = 0;
    qsizetype at = 0;
    while (at < chunk.size()) {
        const std::uint8_t flags = std::uint8_t(chunk[at++]);
        for (int bit = 0; bit < 8 && at < chunk.size(); ++bit) {
            if ((flags >> bit & 1) == 0) {
                if (written == kChunkDataSize)
                    fail("a chunk holds more than 4096 bytes");
                data[written++] = chunk[at++];
                continue;
            }
            if (chunk.size() - at < 2)
                fail("a copy token is cut off");
            const std::uint16_t token = readU16(chunk, at);
            at += 2;
            if (written == 0)
                fail("a chunk starts with a copy token");
            const int bits = offsetBits(written);
            const qsizetype length = (token & (0xFFFF >> bits)) + kMinimumMatch;
            const qsizetype distance = (token >> (16 - bits)) + 1;
            if (distance > written)
                fail("a copy token reaches before its chunk");
            if (written + length > kChunkDataSize)
                fail("a chunk holds more than 4096 bytes");
            // Byte by byte: a copy may overlap what it writes.
            for (qsizetype i = 0; i < length; ++i)
                data[written + i] = data[written - distance + i];
            written += length;
        }
    }
    out.truncate(chunkStart + written);
}

}  // namespace

QByteArray compressContainer(QByteArrayView data) {
    QByteArray container(1, kSignatureByte);
    container.reserve(data.size() / 2 + 16);
    for (qsizetype start = 0; start < data.size(); start += kChunkDataSize) {
        const qsizetype size = std::min(kChunkDataSize, data.size() - start);
        const QByteArray tokens = compressChunk(data.data() + start, size);
        if (tokens.size() <= kChunkDataSize) {
            appendU16(container, std::uint16_t(kCompressedChunk | (tokens.size() + 2 - 3)));
            container.append(tokens);
        } else {
            appendU16(container, kRawChunkHeader);
            container.append(data.data() + start, size);
            container.append(QByteArray(kChunkDataSize - size, '\0'));
        }
    }
    return container;
}

QByteArray decompressContainer(QByteArrayView container) {
    if (container.isEmpty() || container[0] != kSignatureByte)
        fail("no signature byte");
    QByteArray out;
    qsizetype at = 1;
    while (at < container.size()) {
        if (container.size() - at < 2)
            fail("a chunk header is cut off");
        if (out.size() > kMaximumDecompressed - kChunkDataSize)
            fail("it holds more than 256 MB");
        const std::uint16_t header = readU16(container, at);
        if ((header >> 12 & 0x7) != 0x3)
            fail("a chunk header has the wrong signature");
        const qsizetype chunkSize = (header & 0x0FFF) + 3;
        // The last chunk may be cut short; its data ends with the stream.
        const qsizetype end = std::min(at + chunkSize, container.size());
        const QByteArrayView chunk = container.sliced(at + 2, end - at - 2);
        if (header & 0x8000)
            decompressTokens(chunk, out);
        else
            out.append(chunk.first(std::min(chunk.size(), kChunkDataSize)));
        at = end;
    }
    return out;
}

}  // namespace norvast::office
