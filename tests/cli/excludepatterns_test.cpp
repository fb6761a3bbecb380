#include "cli/excludepatterns.h"

#include <gtest/gtest.h>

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
        MatchCase{u"a.bas"_s, u"aXbas"_s, false}, MatchCase{u"[x"_s, u"[x"_s, true}));

TEST(ExcludePatterns, NoPatternsMatchNothing) {
    EXPECT_FALSE(ExcludePatterns().matches(u"a.bas"_s));
    EXPECT_FALSE(ExcludePatterns({u""_s, u"/"_s}).matches(u"a.bas"_s));
}

}  // namespace
}  // namespace norvast
