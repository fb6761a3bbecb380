/*
 * Tests the packing and unpacking of VBA project data: known containers are unpacked and compared
 * byte for byte, generated data makes the round trip, and damaged or oversized input must end in
 * an exception. A container is the signature byte 01 followed by chunks, each with a two-byte
 * header and up to 4,096 bytes of data. sample() draws its data from a seeded engine the caller
 * owns, and failureOf() turns a refusal into its message for the refusal tests to match.
 */
#include "office/compression.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <random>
#include <string>
#include <string_view>

namespace norvast::office {
namespace {

using namespace std::string_view_literals;

// The size is passed on, so a zero byte inside the text does not end the data.
QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

// fromHex() skips characters that are not hex digits, so the spaces in the literals only set
// groups apart.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Containers as the published format description shows them, decompressed.
struct KnownContainer {
    const char* name;
    const char* containerHex;
    QByteArray data;
};

void PrintTo(const KnownContainer& c, std::ostream* os) {
    *os << c.name;
}

class KnownContainers : public testing::TestWithParam<KnownContainer> {};

TEST_P(KnownContainers, Decompress) {
    EXPECT_EQ(decompressContainer(hex(GetParam().containerHex)), GetParam().data);
}

// In CopyTokens the first copy token is 0x7000, met after the nine bytes "#aaabcdef". There the
// upper 4 bits hold the distance less 1 and the lower 12 the length less 3, so it goes back 8
// bytes and copies 3, the "aaa" after the "#". The names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Examples, KnownContainers,
    testing::Values(KnownContainer{"LiteralsOnly",
                                   "0119B000616263646566676800696A6B6C6D6E6F7000717273747576 2E",
                                   bytes("abcdefghijklmnopqrstuv.")},
                    KnownContainer{
                        "CopyTokens",
                        "012FB00023616161626364658266007061676869"
                        "6A01380861 6B6C00306D6E6F70067102700410"
                        "72737475761077 78797A003C",
                        bytes("#aaabcdefaaaaghijaaaaaklaaamnopqaaaaaaaaaaaarstuvwxyzaaa")},
                    KnownContainer{"Empty", "01", QByteArray()}),
    [](const auto& info) { return std::string(info.param.name); });

// The raw chunk has no hex text of its own: a header 0x3FFF and 4,096 bytes as they are.
TEST(KnownContainers, RawChunkDecompresses) {
    // Lowest byte first, this is 0x3FFF: the low 12 bits hold the chunk's size less 3, so 4095 + 3
    // = 4098, the header's 2 bytes and 4,096 of data. The clear top bit marks the chunk as raw.
    QByteArray container = hex("01FF3F");
    container.append(QByteArray(4096, 'r'));
    EXPECT_EQ(decompressContainer(container), QByteArray(4096, 'r'));
}

TEST(Compression, LiteralsOnlyAreWrittenAsTheFormatShows) {
    // The 23 literals need three flag bytes, one for each group of up to eight, so the chunk takes
    // 2 + 3 + 23 = 28 bytes and its header holds 28 - 3 = 0x19.
    EXPECT_EQ(compressContainer(bytes("abcdefghijklmnopqrstuv.")),
              hex("0119B000616263646566676800696A6B6C6D6E6F70007172737475762E"));
}

// Random data of several kinds, at sizes around the 4,096-byte chunks.
QByteArray sample(const std::string& kind, qsizetype size, std::mt19937& random) {
    QByteArray data;
    data.reserve(size);
    std::uniform_int_distribution<int> byte(0, 255);
    if (kind == "random") {
        while (data.size() < size)
            data.append(char(byte(random)));
    } else if (kind == "run") {
        data.fill('a', size);
    } else if (kind == "text") {
        static const char* words[] = {"Dim ", "x",    " As Long", "\r\n",     "    ",   "' note",
                                      "If ",  "Then", "End Sub",  "\"it's\"", "= 1 + y"};
        std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
        while (data.size() < size)
            data.append(words[word(random)]);
        data.truncate(size);
    } else {  // runs of random length broken by random bytes
        std::uniform_int_distribution<int> run(1, 300);
        while (data.size() < size) {
            data.append(QByteArray(run(random), char(byte(random))));
            data.append(char(byte(random)));
        }
        data.truncate(size);
    }
    return data;
}

TEST(Compression, RoundTripsAtChunkBoundaries) {
    std::mt19937 random(20);
    const qsizetype sizes[] = {0,    1,    2,    3,    4,    15,   16,    17,    2048,  2049, 4095,
                               4096, 4097, 8191, 8192, 8193, 9000, 12288, 12289, 16383, 40000};
    for (const std::string kind : {"random", "run", "text", "mixed"}) {
        for (const qsizetype size : sizes) {
            SCOPED_TRACE(kind + " " + std::to_string(size));
            const QByteArray data = sample(kind, size, random);
            const QByteArray container = compressContainer(data);
            const QByteArray back = decompressContainer(container);
            // A last chunk that does not shrink is stored raw, padded to 4,096 bytes with zeros.
            ASSERT_TRUE(back.startsWith(data));
            // 4,095 random bytes are nearly all literals and would need about 512 flag bytes on
            // top, too much for one chunk. They are stored raw, and one zero comes back after the
            // data.
            if (back.size() != data.size()) {
                EXPECT_EQ(kind, "random");
                EXPECT_EQ(back.size() % 4096, 0);
                EXPECT_EQ(back.sliced(data.size()), QByteArray(back.size() - data.size(), '\0'));
            }
            // Decompressing what a container holds and compressing it again gives the same data.
            EXPECT_EQ(decompressContainer(compressContainer(back)), back);
            if ((kind == "run" || kind == "text") && size >= 2048) {
                EXPECT_LT(container.size(), data.size() / 2 + 8);
            }
        }
    }
}

TEST(Compression, RoundTripsRandomInputs) {
    std::mt19937 random(4096);
    std::uniform_int_distribution<int> size(0, 3 * 4096 + 100);
    std::uniform_int_distribution<int> kind(0, 3);
    const std::string kinds[] = {"random", "run", "text", "mixed"};
    for (int i = 0; i < 200; ++i) {
        const QByteArray data = sample(kinds[kind(random)], size(random), random);
        const QByteArray back = decompressContainer(compressContainer(data));
        // This has to stop the test when it fails, since sliced() below requires data.size() to
        // lie within back.
        ASSERT_TRUE(back.startsWith(data)) << i;
        ASSERT_EQ(back.sliced(data.size()), QByteArray(back.size() - data.size(), '\0')) << i;
    }
}

// Incompressible whole chunks are raw and exact; only a raw last chunk carries padding.
TEST(Compression, IncompressibleWholeChunksAreRawAndExact) {
    std::mt19937 random(7);
    const QByteArray data = sample("random", 3 * 4096, random);
    const QByteArray container = compressContainer(data);
    EXPECT_EQ(container.size(), 1 + 3 * (2 + 4096));
    EXPECT_EQ(decompressContainer(container), data);
}

// Returns the message of the refusal, or an empty string if the container was accepted. The empty
// string matches none of the texts the tests look for, so a refusal that does not come fails them.
QString failureOf(const QByteArray& container) {
    try {
        decompressContainer(container);
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

TEST(Compression, RefusesMalformedContainers) {
    const struct {
        const char* name;
        QByteArray container;
    } cases[] = {
        {"empty", QByteArray()},
        {"other signature byte", hex("02")},
        {"header cut off", hex("0100")},
        {"chunk signature not 0b011", hex("010300")},
        {"copy token first", hex("0103B00100 00")},
        {"copy token reaching before the chunk", hex("0104B0026100F0")},
        {"copy token cut off", hex("0103B00261 00")},
        // 'a', then a copy of length 4098 + 3 more: more than 4,096 bytes in one chunk
        {"chunk over 4096 bytes", hex("0106B00661FF0F FF0F")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(
            failureOf(c.container).startsWith("The VBA project's compressed data is damaged"))
            << failureOf(c.container).toStdString();
    }
}

// Six bytes per chunk make 4,096: a small stream must not make the reader take gigabytes.
TEST(Compression, RefusesContainersOfMoreThan256Megabytes) {
    // At position 1 the token 0x0FFC means distance 0 + 1 and length 4092 + 3. The copy overlaps
    // its own output, so each byte it writes is the source of the next.
    const QByteArray fullChunk = hex("03B0 02 61 FC0F");  // 'a', then a copy of 4,095 more
    ASSERT_EQ(decompressContainer(hex("01") + fullChunk), QByteArray(4096, 'a'));
    // 65,536 of these chunks hold exactly 256 MB, so the one added puts the result 4,096 bytes
    // over the limit. The container itself has only 1 + 65537 * 6 = 393,223 bytes.
    const QByteArray container = hex("01") + fullChunk.repeated(256 * 256 + 1);
    EXPECT_TRUE(failureOf(container).contains("more than 256 MB"))
        << failureOf(container).toStdString();
}

}  // namespace
}  // namespace norvast::office
