#include "cli/linediff.h"

#include <gtest/gtest.h>

#include <random>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

// The length of a longest common subsequence, by the textbook table.
int lcsLength(const QStringList& a, const QStringList& b) {
    std::vector<std::vector<int>> table(size_t(a.size() + 1),
                                        std::vector<int>(size_t(b.size() + 1)));
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j) {
            table[size_t(i)][size_t(j)] = a[i] == b[j] ? table[size_t(i + 1)][size_t(j + 1)] + 1
                                                       : std::max(table[size_t(i + 1)][size_t(j)],
                                                                  table[size_t(i)][size_t(j + 1)]);
        }
    }
    return table[0][0];
}

QStringList randomLines(std::mt19937& random, int maxLength, int alphabet) {
    QStringList lines;
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
    for (int i = 0; i < length; ++i)
        lines.append(
            QString(QChar(u'a' + std::uniform_int_distribution<int>(0, alphabet - 1)(random))));
    return lines;
}

// Every script must turn the old lines into the new ones, and be as short as possible.
TEST(DiffLines, GivesAShortestScriptThatTurnsOldIntoNew) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        const int alphabet = 1 + round % 6;
        const QStringList a = randomLines(random, 1 + round % 40, alphabet);
        const QStringList b = randomLines(random, 1 + round % 40, alphabet);
        const std::vector<LineEdit> edits = diffLines(a, b);

        QStringList rebuilt;
        int oldSeen = 0;
        int changes = 0;
        for (const LineEdit& edit : edits) {
            switch (edit.kind) {
                case EditKind::Keep:
                    ASSERT_EQ(edit.oldIndex, oldSeen);
                    ASSERT_EQ(a[edit.oldIndex], b[edit.newIndex]);
                    rebuilt.append(a[edit.oldIndex]);
                    ++oldSeen;
                    break;
                case EditKind::Remove:
                    ASSERT_EQ(edit.oldIndex, oldSeen);
                    ++oldSeen;
                    ++changes;
                    break;
                case EditKind::Insert:
                    rebuilt.append(b[edit.newIndex]);
                    ++changes;
                    break;
            }
        }
        ASSERT_EQ(oldSeen, a.size());
        ASSERT_EQ(rebuilt, b) << "round " << round;
        ASSERT_EQ(changes, a.size() + b.size() - 2 * lcsLength(a, b)) << "round " << round;
    }
}

struct UnifiedCase {
    const char* name;
    QStringList oldLines;
    QStringList newLines;
    const char* expected;
};

void PrintTo(const UnifiedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnifiedDiff : public ::testing::TestWithParam<UnifiedCase> {};

TEST_P(UnifiedDiff, FormatsHunksAsDiffDoes) {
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
        UnifiedCase{"context is cut at three lines",
                    {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"x"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s},
                    {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s},
                    "--- a/m.bas\n+++ b/m.bas\n@@ -2,7 +2,6 @@\n 2\n 3\n 4\n-x\n 5\n 6\n 7\n"},
        UnifiedCase{"six kept lines join two changes",
                    {u"x"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"y"_s},
                    {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s},
                    "--- a/m.bas\n+++ b/m.bas\n@@ -1,8 +1,6 @@\n-x\n 1\n 2\n 3\n 4\n 5\n 6\n-y\n"},
        UnifiedCase{"Hangul in UTF-8",
                    {u"x = 1 ' 주석"_s},
                    {u"x = 1 "_s},
                    "--- a/m.bas\n+++ b/m.bas\n@@ -1 +1 @@\n-x = 1 ' \xEC\xA3\xBC\xEC\x84\x9D\n"
                    "+x = 1 \n"}));

}  // namespace
}  // namespace norvast
