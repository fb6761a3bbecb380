/*
 * Checks how raw bytes are judged to be text or not, and how that judgement reaches a caller as a
 * message. A row of kCases holds the bytes, the kind expected and the reason expected. The test
 * classifies the bytes in memory, writes them to a file in a temporary working folder, then runs
 * three file loaders and one in-memory check on them. An empty reason means that none of the four
 * may throw.
 */
#include "files/sourcecontent.h"

#include "files/sourceloader.h"
#include "filetestsupport.h"
#include "platform/codepage.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringEncoder>

#include <ostream>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

// A module as an editor may save it in UTF-16 without a mark: ASCII code and Hangul comments,
// "가" (U+AC00) putting a NUL on the other side of its unit.
const QString kModule = u"Attribute VB_Name = \"Module1\"\r\n' 주석 한 줄 가\r\nDim a ' 변수\r\n"_s;

// The encoder writes no mark unless asked to, so the marked cases put theirs in front. "A" becomes
// 41 00 in little endian and 00 41 in big endian.
QByteArray utf16(const QString& text, QStringEncoder::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

struct ContentCase {
    const char* what;
    QByteArray bytes;
    SourceContent content;
    const char* reason;  // the second sentence of the failure; empty for text
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.what;
}

// Literals with a NUL inside carry a length, because QByteArray would otherwise stop at the first
// NUL; change the length along with the bytes. kModule must stay defined above, as this table is
// built from it at start-up.
const std::vector<ContentCase> kCases = {
    {"empty", {}, SourceContent::Text, ""},
    {"8-bit text", "x = 1 ' \xC1\xD6\xBC\xAE\r\n", SourceContent::Text, ""},
    {"UTF-16 LE with its mark", "\xFF\xFE" + utf16(kModule, QStringEncoder::Utf16LE),
     SourceContent::Text, ""},
    {"UTF-16 BE with its mark", "\xFE\xFF" + utf16(kModule, QStringEncoder::Utf16BE),
     SourceContent::Text, ""},
    {"UTF-8 with its mark, a NUL inside", QByteArray("\xEF\xBB\xBFx\0y\r\n", 8),
     SourceContent::Text, ""},
    {"rich text", "{\\rtf1\\ansi x = 1\\par}", SourceContent::Text, ""},
    {"UTF-16 LE without a mark", utf16(kModule, QStringEncoder::Utf16LE),
     SourceContent::Utf16WithoutMark,
     "Not a text file: it looks like UTF-16 without a byte-order mark"},
    {"UTF-16 BE without a mark", utf16(kModule, QStringEncoder::Utf16BE),
     SourceContent::Utf16WithoutMark,
     "Not a text file: it looks like UTF-16 without a byte-order mark"},
    {"ZIP archive", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8), SourceContent::ZipArchive,
     "Not a text file: a ZIP archive, such as an Office document"},
    {"empty ZIP archive", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'),
     SourceContent::ZipArchive, "Not a text file: a ZIP archive, such as an Office document"},
    {"compound file", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
     SourceContent::CompoundFile,
     "Not a text file: a compound file, such as an older Office document"},
    {"PNG image", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x10", 20),
     SourceContent::Binary, "Not a text file: it holds NUL bytes"},
    {"one stray NUL in 8-bit text", QByteArray("x = 1\0 ' c\r\ny = 2\r\n", 19),
     SourceContent::Binary, "Not a text file: it holds NUL bytes"},
    {"every byte value", test::fixtureBytes("text/binary.bin"), SourceContent::Binary,
     "Not a text file: it holds NUL bytes"},
};

// The working-folder fixture already is a GoogleTest test class, so only the parameter interface
// is added; TestWithParam would bring in a second test base.
class Content : public test::InTemporaryWorkingFolder,
                public ::testing::WithParamInterface<ContentCase> {
protected:
    template <typename Load>
    QString failureOf(Load&& load) {
        try {
            load();
        } catch (const Exception& e) {
            return e.message();
        }
        // This null string compares equal to the empty reason of a text case.
        return {};
    }
};

// Every way a source is read refuses what is not text, with the same message: a file names
// its path, content from standard input gives the reason alone.
TEST_P(Content, IsReadOnlyWhenItIsText) {
    const ContentCase& c = GetParam();
    EXPECT_EQ(sourceContentOf(c.bytes), c.content);

    const QString path = pathOf(u"m.bas"_s);
    test::writeBytes(path, c.bytes);
    const QString reason = QString::fromUtf8(c.reason);
    // One arg call fills both places, so a "%2" within the path itself would not be replaced by
    // the reason.
    const QString fileFailure = reason.isEmpty() ? QString()
                                                 : u"Cannot open file \"%1\". %2"_s.arg(
                                                       QDir::toNativeSeparators(path), reason);
    EXPECT_EQ(failureOf([&] { readSourceBytes(path); }), fileFailure);
    EXPECT_EQ(failureOf([&] { loadSource(path, CodePage(949)); }), fileFailure);
    // The bare name resolves against the working folder, yet the message must still give the full
    // path.
    EXPECT_EQ(failureOf([&] { loadSourceLines(u"m.bas"_s, CodePage(949)); }), fileFailure);
    EXPECT_EQ(failureOf([&] { requireText(c.bytes, QString()); }), reason);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Content, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace norvast
