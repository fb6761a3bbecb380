#include "platform/lines.h"

#include <gtest/gtest.h>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct SplitCase {
    QString text;
    QStringList lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.text.toUtf8().toHex(' ').toStdString();
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, BreaksWhereTheLineListWould) {
    EXPECT_EQ(splitLines(GetParam().text), GetParam().lines);
}

// CR LF is one break; LF CR, CR CR and every other break alone are one each. No empty line
// after a final break. NEL, VT and FF do not break lines.
INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitLines,
    ::testing::Values(SplitCase{u""_s, {}}, SplitCase{u"a"_s, {u"a"_s}},
                      SplitCase{u"a\r\n"_s, {u"a"_s}}, SplitCase{u"a\r\nb"_s, {u"a"_s, u"b"_s}},
                      SplitCase{u"a\rb\nc"_s, {u"a"_s, u"b"_s, u"c"_s}},
                      SplitCase{u"a\n\rb"_s, {u"a"_s, u""_s, u"b"_s}},
                      SplitCase{u"a\r\rb\r"_s, {u"a"_s, u""_s, u"b"_s}},
                      SplitCase{u"\r\n\r\n"_s, {u""_s, u""_s}},
                      SplitCase{u"a\u2028b\u2029"_s, {u"a"_s, u"b"_s}},
                      SplitCase{u"a\u2028\nb"_s, {u"a"_s, u""_s, u"b"_s}},
                      SplitCase{u"a\u0085b\x0B\x0C"_s, {u"a\u0085b\x0B\x0C"_s}}));

TEST(LinesText, EndsEveryLineWithCrLf) {
    EXPECT_EQ(StringLines({u"a"_s, u""_s, u"b"_s}).text(), u"a\r\n\r\nb\r\n"_s);
    EXPECT_EQ(StringLines().text(), QString());
}

}  // namespace
}  // namespace norvast
