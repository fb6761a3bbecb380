#include "cli/excludepatterns.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct MatchCase {
    QString pattern;
    QString path;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.pattern.toStdString() << " on " << c.path.toStdString();
}

// "a/a/.../a", `depth` names deep.
QString deepPath(int depth) {
    return QStringList(depth, u"a"_s).join(u'/');
}

class ExcludePattern : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ExcludePattern, MatchesThePathBelowTheInput) {
    EXPECT_EQ(ExcludePatterns({GetParam().pattern}).matches(GetParam().path), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExcludePattern,
    ::testing::Values(
        // A bare name matches any one name on the path, any case.
        MatchCase{u"*.frm"_s, u"frmMain.frm"_s, true},
        MatchCase{u"*.frm"_s, u"a/b/frmMain.FRM"_s, true},
        MatchCase{u"*.frm"_s, u"frmMain.frx"_s, false},
        MatchCase{u"legacy"_s, u"src/legacy/old.bas"_s, true},
        MatchCase{u"legacy"_s, u"src/legacy.bas"_s, false},
        MatchCase{u"m?d.bas"_s, u"mod.bas"_s, true}, MatchCase{u"m?d.bas"_s, u"mood.bas"_s, false},
        // With a separator it matches from the start; * stays within one name.
        MatchCase{u"lib/*.bas"_s, u"lib/a.bas"_s, true},
        MatchCase{u"lib/*.bas"_s, u"lib/sub/a.bas"_s, false},
        MatchCase{u"lib/*.bas"_s, u"x/lib/a.bas"_s, false},
        MatchCase{u"lib/**"_s, u"lib/sub/a.bas"_s, true},
        MatchCase{u"**/a.bas"_s, u"a.bas"_s, true}, MatchCase{u"**/a.bas"_s, u"x/y/a.bas"_s, true},
        MatchCase{u"lib\\*.bas"_s, u"lib/a.bas"_s, true},
        MatchCase{u"./lib/a.bas"_s, u"lib\\a.bas"_s, true},
        MatchCase{u"../Shared/*"_s, u"../Shared/Global.bas"_s, true},
        MatchCase{u"/lib"_s, u"lib/a.bas"_s, true},
        // A trailing separator: folders only.
        MatchCase{u"lib/"_s, u"lib/a.bas"_s, true}, MatchCase{u"lib/"_s, u"lib"_s, false},
        // Character sets.
        MatchCase{u"[ab]*.bas"_s, u"b1.bas"_s, true},
        MatchCase{u"[!ab]*.bas"_s, u"b1.bas"_s, false},
        MatchCase{u"[!ab]*.bas"_s, u"c1.bas"_s, true},
        // Other characters are literal.
        MatchCase{u"a+b (1).bas"_s, u"a+b (1).bas"_s, true},
        MatchCase{u"a.bas"_s, u"aXbas"_s, false}, MatchCase{u"[x"_s, u"[x"_s, true},
        // Seen in use: patterns that a backtracking matcher takes minutes or years over, on
        // 64-character names and deep paths. They take linear time here.
        MatchCase{u"*a*a*a*a*a*a*b"_s, QString(64, u'a'), false},
        MatchCase{u"*a*a*a*a*a*a*b"_s, QString(63, u'a') + u'B', true},
        MatchCase{u"*a*a*a*a*a*a*a*a*b"_s, QString(64, u'a'), false},
        MatchCase{u"*a*a*a*a*a*a*a*a*b"_s, u"src/"_s + QString(64, u'a') + u"/x.bas"_s, false},
        MatchCase{u"**a**a**a**a**a**a**b/x"_s, deepPath(32), false},
        MatchCase{u"**/**/**/**/**/**/**/b"_s, deepPath(40), false},
        MatchCase{u"**/**/**/**/**/**/**/b"_s, deepPath(40) + u"/b/c.bas"_s, true},
        MatchCase{u"a/**/**/**/**/**/**/b"_s, deepPath(40) + u"/b/c.bas"_s, true},
        MatchCase{u"[a]*[a]*[a]*[a]*[a]*[a]*[!a]"_s, QString(64, u'a'), false},
        MatchCase{u"?*?*?*?*?*?*?*?*?*?*b"_s, QString(64, u'a'), false}));

// The glob as a regular expression, for a backtracking engine to check small cases against.
std::string referenceExpression(const std::string& glob) {
    std::string expression;
    for (size_t i = 0; i < glob.size(); ++i) {
        if (glob.compare(i, 3, "**/") == 0) {
            expression += "(.*/)?";
            i += 2;
        } else if (glob.compare(i, 2, "**") == 0) {
            expression += ".*";
            ++i;
        } else if (glob[i] == '*') {
            expression += "[^/]*";
        } else if (glob[i] == '?') {
            expression += "[^/]";
        } else if (glob.compare(i, 4, "[!a]") == 0) {
            expression += "[^a/]";
            i += 3;
        } else if (glob.compare(i, 4, "[ab]") == 0) {
            expression += "[ab]";
            i += 3;
        } else {
            expression += glob[i];  // a, b or /: literal
        }
    }
    return expression;
}

// Random globs and names over a small alphabet, against the same glob run by std::regex.
TEST(Glob, AgreesWithABacktrackingMatcher) {
    const std::vector<std::string> pieces = {"a", "b", "/", "*", "**", "**/", "?", "[ab]", "[!a]"};
    const std::string letters = "abA/";
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round) {
        std::string glob;
        for (int n = int(random() % 6) + 1; n > 0; --n)
            glob += pieces[random() % pieces.size()];
        std::string subject;
        for (int n = int(random() % 8); n > 0; --n)
            subject += letters[random() % letters.size()];
        const std::regex reference(referenceExpression(glob), std::regex::icase);
        EXPECT_EQ(Glob(QString::fromStdString(glob)).matches(QString::fromStdString(subject)),
                  std::regex_match(subject, reference))
            << glob << " on " << subject;
    }
}

TEST(ExcludePatterns, NoPatternsMatchNothing) {
    EXPECT_FALSE(ExcludePatterns().matches(u"a.bas"_s));
    EXPECT_FALSE(ExcludePatterns({u""_s, u"/"_s}).matches(u"a.bas"_s));
}

}  // namespace
}  // namespace norvast
