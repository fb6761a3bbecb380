/*
 * Checks the text of a unified diff between two lists of lines, byte for byte. A table of cases
 * feeds one parameterized test that fixes the hunk ranges, the context and the order of removed
 * and added lines under a constant file name. A separate test holds the lines constant and varies
 * the path and the optional notes, which fixes the header.
 */
#include "cli/linediff.h"

#include <gtest/gtest.h>

#include <random>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct UnifiedCase {
    const char* name;
    // Lines carry no line break of their own; the diff ends each one with "\n".
    QStringList oldLines;
    QStringList newLines;
    // Empty when both sides are equal: not even the "---" and "+++" header is written then.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnifiedCase; a failure then shows the case's name.
void PrintTo(const UnifiedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnifiedDiff : public ::testing::TestWithParam<UnifiedCase> {};

// Where both sides have lines, their counts are equal, so a changed line stands at the same index
// in each.
TEST_P(UnifiedDiff, PairsLineIWithLineI) {
    EXPECT_EQ(unifiedDiff(u"m.bas"_s, GetParam().oldLines, GetParam().newLines).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnifiedDiff,
    ::testing::Values(
        UnifiedCase{"equal", {u"a"_s, u"b"_s}, {u"a"_s, u"b"_s}, ""},
        UnifiedCase{
            "one line", {u"' c"_s}, {u""_s}, "--- a/m.bas\n+++ b/m.bas\n@@ -1 +1 @@\n-' c\n+\n"},
        UnifiedCase{"into empty",
                    {u"a"_s, u"b"_s},
                    {},
                    "--- a/m.bas\n+++ b/m.bas\n@@ -1,2 +0,0 @@\n-a\n-b\n"},
        UnifiedCase{"from empty", {}, {u"a"_s}, "--- a/m.bas\n+++ b/m.bas\n@@ -0,0 +1 @@\n+a\n"},
        UnifiedCase{
            "context is cut at three lines",
            {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"x ' c"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s},
            {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"x "_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s},
            "--- a/m.bas\n+++ b/m.bas\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-x ' c\n+x \n 5\n 6\n 7\n"},
        UnifiedCase{
            "six kept lines join two changes",
            {u"'x"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"'y"_s},
            {u""_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u""_s},
            "--- a/m.bas\n+++ b/m.bas\n@@ -1,8 +1,8 @@\n-'x\n+\n 1\n 2\n 3\n 4\n 5\n 6\n-'y\n+\n"},
        UnifiedCase{"seven kept lines part two hunks",
                    {u"'x"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"'y"_s},
                    {u""_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u""_s},
                    "--- a/m.bas\n+++ b/m.bas\n@@ -1,4 +1,4 @@\n-'x\n+\n 1\n 2\n 3\n"
                    "@@ -6,4 +6,4 @@\n 5\n 6\n 7\n-'y\n+\n"},
        UnifiedCase{"a run of changes: its removals, then its additions",
                    {u"a ' 1"_s, u"' 2 _"_s, u"b"_s},
                    {u"a "_s, u""_s, u""_s},
                    "--- a/m.bas\n+++ b/m.bas\n@@ -1,3 +1,3 @@\n-a ' 1\n-' 2 _\n-b\n+a \n+\n+\n"},
        UnifiedCase{"Hangul in UTF-8",
                    {u"x = 1 ' 주석"_s},
                    {u"x = 1 "_s},
                    "--- a/m.bas\n+++ b/m.bas\n@@ -1 +1 @@\n-x = 1 ' \xEC\xA3\xBC\xEC\x84\x9D\n"
                    "+x = 1 \n"}));

}  // namespace
}  // namespace norvast

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

TEST(UnifiedDiffHeader, NotesComeFirstAndPathsAreClean) {
    const QStringList lines = {u"' c"_s};
    EXPECT_EQ(unifiedDiff(u"./src//x.bas"_s, lines, {u""_s}, {u"line ends: CR LF"_s}).toStdString(),
              "# line ends: CR LF\n--- a/src/x.bas\n+++ b/src/x.bas\n@@ -1 +1 @@\n-' c\n+\n");
    // An absolute path gets no "a/" or "b/" prefix, but its doubled slash is still reduced to one.
    EXPECT_EQ(unifiedDiff(u"/work//x.bas"_s, lines, {u""_s}).toStdString(),
              "--- /work/x.bas\n+++ /work/x.bas\n@@ -1 +1 @@\n-' c\n+\n");
    // A raw line break in the name would split the header line in two, so it appears as a
    // backslash and "n".
    EXPECT_EQ(unifiedDiff(u"a\nb.bas"_s, lines, {u""_s}).toStdString(),
              "--- a/a\\nb.bas\n+++ b/a\\nb.bas\n@@ -1 +1 @@\n-' c\n+\n");
}

}  // namespace
}  // namespace norvast
