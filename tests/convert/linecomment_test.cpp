/*
 * Runs DeleteLineComment on single lines and on one run of consecutive lines, and checks both
 * results of a call: the text it returns and the flag it leaves behind. The flag is the only state
 * passed from line to line, so lines must be given in order with the same variable. The table sets
 * the flag by hand to reach either state in one call, while the last test lets the calls carry it
 * themselves.
 */
#include "convert/linecomment.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

namespace norvast {
namespace {

struct RuleCase {
    const char* input;
    // True means the line before ended in a comment continued with " _", so this line comes back
    // empty whatever it holds.
    bool flagIn;
    const char* output;
    // Set only when comment text ends in " _". Code that ends in " _", as in "x = a + _", leaves
    // it clear.
    bool flagOut;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << "[" << c.input << "] flag " << c.flagIn;
}

class DeleteLineCommentTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DeleteLineCommentTable, GivesOutputAndFlag) {
    const RuleCase& c = GetParam();
    // The returned view owns no bytes, so the line is held in a variable that outlives the checks
    // below.
    const QByteArray line(c.input);
    // A copy, because the call writes its result over the flag and the parameter is const.
    bool flag = c.flagIn;
    const QByteArrayView out = DeleteLineComment(line, flag);
    EXPECT_EQ(out.toByteArray(), QByteArray(c.output));
    EXPECT_EQ(flag, c.flagOut);
    // The output is always a prefix of the input.
    EXPECT_TRUE(line.startsWith(out));
}

constexpr bool kClear = false;
constexpr bool kSet = true;

// An apostrophe counts only outside a literal: in "s = "it's" & t ' note" the one in "it's" is
// passed over and the cut falls before the second, keeping the space ahead of it. Quotes after the
// cut have no effect. The underscore must come last and follow a space: "' a _b" and an
// apostrophe, tab and underscore both leave the flag clear.
INSTANTIATE_TEST_SUITE_P(
    Lines, DeleteLineCommentTable,
    ::testing::Values(
        RuleCase{"x = 1", kClear, "x = 1", kClear}, RuleCase{"", kClear, "", kClear},
        RuleCase{"' full-line comment", kClear, "", kClear}, RuleCase{"'", kClear, "", kClear},
        RuleCase{"    ' indented comment", kClear, "    ", kClear},
        RuleCase{"x = 1 ' set x", kClear, "x = 1 ", kClear},
        RuleCase{"x = 1' set x", kClear, "x = 1", kClear},
        RuleCase{"MsgBox \"Hello\" ' greet", kClear, "MsgBox \"Hello\" ", kClear},
        RuleCase{"MsgBox \"Don't\"", kClear, "MsgBox \"Don't\"", kClear},
        RuleCase{"MsgBox \"Don't\" ' greet", kClear, "MsgBox \"Don't\" ", kClear},
        RuleCase{"s = \"it's\" & t", kClear, "s = \"it's\" & t", kClear},
        RuleCase{"s = \"it's\" & t ' note", kClear, "s = \"it's\" & t ", kClear},
        RuleCase{"s = \"'\"", kClear, "s = \"'\"", kClear},
        RuleCase{"s = \"abc'\" ' note", kClear, "s = \"abc'\" ", kClear},
        RuleCase{"s = \"He said \"\"hi\"\"\"  ' quote", kClear, "s = \"He said \"\"hi\"\"\"  ",
                 kClear},
        RuleCase{"s = \"It's \"\"fine\"\"\"", kClear, "s = \"It's \"\"fine\"\"\"", kClear},
        RuleCase{"a = \"it's\": b = \"x\" ' c", kClear, "a = \"it's\": b = \"x\" ", kClear},
        RuleCase{"x = 1 ' say \"hi\"", kClear, "x = 1 ", kClear},
        RuleCase{"x = \"a\" ' it's \"b\"", kClear, "x = \"a\" ", kClear},
        RuleCase{"x = 1 ' 5\" screen", kClear, "x = 1 ", kClear},
        RuleCase{"s = \"it's\" ' it's \"odd", kClear, "s = \"it's\" ", kClear},
        RuleCase{"' MsgBox \"hi\"", kClear, "", kClear},
        RuleCase{"    ' MsgBox \"hi\"", kClear, "    ", kClear},
        RuleCase{"    ' say \"hi", kClear, "    ", kClear},
        RuleCase{"Rem a comment", kClear, "Rem a comment", kClear},
        RuleCase{"x = 1: Rem note", kClear, "x = 1: Rem note", kClear},
        RuleCase{"Dim a_b ' note", kClear, "Dim a_b ", kClear},
        RuleCase{"x = a + _", kClear, "x = a + _", kClear},
        RuleCase{"' first part _", kClear, "", kSet}, RuleCase{"  second part", kSet, "", kClear},
        RuleCase{"' _", kClear, "", kSet}, RuleCase{"x = 1 ' a _b", kClear, "x = 1 ", kClear},
        RuleCase{"y = 2", kSet, "", kClear},
        RuleCase{"x = a + _ ' note", kClear, "x = a + _ ", kClear},
        RuleCase{"    b", kSet, "", kClear}, RuleCase{"MsgBox \"x\" & y", kSet, "", kClear},
        RuleCase{"MsgBox \"a\" ' note _", kClear, "MsgBox \"a\" ", kSet},
        RuleCase{"x = 1 '\t_", kClear, "x = 1 ", kClear},
        // A continued line that itself ends in " _" keeps the comment going, whatever it holds.
        RuleCase{"MsgBox \"it's\" ' x _", kSet, "", kSet},
        // An unterminated literal runs to the end of the line: no comment in it.
        RuleCase{"s = \"abc ' not a comment", kClear, "s = \"abc ' not a comment", kClear},
        // Code continued with " _" and no comment leaves the flag cleared.
        RuleCase{"s = \"a\" & _", kClear, "s = \"a\" & _", kClear},
        // Bytes of the 8-bit code page pass through untouched (CP949 Hangul before a comment).
        RuleCase{"x = \"\xC7\xD1\xB1\xDB\" ' \xC1\xD6\xBC\xAE", kClear, "x = \"\xC7\xD1\xB1\xDB\" ",
                 kClear}));

// A comment continued over three lines empties all three; the fourth is handled normally.
TEST(DeleteLineComment, FollowsAContinuedCommentOverSeveralLines) {
    const std::vector<QByteArray> lines = {"' line one _", "  line two _", "  line three",
                                           "x = 1 ' four"};
    const std::vector<QByteArray> expected = {"", "", "", "x = 1 "};
    // The flag after each line, not before it: the third line is emptied by the flag it receives,
    // yet leaves it clear.
    const std::vector<bool> flags = {true, true, false, false};
    // Declared outside the loop so that each call starts from what the one before left.
    bool flag = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(DeleteLineComment(lines[i], flag).toByteArray(), expected[i]) << i;
        EXPECT_EQ(flag, flags[i]) << i;
    }
}

}  // namespace
}  // namespace norvast
