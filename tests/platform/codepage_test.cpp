/*
 * Checks that CodePage turns bytes into text and back without changing a byte, even where the
 * bytes are not valid in the code page. Such bytes decode to escapes, unpaired low surrogates that
 * encode writes back as the original bytes, whereas characters the code page lacks are replaced
 * for good. Tables of known cases run through parameterized tests, and ByteSoup adds random
 * buffers for many code pages. Expected values depend on the platform where its conversion tables
 * do. The last tests derive code page numbers from locale names and from the environment.
 */
#include "platform/codepage.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <ostream>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

// Readable failure output for Qt's strings (gtest would dump the objects' bytes).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << "\" ["
         << QByteArray::fromRawData(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)
                .toHex(' ')
                .constData()
         << ']';
}
// gtest finds PrintTo by argument-dependent lookup, so the overloads for Qt's types belong in the
// global namespace, where those types live; inside norvast they would not be found.
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '[' << bytes.toHex(' ').constData() << ']';
}

namespace norvast {
namespace {

using namespace Qt::Literals::StringLiterals;

// Text given unit by unit, lone surrogates included.
QString units(std::u16string_view text) {
    // The length comes from the view and the units are copied unchecked, so lone surrogates and
    // zero units arrive as given.
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

QString escapes(QByteArrayView bytes) {
    QString text;
    for (char byte : bytes) {
        // Plain char may be signed; without the cast, 0x81 could arrive as a negative number.
        text.append(CodePage::escapeFor(static_cast<unsigned char>(byte)));
    }
    return text;
}

// Code page 1252 leaves 81 8D 8F 90 9D unassigned. Windows decodes each to the C1 control of
// the same number; glibc's iconv rejects them, so they decode to escapes. Either way they are
// saved back as the same bytes.
QString unassigned1252(QByteArrayView bytes) {
#ifdef _WIN32
    return QString::fromLatin1(bytes);
#else
    return escapes(bytes);
#endif
}

bool holdsEscape(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate right after a high one is half of a character. In D800 DC00 the second
        // unit is therefore passed over, although isEscape alone would accept it.
        const bool pairedLow = i > 0 && text[i - 1].isHighSurrogate();
        if (CodePage::isEscape(text[i].unicode()) && !pairedLow) {
            return true;
        }
    }
    return false;
}

// ---- Valid text both ways -------------------------------------------------------------------

struct ValidCase {
    int codePage;
    QByteArray bytes;
    QString text;
};

// Labels a case in gtest's output, which would otherwise show the struct's raw bytes. It has to
// stay in the struct's own namespace to be found.
void PrintTo(const ValidCase& c, std::ostream* out) {
    *out << "CP" << c.codePage;
}

class CodePageValidText : public testing::TestWithParam<ValidCase> {};

// Each direction is compared with the table and not with the other, so a mistake that decode and
// encode share still shows.
TEST_P(CodePageValidText, DecodesAndEncodesUnchanged) {
    const ValidCase& c = GetParam();
    const CodePage codePage(c.codePage);
    EXPECT_EQ(codePage.decode(c.bytes), c.text);
    EXPECT_EQ(codePage.encode(c.text), c.bytes);
}

// Single-byte codes stand beside double-byte ones: in 932, B1 is a halfwidth katakana on its own
// and 5C stays a backslash; in 936, a lone 80 is the euro sign. In 65001 the emoji is four bytes
// and two UTF-16 units. Empty input must give empty output both ways.
INSTANTIATE_TEST_SUITE_P(
    KnownBytes, CodePageValidText,
    testing::Values(ValidCase{949, "\xC7\xD1\xB1\xDB \xC1\xD6\xBC\xAE", u"한글 주석"_s},
                    ValidCase{949, "x = 1 ' \xC7\xD1\r\n", u"x = 1 ' 한\r\n"_s},
                    ValidCase{932, "\x93\xFA\x96\x7B\x8C\xEA\xB1", u"日本語ｱ"_s},
                    ValidCase{932, "\x87\x40\x81\xE0\x5C", u"①≒\\"_s},
                    ValidCase{1252, "\x80 caf\xE9 \x93q\x94", u"€ café “q”"_s},
                    ValidCase{65001, "\xED\x95\x9C\xEA\xB8\x80 \xE2\x82\xAC \xF0\x9F\x98\x80",
                              u"한글 € 😀"_s},
                    ValidCase{936, "\xD6\xD0\xCE\xC4\x80", u"中文€"_s},
                    ValidCase{950, "\xA4\xA4\xA4\xE5", u"中文"_s}, ValidCase{949, "", QString()}));

// ---- Characters the code page lacks ----------------------------------------------------------

struct UnmappableCase {
    int codePage;
    QString text;
    QByteArray bytes;
};

void PrintTo(const UnmappableCase& c, std::ostream* out) {
    *out << "CP" << c.codePage;
}

class CodePageUnmappable : public testing::TestWithParam<UnmappableCase> {};

// Only encoding is checked, since a substitute cannot be turned back into the character it
// replaced.
TEST_P(CodePageUnmappable, BecomeBestFitOrQuestionMark) {
    const UnmappableCase& c = GetParam();
    EXPECT_EQ(CodePage(c.codePage).encode(c.text), c.bytes);
}

// A question mark stands for one character, not one UTF-16 unit: the emoji has two units and gives
// one, while D800 D800 is two lone surrogates and gives two. A best fit may be longer than its
// source, as the ligature shows. DE00 is a low surrogate outside the escape range, so it is
// replaced as well.
INSTANTIATE_TEST_SUITE_P(Substitutes, CodePageUnmappable,
                         testing::Values(UnmappableCase{1252, u"\u0101b\u0113"_s, "abe"},  // āb ē
                                         UnmappableCase{1252, u"\uFB01x"_s, "fix"},  // ﬁ ligature
                                         UnmappableCase{1252, u"x😀y"_s, "x?y"},
                                         UnmappableCase{1252, u"'한글"_s, "'??"},
                                         UnmappableCase{949, u"a😀"_s, "a?"},
                                         UnmappableCase{932, u"한"_s, "?"},
                                         // User-typed lone surrogates are not escapes.
                                         UnmappableCase{1252,
                                                        units(u"a\xD800"
                                                              "b"),
                                                        "a?b"},
                                         UnmappableCase{949, units(u"\xD83D"), "?"},
                                         UnmappableCase{65001,
                                                        units(u"a\xD800\xD800"
                                                              "b"),
                                                        "a??b"},
                                         UnmappableCase{1252, units(u"\xDE00"), "?"}));

// ---- Invalid bytes decode to escapes -----------------------------------------------------------

struct InvalidCase {
    int codePage;
    QByteArray bytes;
    QString text;
};

void PrintTo(const InvalidCase& c, std::ostream* out) {
    *out << "CP" << c.codePage;
}

class CodePageInvalidBytes : public testing::TestWithParam<InvalidCase> {};

TEST_P(CodePageInvalidBytes, DecodeToEscapesAndComeBack) {
    const InvalidCase& c = GetParam();
    const CodePage codePage(c.codePage);
    const QString text = codePage.decode(c.bytes);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(codePage.encode(text), c.bytes);
}

// Only the bytes at fault are escaped, one escape per byte. In 949, C7 is a lead byte that CR
// cannot complete, so C7 alone is escaped and the line end survives. In 65001, C0 80 is an
// overlong form and ED A0 80 an encoded surrogate, so all five bytes are escaped; after the
// complete emoji only the extra 80 is.
INSTANTIATE_TEST_SUITE_P(
    Escapes, CodePageInvalidBytes,
    testing::Values(InvalidCase{1252,
                                "a\x81\x8D\x8F\x90\x9D"
                                "b",
                                u"a"_s + unassigned1252("\x81\x8D\x8F\x90\x9D") + u"b"_s},
                    // A stray lead byte, and one cut off by the end.
                    InvalidCase{949, "\xC7\xD1\xC7\r\n", u"한"_s + escapes("\xC7") + u"\r\n"_s},
                    InvalidCase{949, "\xC7\xD1\xC7", u"한"_s + escapes("\xC7")},
                    InvalidCase{949,
                                "\xFF"
                                "a",
                                escapes("\xFF") + u"a"_s},
                    // 0x87 0x90 is an NEC duplicate of 0x81 0xE0 ("≒"): both bytes escaped, and the
                    // trail byte is not taken as the lead of the next character.
                    InvalidCase{932, "\x87\x90\x41", escapes("\x87\x90") + u"A"_s},
                    InvalidCase{932, "\xEE\xEF\x81\xE0", escapes("\xEE\xEF") + u"≒"_s},
                    InvalidCase{932, "\x93", escapes("\x93")},
                    InvalidCase{65001, "\xC0\x80\xED\xA0\x80", escapes("\xC0\x80\xED\xA0\x80")},
                    InvalidCase{65001, "\xF0\x9F\x98\x80\x80", u"😀"_s + escapes("\x80")},
                    InvalidCase{65001, "\xEA\xB8", escapes("\xEA\xB8")}));

TEST(CodePageEscapes, SurviveEncodeAmongTypedText) {
    // An escape is written as its raw byte whatever stands next to it. In the second check the
    // lead byte C7 ends up before the emoji's question mark, and in the third the output is not
    // valid UTF-8.
    EXPECT_EQ(CodePage(1252).encode(u"é"_s + escapes("\x81") + u"€"_s), "\xE9\x81\x80");
    EXPECT_EQ(CodePage(949).encode(u"한"_s + escapes("\xC7") + u"😀"_s), "\xC7\xD1\xC7?");
    EXPECT_EQ(CodePage(65001).encode(escapes("\xFF") + u"x"_s), "\xFFx");
}

TEST(CodePageEscapes, LowSurrogateCompletingAPairIsACharacter) {
    // U+10000 is D800 DC00; its low half lies in the escape range but is no escape.
    EXPECT_EQ(CodePage(65001).encode(units(u"\xD800\xDC00")), "\xF0\x90\x80\x80");
    // One character that 1252 lacks, hence one question mark; treating DC00 as an escape would add
    // a zero byte.
    EXPECT_EQ(CodePage(1252).encode(units(u"\xD800\xDC00")), "?");
}

TEST(CodePageEscapes, NeverAriseFromValidInput) {
    QString hangul;
    // Code page 949 holds all 11172 of these syllables, so encoding loses none and the text can be
    // compared whole. The line breaks mix single-byte codes in among the double-byte ones.
    for (char16_t unit = 0xAC00; unit <= 0xD7A3; ++unit) {
        hangul.append(QChar(unit));
        if (unit % 40 == 0) {
            hangul.append(u"\r\n"_s);
        }
    }
    const CodePage cp949(949);
    const QByteArray bytes = cp949.encode(hangul);
    const QString decoded = cp949.decode(bytes);
    EXPECT_FALSE(holdsEscape(decoded));
    EXPECT_EQ(decoded, hangul);

    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(7);
    QString anyCharacters;
    for (int i = 0; i < 20000; ++i) {
        char32_t codePoint = std::uniform_int_distribution<char32_t>(1, 0x10FFFF)(random);
        // Surrogates are not characters, and toUtf8 could not carry them through unchanged.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            continue;
        }
        anyCharacters.append(QString::fromUcs4(&codePoint, 1));
    }
    // The bytes come from Qt's encoder, so decode is measured against an independent
    // implementation and not against CodePage's own encode.
    const QString utf8Decoded = CodePage(65001).decode(anyCharacters.toUtf8());
    EXPECT_FALSE(holdsEscape(utf8Decoded));
    EXPECT_EQ(utf8Decoded, anyCharacters);
}

// ---- Any bytes round-trip exactly --------------------------------------------------------------

// Buffers built from the kinds of bytes real files hold: ASCII code, valid characters, stray and
// cut-off lead bytes, the code pages' undefined bytes and duplicate codes, high-byte soup.
class ByteSoup {
public:
    explicit ByteSoup(unsigned seed) : random_(seed) {}

    // Pieces are joined without regard to character boundaries, so a stray lead byte at the end of
    // one may take the first byte of the next as its trail byte. With no pieces the result is
    // empty or a single high byte.
    QByteArray make(int codePage, int pieces) {
        QByteArray bytes;
        for (int i = 0; i < pieces; ++i) {
            switch (pick(6)) {
                case 0:
                    bytes += "x = 1 ' note\r\n";
                    break;
                case 1:
                    bytes += validPiece(codePage);
                    break;
                case 2:
                    bytes += char(0x80 + pick(0x80));
                    break;
                case 3:
                    bytes += char(pick(0x100));
                    break;
                case 4:
                    bytes += oddPiece(codePage);
                    break;
                default:
                    // A run of zero to seven high bytes.
                    for (int n = pick(8); n > 0; --n) {
                        bytes += char(0x80 + pick(0x80));
                    }
            }
        }
        if (pick(3) == 0) {
            // The range is 81 to FE, since pick(0x7E) returns at most 0x7D.
            bytes += char(0x81 + pick(0x7E));  // a lead byte cut off by the end
        }
        return bytes;
    }

private:
    // Returns 0 to below - 1, so below must be at least 1. Each call advances the generator:
    // adding or reordering calls changes all the buffers that follow for a given seed.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    // Code pages without a case of their own share 80 E9. Both bytes are characters in 1252, but
    // in a double-byte page such as 936, E9 is a lead byte that may pair with whatever follows.
    QByteArray validPiece(int codePage) {
        switch (codePage) {
            case 949:
                return "\xC7\xD1\xB1\xDB";
            case 932:
                return "\x93\xFA\x96\x7B\xB1";
            case 65001:
                return "\xED\x95\x9C\xF0\x9F\x98\x80";
            default:
                return "\x80\xE9";
        }
    }

    QByteArray oddPiece(int codePage) {
        static const std::vector<QByteArray> kCp1252 = {"\x81", "\x8D", "\x8F", "\x90", "\x9D"};
        static const std::vector<QByteArray> kCp932 = {"\x87\x90", "\x81\xE0", "\xEE\xEF",
                                                       "\xFA\x40", "\x87\x40", "\xED\x40"};
        // EF BB BF is valid, but it is the byte order mark: a decoder that dropped it would lose
        // three bytes in the round trip. F4 90 80 begins a code point above U+10FFFF, and E2 82
        // lacks its last byte.
        static const std::vector<QByteArray> kUtf8 = {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80",
                                                      "\xEF\xBB\xBF", "\xE2\x82"};
        const auto& list = codePage == 932 ? kCp932 : codePage == 65001 ? kUtf8 : kCp1252;
        return list[size_t(pick(int(list.size())))];
    }

    std::mt19937 random_;
};

class CodePageRoundTrip : public testing::TestWithParam<int> {};

// What a converter that has done nothing before decodes: a new thread opens its own.
QString decodedOnNewThread(const CodePage& codePage, const QByteArray& bytes) {
    QString text;
    // join keeps the captured references valid until the thread is done with them. An exception
    // from decode would end the process, as it cannot leave the thread's function.
    std::thread([&] { text = codePage.decode(bytes); }).join();
    return text;
}

TEST_P(CodePageRoundTrip, AnyBytesComeBackExactly) {
    const int number = GetParam();
    const CodePage codePage(number);
    // Each code page gets its own fixed seed, 1949 for 949, so the round number in a failure
    // message is enough to find the buffer again.
    ByteSoup soup(1000 + unsigned(number));
    for (int round = 0; round < 300; ++round) {
        // Sizes cycle from 0 to 39 pieces, so empty and very short buffers keep turning up.
        const QByteArray bytes = soup.make(number, round % 40);
        const QString text = codePage.decode(bytes);
        ASSERT_EQ(codePage.encode(text), bytes)
            << "round " << round << ": " << bytes.toHex(' ').data();
        // The thread's converter carries no state from one call into the next.
        ASSERT_EQ(decodedOnNewThread(codePage, bytes), text) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePageRoundTrip,
                         testing::Values(949, 932, 1252, 65001, 936, 950, 1250, 1251, 1255, 1258,
                                         874),
                         [](const testing::TestParamInfo<int>& info) {
                             // Names tests by code page, as in CP949; without this gtest would
                             // number them by position.
                             return "CP" + std::to_string(info.param);
                         });

// A multi-megabyte file with one odd spot in the middle: only that spot is escaped, and every
// line around it decodes as if the spot were not there.
struct OddSpotCase {
    int codePage;
    QByteArray oddBytes;
    QString oddText;
};

void PrintTo(const OddSpotCase& c, std::ostream* out) {
    *out << "CP" << c.codePage;
}

class CodePageLongBuffer : public testing::TestWithParam<OddSpotCase> {};

TEST_P(CodePageLongBuffer, OddSpotLeavesTheRestIntact) {
    const OddSpotCase& c = GetParam();
    const CodePage codePage(c.codePage);
    // Passing the line through the code page once replaces what it lacks: in 1252 the Korean and
    // Japanese characters become question marks. What remains survives a round trip, so any later
    // difference is due to the odd bytes.
    const QString line = codePage.decode(codePage.encode(u"x = 1 ' é 한 日 \r\n"_s));
    const QByteArray lineBytes = codePage.encode(line);
    // The odd bytes sit between a line feed and the x of the next line. In the 949 case C7
    // followed by x is not a character, so C7 must be escaped and the x left alone.
    const QByteArray bytes = lineBytes.repeated(50000) + c.oddBytes + lineBytes.repeated(50000);
    const QString text = codePage.decode(bytes);
    EXPECT_EQ(text, line.repeated(50000) + c.oddText + line.repeated(50000));
    EXPECT_EQ(codePage.encode(text), bytes);
}

// The 1258 case is valid text and expects no escape: EC is a combining accent, and composing it
// with the a would make encode write the single byte E1 in place of 61 EC.
INSTANTIATE_TEST_SUITE_P(
    OddSpots, CodePageLongBuffer,
    testing::Values(OddSpotCase{932, "\x87\x90", escapes("\x87\x90")},  // duplicate code
                    OddSpotCase{1258, "a\xEC", u"a\u0301"_s},           // would compose to U+00E1
                    OddSpotCase{949, "\xFF\xC7", escapes("\xFF\xC7")},
                    OddSpotCase{65001, "\xED\xA0\x80", escapes("\xED\xA0\x80")},
                    OddSpotCase{1252, "\x81", unassigned1252("\x81")}));

// Where the platforms' tables differ. Box drawing U+2550 has two codes in 950, F9F9 and A2A4:
// Windows writes F9F9, glibc A2A4, and the other code, which would not come back as itself,
// reads as escapes. Windows' 932 has no code for the em dash U+2014; glibc's writes 815C
// (which both read as U+2015).
TEST(CodePageTables, FollowThePlatform) {
    const QString boxDrawing = u"\u2550"_s;
    const CodePage cp950(950);
#ifdef _WIN32
    const QByteArray written = "\xF9\xF9";
    const QByteArray duplicate = "\xA2\xA4";
    const QByteArray emDash = "?";
#else
    const QByteArray written = "\xA2\xA4";
    const QByteArray duplicate = "\xF9\xF9";
    const QByteArray emDash = "\x81\x5C";
#endif
    EXPECT_EQ(cp950.encode(boxDrawing), written);
    EXPECT_EQ(cp950.decode(written), boxDrawing);
    EXPECT_EQ(cp950.decode(duplicate), escapes(duplicate));
    EXPECT_EQ(CodePage(932).encode(u"\u2014"_s), emDash);
}

// ---- Code page numbers and locales -------------------------------------------------------------

TEST(CodePageNumber, UnknownNumberThrowsWithItsNumber) {
    // Zero is refused like any unknown number, so a caller that uses it for the system's code page
    // has to resolve it first.
    for (int number : {12345, 0, -1}) {
        try {
            CodePage codePage(number);
            ADD_FAILURE() << number << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"Unknown code page %1"_s.arg(number));
        }
    }
    EXPECT_EQ(CodePage(65001).number(), 65001);
}

struct LocaleCase {
    const char* locale;
    int codePage;
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << '"' << c.locale << "\" -> " << c.codePage;
}

class CodePageForLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(CodePageForLocale, IsTheAnsiCodePageWindowsGivesIt) {
    EXPECT_EQ(CodePage::ansiCodePageForLocale(QString::fromLatin1(GetParam().locale)),
              GetParam().codePage);
}

// The encoding after the dot is ignored, as are letter case and the choice of hyphen or
// underscore: KO_kr.eucKR is 949. A script outweighs the region, so zh-Hans-HK is 936 while zh_HK
// is 950, and Latin-script Serbian is 1250 instead of 1251. C, POSIX and an empty name fall back
// to 1252.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageForLocale,
    testing::Values(
        LocaleCase{"ko_KR.UTF-8", 949}, LocaleCase{"ko", 949}, LocaleCase{"ko-KR", 949},
        LocaleCase{"KO_kr.eucKR", 949}, LocaleCase{"ja_JP.eucJP", 932},
        LocaleCase{"zh_CN.GB18030", 936}, LocaleCase{"zh_SG", 936}, LocaleCase{"zh", 936},
        LocaleCase{"zh_TW.Big5", 950}, LocaleCase{"zh_HK.UTF-8", 950}, LocaleCase{"zh_MO", 950},
        LocaleCase{"zh_Hant", 950}, LocaleCase{"zh-Hans-HK", 936}, LocaleCase{"ru_RU.UTF-8", 1251},
        LocaleCase{"uk_UA", 1251}, LocaleCase{"be_BY", 1251}, LocaleCase{"bg_BG", 1251},
        LocaleCase{"mk_MK", 1251}, LocaleCase{"sr_RS", 1251}, LocaleCase{"sr_RS@latin", 1250},
        LocaleCase{"sr-Latn-RS", 1250}, LocaleCase{"pl_PL", 1250}, LocaleCase{"cs_CZ", 1250},
        LocaleCase{"sk_SK", 1250}, LocaleCase{"hu_HU", 1250}, LocaleCase{"ro_RO", 1250},
        LocaleCase{"hr_HR", 1250}, LocaleCase{"sl_SI", 1250}, LocaleCase{"sq_AL", 1250},
        LocaleCase{"bs_BA", 1250}, LocaleCase{"el_GR", 1253}, LocaleCase{"tr_TR", 1254},
        LocaleCase{"az_AZ", 1254}, LocaleCase{"he_IL", 1255}, LocaleCase{"ar_EG", 1256},
        LocaleCase{"fa_IR", 1256}, LocaleCase{"ur_PK", 1256}, LocaleCase{"et_EE", 1257},
        LocaleCase{"lv_LV", 1257}, LocaleCase{"lt_LT", 1257}, LocaleCase{"vi_VN", 1258},
        LocaleCase{"th_TH.UTF-8", 874}, LocaleCase{"en_US.UTF-8", 1252},
        LocaleCase{"de_DE@euro", 1252}, LocaleCase{"fr", 1252}, LocaleCase{"C", 1252},
        LocaleCase{"C.UTF-8", 1252}, LocaleCase{"POSIX", 1252}, LocaleCase{"", 1252}));

#ifndef _WIN32
// The test process never calls setlocale, so the environment decides.
class CodePageSystemLocale : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            saved_.push_back(qgetenv(name));
            // qgetenv returns an empty array for an unset variable and for an empty one, so this
            // flag is what lets TearDown tell them apart.
            wasSet_.push_back(qEnvironmentVariableIsSet(name));
        }
    }
    // gtest runs this even after a failed assertion, so later tests find the environment as it
    // was.
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (wasSet_[i]) {
                qputenv(kVariables[i], saved_[i]);
            } else {
                qunsetenv(kVariables[i]);
            }
        }
    }
    // Values are set, never removed, so passing "" tests a variable that exists but is empty.
    static void set(const char* allValue, const char* ctypeValue, const char* langValue) {
        qputenv("LC_ALL", allValue);
        qputenv("LC_CTYPE", ctypeValue);
        qputenv("LANG", langValue);
    }

    static constexpr const char* kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<QByteArray> saved_;
    std::vector<bool> wasSet_;
};

// Each step empties the variable that decided the one before: 932 from LC_ALL, 1251 from LC_CTYPE,
// 949 from LANG, then 1252 when nothing is left. This holds only while systemNumber reads the
// environment on every call; a remembered first answer would fail the second step.
TEST_F(CodePageSystemLocale, FirstNonEmptyOfLcAllLcCtypeLang) {
    set("ja_JP.UTF-8", "ru_RU", "ko_KR");
    EXPECT_EQ(CodePage::systemNumber(), 932);
    set("", "ru_RU.UTF-8", "ko_KR");
    EXPECT_EQ(CodePage::systemNumber(), 1251);
    set("", "", "ko_KR.UTF-8");
    EXPECT_EQ(CodePage::systemNumber(), 949);
    EXPECT_EQ(CodePage::system().number(), 949);
    set("", "", "");
    EXPECT_EQ(CodePage::systemNumber(), 1252);
}
#endif

}  // namespace
}  // namespace norvast
