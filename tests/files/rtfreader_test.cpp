/*
 * Feeds small RTF documents to readRichText and compares the text, or the failure message, that
 * comes back. Three tables cover body text, bytes decoded in a code page, and malformed input;
 * single tests add byte runs, very deep nesting, detection by the first bytes and a whole fixture
 * document. Most tests go through read(), which supplies a default code page, and failureOf()
 * turns an exception into a string that can be compared. Documents in the tables are string views
 * with a length, so a NUL byte can stand inside one.
 */
#include "files/rtfreader.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string_view>

namespace norvast {
namespace {

using namespace std::string_view_literals;

// Passes the length along, so a NUL inside the document does not cut it short. The result only
// borrows the bytes, which must outlive its use.
QByteArrayView bytesOf(std::string_view text) {
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

// The default code page counts only where the document names none or an unknown one.
QString read(std::string_view document, int defaultCodePage = 1252) {
    return readRichText(bytesOf(document), CodePage(defaultCodePage));
}

// The message readRichText failed with, or "" when it did not fail.
QString failureOf(std::string_view document) {
    // The text itself is dropped. Only Exception is caught, so an exception of another type still
    // fails the test by escaping.
    try {
        read(document);
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

struct TextCase {
    // Ends the generated test name, so it must be unique within the table and made of letters,
    // digits or underscores.
    const char* name;
    // Needs the sv suffix where a NUL occurs: from a plain literal, "{\\rtf1 a\0b}" would end
    // after the a and leave its group unclosed.
    std::string_view document;
    std::u16string_view expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsBodyText) {
    const TextCase& c = GetParam();
    EXPECT_EQ(read(c.document), QString::fromUtf16(c.expected.data(), c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfText,
    testing::Values(
        TextCase{"Plain", "{\\rtf1 Hello, world}"sv, u"Hello, world"},
        TextCase{"Empty", "{\\rtf1}"sv, u""},
        TextCase{"Paragraphs", "{\\rtf1 line1\\par line2}"sv, u"line1\nline2"},
        TextCase{"FinalParagraphMark", "{\\rtf1 line1\\par line2\\par}"sv, u"line1\nline2\n"},
        TextCase{"EmptyParagraphs", "{\\rtf1 a\\par\\par b}"sv, u"a\n\nb"},
        TextCase{"LineBreak", "{\\rtf1 a\\line b}"sv, u"a\nb"},
        TextCase{"Tab", "{\\rtf1 a\\tab b}"sv, u"a\tb"},
        TextCase{"OneDelimiterSpaceOnly", "{\\rtf1\\b  bold}"sv, u" bold"},
        TextCase{"WordEndsAtNonLetter", "{\\rtf1\\b0,x\\i;y}"sv, u",x;y"},
        TextCase{"NegativeParameter", "{\\rtf1\\li-720 x}"sv, u"x"},
        TextCase{"MinusWithoutDigits", "{\\rtf1\\b-x}"sv, u"-x"},
        TextCase{"EscapedSyntax", "{\\rtf1 a\\\\b\\{c\\}d}"sv, u"a\\b{c}d"},
        TextCase{"SpecialSymbols", "{\\rtf1 a\\~b\\-c\\_d}"sv, u"a\u00A0bc\u2011d"},
        TextCase{"SpecialWords", "{\\rtf1\\bullet\\emdash\\lquote x\\rquote}"sv,
                 u"\u2022\u2014\u2018x\u2019"},
        TextCase{"RawLineBreaksIgnored", "{\\rtf1 ab\r\ncd\ref\ng}"sv, u"abcdefg"},
        TextCase{"BackslashLineBreakIsParagraph", "{\\rtf1 a\\\r\nb}"sv, u"a\nb"},
        TextCase{"RawNulIgnored", "{\\rtf1 a\0b}"sv, u"ab"},
        TextCase{"NestedGroups", "{\\rtf1 a{\\b b{\\i c}d}e}"sv, u"abcde"},
        TextCase{"UnicodeDefaultFallbackOne", "{\\rtf1 caf\\u233?s}"sv, u"caf\u00E9s"},
        TextCase{"UnicodeFallbackZero", "{\\rtf1\\uc0 \\u233 x}"sv, u"\u00E9x"},
        TextCase{"UnicodeFallbackTwo", "{\\rtf1\\uc2\\u27700??x}"sv, u"\u6C34x"},
        TextCase{"UnicodeFallbackHexBytes", "{\\rtf1\\uc2\\u27700\\'bf\\'a1x}"sv, u"\u6C34x"},
        TextCase{"UnicodeFallbackControlWord", "{\\rtf1\\u8216\\lquote x}"sv, u"\u2018x"},
        TextCase{"UnicodeNegative", "{\\rtf1\\u-10916?\\u-3913?}"sv, u"\uD55C\uF0B7"},
        TextCase{"UnicodeSurrogatePair", "{\\rtf1\\u-10179?\\u-8704?}"sv, u"\U0001F600"},
        TextCase{"UnicodeUnpairedSurrogates", "{\\rtf1\\u-8704?a\\u-10179?b}"sv, u"\uFFFDa\uFFFDb"},
        TextCase{"UnicodeBeyond16Bits", "{\\rtf1\\u128512?}"sv, u"\U0001F600"},
        TextCase{"UnicodeOutOfRangeDropped", "{\\rtf1\\u9999999?x\\u-99999?y}"sv, u"xy"},
        TextCase{"UnicodeFallbackScopedToGroup", "{\\rtf1{\\uc0\\u233 x}\\u233?y}"sv,
                 u"\u00E9x\u00E9y"},
        TextCase{"UnicodeFallbackEndsAtBrace", "{\\rtf1\\uc3\\u233 a{b}c}"sv, u"\u00E9bc"},
        TextCase{"HeaderTablesSkipped",
                 "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                 "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                 "{\\*\\generator Riched20;}Body}"sv,
                 u"Body"},
        TextCase{"BodyDestinationsSkipped",
                 "{\\rtf1 a{\\pict\\wmetafile8 0102ff}b{\\header H\\par}{\\footerl F}"
                 "{\\object{\\*\\objdata 00}{\\result r}}{\\listtable{\\list x}}"
                 "{\\listoverridetable y}{\\rsidtbl \\rsid1}{\\*\\themedata 00}"
                 "{\\*\\datastore 00}{\\*\\latentstyles z}c}"sv,
                 u"abc"},
        TextCase{"StarredUnknownSkipped", "{\\rtf1 a{\\*\\unknown text{nested}\\par}b}"sv, u"ab"},
        TextCase{"UnknownGroupKept", "{\\rtf1 a{\\unknown text}b}"sv, u"atextb"},
        TextCase{"FieldResultKept",
                 "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt{link}}}}"sv, u"link"},
        TextCase{"BinarySkipped", "{\\rtf1 a\\bin4 {}\\\\b}"sv, u"ab"},
        TextCase{"BinaryInDestination", "{\\rtf1 a{\\*\\blob\\bin2 }}}b}"sv, u"ab"},
        TextCase{"BinaryNegativeLength", "{\\rtf1 a\\bin-5 b}"sv, u"ab"},
        TextCase{"TextAfterDocumentIgnored", "{\\rtf1 a}trailing{x}\r\n\0"sv, u"a"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// \'hh bytes are decoded in the document's code page, consecutive bytes together. The
// expectation comes from the code-page layer itself, so double-byte code pages are checked
// against exactly what that layer makes of the same bytes.
struct CodePageCase {
    const char* name;
    std::string_view document;
    // Differs from codePage where the document's own code page must win and equals it where the
    // default must serve, so picking the wrong one changes the text.
    int defaultCodePage;
    std::string_view bytes;  // what the text decodes from
    int codePage;            // and in which code page
};

void PrintTo(const CodePageCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfCodePage : public testing::TestWithParam<CodePageCase> {};

TEST_P(RtfCodePage, DecodesBytesInDocumentCodePage) {
    const CodePageCase& c = GetParam();
    EXPECT_EQ(read(c.document, c.defaultCodePage), CodePage(c.codePage).decode(bytesOf(c.bytes)));
}

// A lead byte waits for its trail byte across formatting words and braces, and the trail may be a
// raw character. HeaderCodePageHolds shows both that and that a later \ansicpg in an inner group
// changes nothing: C7 and D1 still pair up in 949. The literal "\xb0" "A" is split because a hex
// escape takes all the hex digits that follow, and A is one.
INSTANTIATE_TEST_SUITE_P(
    Documents, RtfCodePage,
    testing::Values(
        CodePageCase{"Latin", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80}"sv, 949, "caf\xe9 \x80"sv,
                     1252},
        CodePageCase{"Korean", "{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db}"sv, 1252,
                     "\xc7\xd1\xb1\xdb"sv, 949},
        CodePageCase{"KoreanAcrossFormatting", "{\\rtf1\\ansicpg949 \\'c7\\f1\\'d1}"sv, 1252,
                     "\xc7\xd1"sv, 949},
        CodePageCase{"EscapedLeadRawTrail", "{\\rtf1\\ansicpg949 \\'b0A}"sv, 1252,
                     "\xb0"
                     "A"sv,
                     949},
        CodePageCase{"RawEightBitText", "{\\rtf1\\ansicpg949 \xc7\xd1}"sv, 1252, "\xc7\xd1"sv, 949},
        CodePageCase{"NoCodePageUsesDefault", "{\\rtf1\\ansi \\'c7\\'d1}"sv, 949, "\xc7\xd1"sv,
                     949},
        CodePageCase{"UnknownCodePageUsesDefault", "{\\rtf1\\ansicpg99999 \\'c7\\'d1}"sv, 949,
                     "\xc7\xd1"sv, 949},
        CodePageCase{"HeaderCodePageHolds", "{\\rtf1\\ansicpg949 \\'c7{\\ansicpg1252 \\'d1}}"sv,
                     1252, "\xc7\xd1"sv, 949},
        CodePageCase{"UpperCaseHex", "{\\rtf1\\ansicpg949 \\'C7\\'D1}"sv, 1252, "\xc7\xd1"sv, 949}),
    [](const testing::TestParamInfo<CodePageCase>& info) { return std::string(info.param.name); });

// The paragraph mark must flush the waiting lead byte before it adds the newline. Otherwise C7 and
// D1 would pair up into one character across the line break.
TEST(RtfCodePage, LineBreakEndsByteRun) {
    const CodePage korean(949);
    EXPECT_EQ(read("{\\rtf1\\ansicpg949 \\'c7\\par\\'d1}"sv),
              korean.decode("\xc7") + u'\n' + korean.decode("\xd1"));
}

TEST(RtfCodePage, UnicodeBetweenBytes) {
    const CodePage korean(949);
    EXPECT_EQ(read("{\\rtf1\\ansicpg949 \\'c7\\'d1\\u54620?\\'b1\\'db}"sv),
              korean.decode("\xc7\xd1") + QChar(0xD55C) + korean.decode("\xb1\xdb"));
}

// Has no field for an expected result, since the cases share one message.
struct MalformedCase {
    const char* name;
    std::string_view document;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(RtfMalformed, FailsToLoadStream) {
    EXPECT_EQ(failureOf(GetParam().document), QStringLiteral("Failed to Load Stream"));
}

// What counts is whether the groups balance at the end of input. \} is text and closes nothing,
// and \bin1 takes the only closing brace as data. Braces are still counted after the document's
// own end: in "{\\rtf1 a}b{c}}" the group {c} balances, but the last brace has no opener. The
// length in BinaryLongerThanInput does not fit in 32 bits and must fail rather than wrap round to
// a small number.
INSTANTIATE_TEST_SUITE_P(
    Documents, RtfMalformed,
    testing::Values(MalformedCase{"NotRichText", "plain text"sv},
                    MalformedCase{"HeaderOnly", "{\\rtf"sv},
                    MalformedCase{"Unclosed", "{\\rtf1 abc"sv},
                    MalformedCase{"InnerGroupUnclosed", "{\\rtf1 {abc}"sv},
                    MalformedCase{"ExtraClose", "{\\rtf1 abc}}"sv},
                    MalformedCase{"ExtraCloseAfterText", "{\\rtf1 a}b{c}}"sv},
                    MalformedCase{"EndsInBackslash", "{\\rtf1 a\\"sv},
                    MalformedCase{"EndsInHexByte", "{\\rtf1 a\\'4"sv},
                    MalformedCase{"EndsInDestination", "{\\rtf1{\\fonttbl{\\f0 Arial;}"sv},
                    MalformedCase{"EscapedCloseDoesNotClose", "{\\rtf1 a\\}"sv},
                    MalformedCase{"BinaryLongerThanInput", "{\\rtf1 a\\bin99999999999999 b}"sv},
                    MalformedCase{"BinaryEatsClose", "{\\rtf1 a\\bin1 }"sv}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// Builds a document with depth groups inside the outer one: depth 2 with "{" and "x" gives
// "{\\rtf1 {{x}}}". One closing brace is added per repetition, so `open` must open exactly one
// group.
std::string nested(int depth, std::string_view open, std::string_view inner) {
    std::string document = "{\\rtf1 ";
    for (int i = 0; i < depth; ++i)
        document += open;
    document += inner;
    document.append(std::size_t(depth), '}');
    document += '}';
    return document;
}

// A reader that called itself once per group would risk exhausting the call stack at a million
// levels.
TEST(RtfNesting, DeepGroupsNeedNoStack) {
    EXPECT_EQ(read(nested(1000000, "{", "x")), QStringLiteral("x"));
}

// Groups must be counted even while their text is skipped. If they were not, the closing braces
// would no longer match and the document would fail instead of giving empty text.
TEST(RtfNesting, DeepGroupsInsideSkippedDestination) {
    EXPECT_EQ(read(nested(1000000, "{\\*", "x") + ""), QString());
}

// Here input ends with 1,000,001 groups open, so the depth must also be survived on the way to a
// failure.
TEST(RtfNesting, DeepUnclosedGroupsFail) {
    std::string document = "{\\rtf1 " + std::string(1000000, '{');
    EXPECT_EQ(failureOf(document), QStringLiteral("Failed to Load Stream"));
}

// The first five bytes decide, with no leading space or byte order mark allowed. Being recognised
// does not mean being readable: "{\\rtf" passes here, yet fails to load as HeaderOnly above.
TEST(RtfDetection, RecognisesRichTextByItsStart) {
    EXPECT_TRUE(isRichText("{\\rtf1\\ansi}"));
    EXPECT_TRUE(isRichText("{\\rtf"));
    EXPECT_FALSE(isRichText(" {\\rtf1}"));
    EXPECT_FALSE(isRichText("\xEF\xBB\xBF{\\rtf1}"));
    EXPECT_FALSE(isRichText("{\\rt"));
}

TEST(RtfWordPad, ReadsKoreanDocument) {
    const CodePage korean(949);
    // The Korean parts are spelled as code page 949 bytes and decoded by the same layer that the
    // reader tests compare against.
    auto hangul = [&](const char* bytes) { return korean.decode(bytes); };
    // Paragraph marks become \n, so the empty paragraph after Option Explicit stays as a blank
    // line and the text ends in a newline.
    const QString expected = QStringLiteral("Attribute VB_Name = \"Module1\"\n' ") +
                             hangul("\xb8\xf0\xb5\xe2 \xc3\xca\xb1\xe2\xc8\xad") +
                             QStringLiteral("\nOption Explicit\n\nPublic Sub Main()\n\tMsgBox \"") +
                             hangul("\xbe\xc8\xb3\xe7") + QStringLiteral("\" ' ") +
                             hangul("\xc1\xd6\xbc\xae") +
                             QStringLiteral(
                                 " caf\u00E9\n\tOpen \"C:\\temp\\a.txt\" For Input As #1\n"
                                 "End Sub\n");
    // The document names its code page; the default must not matter.
    EXPECT_EQ(readRichText(test::fixtureBytes("wordpad.rtf"), CodePage(1252)), expected);
}

}  // namespace
}  // namespace norvast
