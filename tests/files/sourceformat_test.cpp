/*
 * Checks the bytes a save would write for a list of lines, without touching a disk. The first
 * suite passes only a code page to encodeSaveFormat and looks at how lines are split, ended and
 * encoded. The second also passes the format the source was read in, which decides between a
 * marked Unicode encoding and 8-bit text. Both compare whole byte arrays, so a missing break or an
 * extra mark fails.
 */
#include "files/sourceformat.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <ostream>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct FormatCase {
    const char* what;
    int codePage;
    QStringList lines;
    QByteArray bytes;
};

// GoogleTest finds this through the namespace of FormatCase and prints the name of a failing case
// with it.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.what;
}

class SaveFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SaveFormat, EncodesLinesWithCrLf) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(encodeSaveFormat(c.lines, CodePage(c.codePage)), c.bytes);
}

// A line is split at its inner breaks, then each piece gets CR LF. So "a\r" gives "a" and an empty
// piece, "\r\n" gives two empty pieces, and the result is "a" with four breaks: a CR ending one
// line does not join the start of the next. No lines give no bytes, while one empty line gives a
// single break.
INSTANTIATE_TEST_SUITE_P(
    Lines, SaveFormat,
    ::testing::Values(
        FormatCase{"no lines", 949, {}, QByteArray()},
        FormatCase{"one empty line", 949, {u""_s}, "\r\n"},
        FormatCase{"last line gets a break too", 949, {u"a"_s, u"b"_s}, "a\r\nb\r\n"},
        FormatCase{"breaks inside lines split them",
                   949,
                   {u"a\r\nb"_s, u"c\rd"_s, u"e\nf"_s},
                   "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"},
        FormatCase{
            "a break ending a line leaves an empty one", 949, {u"a\n"_s, u"b"_s}, "a\r\n\r\nb\r\n"},
        FormatCase{"a line ending in CR", 949, {u"a\r"_s, u"\r\n"_s}, "a\r\n\r\n\r\n\r\n"},
        FormatCase{"separators break too", 949, {u"a\u2028b\u2029"_s}, "a\r\nb\r\n\r\n"},
        FormatCase{"code page and escapes",
                   949,
                   {u"' 주석"_s, CodePage::escapeFor(0x81) + u"x"_s},
                   "' \xC1\xD6\xBC\xAE\r\n\x81x\r\n"},
        FormatCase{"UTF-8 code page adds no mark", CodePage::kUtf8, {u"a"_s}, "a\r\n"},
        FormatCase{"UTF-8 without lines stays empty", CodePage::kUtf8, {}, QByteArray()}));

// There is no code page column: the test fixes it at 1252, which has no Hangul, so the first case
// can pass only if the format overrides the code page.
struct MarkedCase {
    const char* what;
    SourceFormat format;
    QStringList lines;
    QByteArray bytes;
};

void PrintTo(const MarkedCase& c, std::ostream* os) {
    *os << c.what;
}

class MarkedFormat : public ::testing::TestWithParam<MarkedCase> {};

// A file read with a byte-order mark is written back in its own encoding, mark first.
TEST_P(MarkedFormat, KeepsTheEncodingAndItsMark) {
    const MarkedCase& c = GetParam();
    EXPECT_EQ(encodeSaveFormat(c.lines, c.format, CodePage(1252)), c.bytes);
}

// The emoji is the pair D83D DE00, stored low byte first as 3D D8 00 DE; with the mark and a
// four-byte break that makes the 10 given as length. The rich text case is the one where code page
// 1252 decides, turning U+00E9 into the single byte E9. Without lines, a marked format still
// yields its mark, unlike the UTF-8 code page above.
INSTANTIATE_TEST_SUITE_P(Encodings, MarkedFormat,
                         ::testing::Values(MarkedCase{"UTF-8 keeps Hangul that 1252 lacks",
                                                      SourceFormat::Utf8Mark,
                                                      {u"x = \"한\""_s},
                                                      "\xEF\xBB\xBFx = \"\xED\x95\x9C\"\r\n"},
                                           MarkedCase{"UTF-8 gives back a malformed byte",
                                                      SourceFormat::Utf8Mark,
                                                      {CodePage::escapeFor(0xC3) + u"x"_s},
                                                      "\xEF\xBB\xBF\xC3x\r\n"},
                                           MarkedCase{
                                               "UTF-16 LE keeps an emoji",
                                               SourceFormat::Utf16LeMark,
                                               {u"\U0001F600"_s},
                                               QByteArray("\xFF\xFE\x3D\xD8\x00\xDE\r\0\n\0", 10)},
                                           MarkedCase{"UTF-16 BE",
                                                      SourceFormat::Utf16BeMark,
                                                      {u"a"_s},
                                                      QByteArray("\xFE\xFF\0a\0\r\0\n", 8)},
                                           MarkedCase{"a marked file without lines keeps its mark",
                                                      SourceFormat::Utf8Mark,
                                                      {},
                                                      "\xEF\xBB\xBF"},
                                           MarkedCase{"rich text goes out as 8-bit text",
                                                      SourceFormat::RichText,
                                                      {u"caf\u00e9"_s},
                                                      "caf\xE9\r\n"}));

}  // namespace
}  // namespace norvast
