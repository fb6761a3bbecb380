// norvast-cli as a filter: one input, from standard input or a path, converted to standard
// output in the save format.
#include "clitestsupport.h"
#include "support/systemtexts.h"

#include "platform/codepage.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace norvast {
namespace {

using namespace test::clinames;

// Fixtures of every kind the loader knows: 8-bit text with each line break, byte-order marks,
// bytes invalid in the code page, an empty file, rich text, and a module of the sample project.
class FilterFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(FilterFixture, WritesTheWindowsConvertedTextFromStdinAndFromAPath) {
    const QString path = test::fixturePath(QString::fromUtf8(GetParam()));
    const QByteArray expected = test::convertedBytes(path, CodePage(949));

    const test::CliResult fromPath = runCli(kCodePage949 + QStringList{path});
    EXPECT_EQ(fromPath.exitCode, 0);
    EXPECT_EQ(fromPath.out, expected);
    EXPECT_EQ(fromPath.err, QByteArray());

    const QByteArray input = test::fixtureBytes(QString::fromUtf8(GetParam()));
    for (const QStringList& arguments : {kCodePage949, kCodePage949 + QStringList{u"-"_s}}) {
        const test::CliResult fromStdin = runCli(arguments, input);
        EXPECT_EQ(fromStdin.exitCode, 0) << utf8(arguments.join(u' '));
        EXPECT_EQ(fromStdin.out, expected) << utf8(arguments.join(u' '));
        EXPECT_EQ(fromStdin.err, QByteArray());
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FilterFixture,
                         ::testing::Values("text/cp949-crlf.bas", "text/lf-only.bas",
                                           "text/cr-only.bas", "text/no-final-break.bas",
                                           "text/utf8-bom.bas", "text/utf16le-bom.bas",
                                           "text/utf16be-bom.bas", "text/cp949-invalid.bas",
                                           "text/empty.bas", "wordpad.rtf", "project/modMain.bas"));

TEST(Filter, AMarkedFileKeepsItsEncodingWhateverTheCodePage) {
    // Hangul in code behind a UTF-8 mark stays UTF-8, also where the code page has no such
    // letters.
    const QByteArray input = "\xEF\xBB\xBFs = \"\xED\x95\x9C\xEA\xB8\x80\" ' \xEC\xA3\xBC\r\n";
    const QByteArray expected = "\xEF\xBB\xBFs = \"\xED\x95\x9C\xEA\xB8\x80\" \r\n";
    for (const char* codePage : {"949", "1252", "65001"}) {
        const test::CliResult result = runCli({u"--code-page"_s, QLatin1String(codePage)}, input);
        EXPECT_EQ(result.exitCode, 0) << codePage;
        EXPECT_EQ(result.out, expected) << codePage;
    }
}

TEST(Filter, CodePageOptionChoosesTheEncodingOfUnmarkedText) {
    // The same bytes read as 8-bit text: each code page gives them back as they were.
    const QByteArray input = "s = \"\xC7\xD1\" ' \xC1\xD6\r\n";
    struct Expected {
        const char* codePage;
        QByteArray out;
    };
    for (const Expected& c : {
             Expected{"949", "s = \"\xC7\xD1\" \r\n"}, Expected{"1252", "s = \"\xC7\xD1\" \r\n"},
             Expected{"1361", "s = \"\xC7\xD1\" \r\n"},  // Johab: decoded, not cut on its bytes
         }) {
        const test::CliResult result = runCli({u"--code-page"_s, QLatin1String(c.codePage)}, input);
        EXPECT_EQ(result.exitCode, 0) << c.codePage;
        EXPECT_EQ(result.out, c.out) << c.codePage;
    }
}

struct BadInputCase {
    const char* name;
    QStringList arguments;  // "DIR" stands for a temporary folder holding the files below
    std::string expectedLine;
};

void PrintTo(const BadInputCase& c, std::ostream* os) {
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

// Each bad input gets exactly one line on stderr, nothing on stdout, and exit code 2.
TEST_P(BadInput, GetsOneLineOnStderrAndExitCode2) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeBytes(dir.filePath(u"good.bas"_s), "x = 1 ' c\r\n");
    test::writeBytes(dir.filePath(u"broken.rtf"_s), "{\\rtf1\\ansi {\\b unbalanced");

    QStringList arguments;
    for (const QString& argument : GetParam().arguments)
        arguments.append(QString(argument).replace(u"DIR"_s, dir.path()));
    const test::CliResult result = runCli(arguments, "x = 1 ' c\r\n");

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, QByteArray());
    std::string expected = GetParam().expectedLine;
    // Paths as messages show them, in the platform's separators, and the system's own text.
    const std::string shownDir = utf8(test::systemtext::shown(dir.path() + u'/'));
    for (size_t at; (at = expected.find("DIR/")) != std::string::npos;)
        expected.replace(at, 4, shownDir);
    const std::string missing = utf8(test::systemtext::missingFile());
    for (size_t at; (at = expected.find("{missing}")) != std::string::npos;)
        expected.replace(at, 9, missing);
    EXPECT_EQ(result.errLines(), std::vector<std::string>{expected});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadInputCase{"unknown code page",
                     {u"--code-page"_s, u"12345"_s, u"DIR/good.bas"_s},
                     "norvast-cli: Unknown code page 12345"},
        BadInputCase{"code page not a number",
                     {u"--code-page"_s, u"abc"_s},
                     "norvast-cli: Invalid code page \"abc\""},
        BadInputCase{"unreadable path",
                     {u"DIR/missing.bas"_s},
                     "norvast-cli: DIR/missing.bas: Cannot open file: {missing}"},
        BadInputCase{"malformed rich text",
                     {u"DIR/broken.rtf"_s},
                     "norvast-cli: DIR/broken.rtf: Failed to Load Stream"},
        BadInputCase{"several inputs without a mode",
                     {u"DIR/good.bas"_s, u"-"_s},
                     "norvast-cli: several inputs need --in-place, --check or --diff"},
        BadInputCase{"two modes",
                     {u"--check"_s, u"--diff"_s, u"DIR/good.bas"_s},
                     "norvast-cli: --in-place, --check, --diff, --diff-utf8, --restore and "
                     "--output exclude each other"},
        BadInputCase{"unknown option", {u"--silent"_s}, "norvast-cli: Unknown option 'silent'."},
        // Seen in use: "Unknown options: w, e, i, r, d, ., b, a, s."
        BadInputCase{"a word after one dash",
                     {u"--check"_s, u"-weird.bas"_s},
                     "norvast-cli: Unknown option 'weird.bas'; put -- before names that start "
                     "with -"},
        BadInputCase{"a format without --check",
                     {u"--diff"_s, u"--format=json"_s, u"DIR/good.bas"_s},
                     "norvast-cli: --format goes with --check"},
        BadInputCase{"an unknown format",
                     {u"--check"_s, u"--format=xml"_s, u"DIR/good.bas"_s},
                     "norvast-cli: Unknown format \"xml\" (text, github, json, sarif)"},
        // Seen in use: a folder named "-" was made.
        BadInputCase{"a copy to standard output",
                     {u"--output"_s, u"-"_s, u"DIR/good.bas"_s},
                     "norvast-cli: --output needs a folder; a copy of several files cannot go to "
                     "standard output (-)"}));

// What follows "--" is a name, and an option's value may start with "-".
TEST(Arguments, NamesThatStartWithADash) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeBytes(dir.filePath(u"-weird.bas"_s), "x = 1 ' c\r\n");
    const test::CliResult named = runCli({u"--"_s, u"-weird.bas"_s}, {}, dir.path());
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_EQ(named.out, "x = 1 \r\n");
    const test::CliResult excluded = runCli(
        {u"--check"_s, u"--exclude"_s, u"-weird.bas"_s, u"--"_s, u"-weird.bas"_s}, {}, dir.path());
    EXPECT_EQ(excluded.exitCode, 0) << excluded.err.toStdString();
    EXPECT_EQ(excluded.out, QByteArray());
}

}  // namespace
}  // namespace norvast
