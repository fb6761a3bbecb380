// The --check report lines, from a file's original and converted lines.
#include "cli/checkreport.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

// Report lines name files as the platform writes paths.
#ifdef _WIN32
#define SEP "\\"
#else
// A string literal, so that it joins its neighbours at compile time: "src" SEP "a.bas" is one
// expected string.
#define SEP "/"
#endif

// The two lists run in parallel: converted[i] is what is left of original[i] once its comment is
// gone, and a removed line stays as an empty string.
struct ReportCase {
    const char* name;
    QString file;
    QStringList original;
    QStringList converted;
    const char* expected;  // UTF-8
};

// GoogleTest finds this by the argument's type and prints the case's name on a failure instead of
// its bytes.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CheckReport, OneLinePerChangedLine) {
    const ReportCase& c = GetParam();
    // Leaves out the format, code page and module, so the defaults must give the plain text form.
    EXPECT_EQ(checkReport(c.file, c.original, c.converted).toStdString(), c.expected);
}

// The column is one more than the number of characters left in the converted line. "x = 1 " leaves
// 6, so the comment is at 7; an emptied line gives 1. In the case beyond 16 bits 8 characters are
// left and the column is 9, where counting UTF-16 units would give 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckReport,
    ::testing::Values(
        ReportCase{"unchanged lines give nothing",
                   u"a.bas"_s,
                   {u"x = 1"_s, u""_s, u"MsgBox \"Don't\""_s},
                   {u"x = 1"_s, u""_s, u"MsgBox \"Don't\""_s},
                   ""},
        ReportCase{"comment after code, full-line and indented comments",
                   u"src/a.bas"_s,
                   {u"x = 1 ' set x"_s, u"' whole"_s, u"y = 2"_s, u"    ' indented"_s},
                   {u"x = 1 "_s, u""_s, u"y = 2"_s, u"    "_s},
                   "src" SEP "a.bas:1:7: ' set x\n"
                   "src" SEP "a.bas:2:1: ' whole\n"
                   "src" SEP "a.bas:4:5: ' indented\n"},
        ReportCase{"a continued comment's lines are whole",
                   u"a.bas"_s,
                   {u"x = 1 ' a _"_s, u"  b"_s},
                   {u"x = 1 "_s, u""_s},
                   "a.bas:1:7: ' a _\n"
                   "a.bas:2:1:   b\n"},
        ReportCase{"columns count characters, not bytes",
                   u"한글.bas"_s,
                   {u"s = \"한글\" ' 주석"_s},
                   {u"s = \"한글\" "_s},
                   "한글.bas:1:10: ' 주석\n"},
        ReportCase{"a character beyond 16 bits counts once",
                   u"a.bas"_s,
                   {u"s = \"😀\" ' c"_s},
                   {u"s = \"😀\" "_s},
                   "a.bas:1:9: ' c\n"},
        ReportCase{"an undecodable byte's escape counts once",
                   u"a.bas"_s,
                   {u"s = \"\xDC80\" ' c"_s},
                   {u"s = \"\xDC80\" "_s},
                   "a.bas:1:9: ' c\n"},
        ReportCase{"control characters cannot break the line or drive the terminal",
                   u"new\nline.bas"_s,
                   {u"\tx ' \x1b[31mred\r\tz"_s},
                   {u"\tx "_s},
                   "new\\nline.bas:1:4: ' \\x1b[31mred\\r\\tz\n"},
        ReportCase{"place holders in names and comments are text",
                   u"%1%2.bas"_s,
                   {u"x ' %1 %3"_s},
                   {u"x "_s},
                   "%1%2.bas:1:3: ' %1 %3\n"},
        ReportCase{
            "standard input is named -", u"-"_s, {u"x = 1 ' c"_s}, {u"x = 1 "_s}, "-:1:7: ' c\n"}));

// A whole run's report, byte for byte: a file's two entries, another's (a document's module)
// after the separator, and what the run begins and ends with. Where separators and line ends go is
// what a JSON reader forgives and a comparison of two runs does not.
TEST(CheckReportRun, JoinsTheFilesAsTheFormatDoes) {
    struct RunCase {
        CheckFormat format;
        const char* expected;
    };
    // The code pages 949 and 1252 passed below appear in the JSON form alone. The module follows
    // the file name after a colon in the text form, after an escaped colon in GitHub's, and as a
    // key of its own in JSON.
    const RunCase cases[] = {
        {CheckFormat::Text, "a.bas:1:7: ' c\na.bas:2:1: ' e\nd.xlsm:M 1:2:1: ' d\n"},
        {CheckFormat::GitHub,
         "::warning file=a.bas,line=1,col=7::' c\n"
         "::warning file=a.bas,line=2,col=1::' e\n"
         "::warning file=d.xlsm%3AM 1,line=2,col=1::' d\n"},
        {CheckFormat::Json,
         "[\n"
         "  {\"path\": \"a.bas\", \"line\": 1, \"column\": 7, \"comment\": \"' c\", "
         "\"codePage\": 949},\n"
         "  {\"path\": \"a.bas\", \"line\": 2, \"column\": 1, \"comment\": \"' e\", "
         "\"codePage\": 949},\n"
         "  {\"path\": \"d.xlsm\", \"module\": \"M 1\", \"line\": 2, \"column\": 1, "
         "\"comment\": \"' d\", \"codePage\": 1252}\n"
         "]\n"},
    };
    for (const RunCase& c : cases) {
        // The order a run has to keep: start, first file, separator, next file, end. The separator
        // is asked for in each format, though only JSON needs a comma there.
        const QByteArray run = checkReportStart(c.format) +
                               checkReport(u"a.bas"_s, {u"x = 1 ' c"_s, u"' e"_s},
                                           {u"x = 1 "_s, u""_s}, c.format, 949) +
                               checkReportSeparator(c.format) +
                               checkReport(u"d.xlsm"_s, {u"y"_s, u"' d"_s}, {u"y"_s, u""_s},
                                           c.format, 1252, u"M 1"_s) +
                               checkReportEnd(c.format, true, true);
        EXPECT_EQ(run.toStdString(), c.expected) << int(c.format);
        // A run without entries passes false as the end's second argument. JSON must still be a
        // whole array, "[\n]\n", while the two line formats write nothing at all.
        EXPECT_EQ(
            (checkReportStart(c.format) + checkReportEnd(c.format, false, true)).toStdString(),
            c.format == CheckFormat::Json ? "[\n]\n" : "")
            << int(c.format);
    }
}

// The shortcuts of the report on bytes give what the general way gives.
TEST(ShownComment, AppendedAsTheGeneralWayShowsIt) {
    // Plain and Hangul text, control characters, lone surrogates, a surrogate pair, a byte order
    // mark, a line separator and a null string: each may take another path through the escaping.
    const QStringList comments = {
        u"' plain"_s,      u"' 주석 설명"_s,   u"' \x1b[31m\t"_s, u"' \u0085\u009b\u00a0"_s,
        u"' a/b\\c"_s,     u"' \xDC80 lone"_s, u"' \xD800"_s,     u"' 😀 pair"_s,
        u"\uFEFF' mark"_s, u"' \u2028"_s,      u"' \x7f"_s,       QString(),
    };
    const CodePage utf8CodePage(CodePage::kUtf8);
    for (const QString& comment : comments) {
        // Begins with some text, so that a function which overwrites its target instead of adding
        // to it fails.
        QByteArray appended = "kept";
        appendShownComment(appended, comment);
        EXPECT_EQ(appended, "kept" + shownComment(comment)) << comment.toStdString();

        // UTF-8 that is shown as it is needs no decoding: its bytes are what would be shown.
        const QByteArray utf8 = comment.toUtf8();
        // The rule goes one way: a true answer promises that the bytes equal the shown form, a
        // false one promises nothing. The expected text comes from decoding the bytes again, not
        // from the comment, because UTF-8 cannot carry a lone surrogate.
        if (isShownAsItIs(utf8)) {
            EXPECT_EQ(utf8, shownComment(utf8CodePage.decode(utf8))) << comment.toStdString();
        }
    }
    // The loop would also pass if the answer were always false or if these inputs were missing
    // from it, so fixed answers are asked for here. The byte FF never occurs in UTF-8, and a tab
    // is shown as an escape.
    EXPECT_FALSE(isShownAsItIs("' \xC2\x85"));  // U+0085, a C1 control
    EXPECT_FALSE(isShownAsItIs("' \xFF"));
    EXPECT_FALSE(isShownAsItIs("' \t"));
    // The one case that must be true: a whole three-byte Hangul character.
    EXPECT_TRUE(isShownAsItIs("' \xEC\xA3\xBC"));
}

}  // namespace
}  // namespace norvast
