// --diff as a patch: applied with git apply and with patch -p1 to a copy of the inputs, it must
// write exactly the bytes --in-place writes, whatever the files' code page and line ends.

#include "cli/filepatch.h"
#include "clitestsupport.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct PatchCase {
    const char* name;
    const char* codePage;
    // Files written below the input folder "src" (relative path -> bytes), or empty for the
    // sample project fixture.
    QList<QPair<QString, QByteArray>> files;
};

// GoogleTest finds this through the argument's namespace and prints the name; without it the
// struct would be shown as raw bytes.
void PrintTo(const PatchCase& c, std::ostream* os) {
    *os << c.name;
}

// "' 주석" and "변수" in code page 949, and the same in UTF-8.
const QByteArray kHangul949 = "' \xC1\xD6\xBC\xAE";
const QByteArray kVariable949 = "\xBA\xAF\xBC\xF6";
const QByteArray kHangulUtf8 = "' \xEC\xA3\xBC\xEC\x84\x9D";

// A module of `lines` kept lines around two commented ones, every line ending with `end`.
QByteArray module(const QByteArray& comment, const QByteArray& end, int lines = 12) {
    QByteArray bytes = "Attribute VB_Name = \"M\"" + end + comment + end;
    for (int i = 0; i < lines; ++i)
        bytes += "x" + QByteArray::number(i) + " = \"it's\"" + end;
    return bytes + "y = 1 " + comment + end + "End Sub";
}

// Runs `program` in `folder` with `input` on standard input; its exit code, -1 if it did not
// run.
int runTool(const QString& program, const QStringList& arguments, const QString& folder,
            const QByteArray& input, QByteArray* errors) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No user's or system's git configuration (core.autocrlf) may change what is applied.
    environment.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
    environment.insert(u"GIT_CONFIG_GLOBAL"_s, QProcess::nullDevice());
    // The search for a repository stops at the folder itself, so the settings of one that happens
    // to lie around the temporary folder have no effect.
    environment.insert(u"GIT_CEILING_DIRECTORIES"_s, QDir(folder).absolutePath() + u"/.."_s);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    process.write(input);
    // Both tools read the patch up to the end of input; with the channel left open they would wait
    // for more until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return -1;
    *errors = process.readAllStandardError() + process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Works on four copies of one input: "original" stays as it was for comparison, "in-place" gets
// the tool's own result, and "git-apply" and "patch" get the diff through the program each is
// named after. GoogleTest makes a new object for each test, so no run sees another's files.
class DiffApplies : public ::testing::TestWithParam<PatchCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
#ifdef Q_OS_WIN
        GTEST_SKIP() << "git and patch are run on Linux only";
#endif
        if (QStandardPaths::findExecutable(u"git"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"patch"_s).isEmpty())
            GTEST_SKIP() << "git and patch are needed to apply the diff (scripts/test.sh "
                            "installs them)";
        const QString original = path(u"original"_s);
        if (GetParam().files.isEmpty()) {
            test::copyFolder(test::fixturePath(u"project"_s), original + u"/src"_s);
        } else {
            for (const auto& [name, bytes] : GetParam().files) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(original + u"/src/"_s + name).path()));
                test::writeBytes(original + u"/src/"_s + name, bytes);
            }
        }
        for (const QString& copy : {u"in-place"_s, u"git-apply"_s, u"patch"_s})
            test::copyFolder(original, path(copy));
    }

    QString path(const QString& name) const {
        return root_.filePath(name);
    }

    QStringList arguments(const QString& mode) const {
        // The input is relative and each run starts in its own copy, so the patch names src/...
        // and fits the other copies too; an absolute path would tie it to the copy it was made in.
        const QString input = GetParam().files.isEmpty() ? u"src/Sample.vbp"_s : u"src"_s;
        return {u"--code-page"_s, QString::fromLatin1(GetParam().codePage), mode, input};
    }

    // Every file of the copy `name` that the original has, and no other, holds the bytes of the
    // same file after --in-place (whose new backups are its own); UTF-16 files, left out of the
    // patch, keep their own.
    void expectAsInPlace(const QString& name) const {
        const QMap<QString, QByteArray> original = test::filesBelow(path(u"original"_s));
        const QMap<QString, QByteArray> inPlace = test::filesBelow(path(u"in-place"_s));
        const QMap<QString, QByteArray> patched = test::filesBelow(path(name));
        // Files the tools leave behind, such as rejects or backups of their own, fail here as
        // extra names. The backups of --in-place are passed over because the loop follows the
        // original's names.
        EXPECT_EQ(patched.keys(), original.keys()) << test::utf8(name);
        for (auto it = original.cbegin(); it != original.cend(); ++it) {
            const bool utf16 =
                it.value().startsWith("\xFF\xFE") || it.value().startsWith("\xFE\xFF");
            EXPECT_EQ(patched.value(it.key()), utf16 ? it.value() : inPlace.value(it.key()))
                << test::utf8(name) << ": " << test::utf8(it.key());
        }
    }

    QTemporaryDir root_;
};

TEST_P(DiffApplies, WithGitApplyAndPatchAsInPlaceWrites) {
    // The diff is made in the copy that patch changes later, so this run and the comparison below
    // must come before that.
    const test::CliResult diff = test::runCli(arguments(u"--diff"_s), {}, path(u"patch"_s));
    ASSERT_EQ(diff.exitCode, 0) << diff.err.toStdString();
    ASSERT_FALSE(diff.out.isEmpty());
    test::expectSameFiles(path(u"patch"_s), path(u"original"_s));  // --diff changes nothing
    const test::CliResult inPlace =
        test::runCli(arguments(u"--in-place"_s), {}, path(u"in-place"_s));
    ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err.toStdString();

    QByteArray errors;
    // git apply strips the "a/" and "b/" by default, as -p1 does for patch below. The whitespace
    // option silences warnings about lines that now end in a space.
    EXPECT_EQ(runTool(u"git"_s, {u"apply"_s, u"--whitespace=nowarn"_s}, path(u"git-apply"_s),
                      diff.out, &errors),
              0)
        << errors.toStdString();
    expectAsInPlace(u"git-apply"_s);
    // No fuzz means the context must match exactly, so a wrong context line is a failure, and
    // --batch keeps patch from asking questions.
    EXPECT_EQ(runTool(u"patch"_s, {u"-p1"_s, u"--fuzz=0"_s, u"--batch"_s, u"--quiet"_s},
                      path(u"patch"_s), diff.out, &errors),
              0)
        << errors.toStdString();
    expectAsInPlace(u"patch"_s);
}

// An empty list picks the sample project. The literals in separators.bas are cut after \xA8 and
// \xA9 because a following b or d would be read as part of the hex escape, and the _ba suffix
// keeps the NUL bytes of the UTF-16 text. kept.bas has no comment and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Files, DiffApplies,
    ::testing::Values(
        PatchCase{"sample_project_949", "949", {}},
        PatchCase{"code_page_949",
                  "949",
                  {{u"crlf.bas"_s, module(kHangul949, "\r\n")},
                   {u"lf.bas"_s, module(kHangul949, "\n")},
                   {u"cr.bas"_s, module(kHangul949, "\r")},
                   {u"mixed.bas"_s, "a ' 1\r\nb\nc ' " + kVariable949 + "\rd\r\n\r\ne ' _\n f"},
                   {u"continued.bas"_s, "x = 1 ' a _\r\n  b _\r\n  c\r\ny = \"'\" ' d\r\n"},
                   {u"kept.bas"_s, "x = 1\ny = 2"},
                   {u"sub folder/with space.bas"_s, module(kHangul949, "\r\n", 2)},
                   {u"utf16.bas"_s, "\xFF\xFEx\0 \0'\0 \0c\0\r\0\n\0"_ba}}},
        PatchCase{"code_page_1252",
                  "1252",
                  {{u"crlf.bas"_s, module("' caf\xE9 \x80 \xFF", "\r\n")},
                   {u"lf.bas"_s, module("' na\xEFve", "\n", 1)},
                   {u"undecodable.bas"_s, "x = 1 ' \x81\x8D\x8F\x90\x9D\r\n"},
                   // Rich text is saved as its plain text: one hunk for the whole file.
                   {u"rich.bas"_s, "{\\rtf1\\ansi x = 1 ' caf\\'e9\\par\r\ny = 2\\par\r\n}"}}},
        PatchCase{"utf8_with_and_without_mark",
                  "65001",
                  {{u"mark.bas"_s, "\xEF\xBB\xBF" + module(kHangulUtf8, "\r\n")},
                   {u"plain.bas"_s, module(kHangulUtf8, "\r\n")},
                   {u"separators.bas"_s,
                    "a ' x\xE2\x80\xA8"
                    "b\r\nc ' y\xE2\x80\xA9"
                    "d\ne"},
                   {u"invalid.bas"_s, "a ' \xC3(\r\nb = 1 ' \xED\xA0\x80\r\n"}}},
        PatchCase{"utf8_with_mark_in_949",
                  "949",
                  {{u"mark.bas"_s, "\xEF\xBB\xBF" + module(kHangulUtf8, "\n")}}}));

// The UTF-16 file counts as converted and as one that would change, and the exit code stays 0. In
// place of its hunks stands a line starting with "#", which patch tools skip as text between
// patches.
TEST(DiffOfUtf16, NamesTheFileAndLeavesItOut) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeBytes(dir.filePath(u"u.bas"_s), "\xFF\xFEx\0 \0'\0c\0\r\0\n\0"_ba);
    test::writeBytes(dir.filePath(u"a.bas"_s), "x ' c\r\n");
    const test::CliResult result = test::runCli(
        {u"--code-page"_s, u"1252"_s, u"--diff"_s, u"a.bas"_s, u"u.bas"_s}, {}, dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(
        result.out.toStdString(),
        "--- a/a.bas\n+++ b/a.bas\n@@ -1 +1 @@\n-x ' c\r\n+x \r\n"
        "# u.bas: UTF-16, left out (patch tools read lines of bytes); --diff-utf8 shows it\n");
    EXPECT_EQ(result.errLines().back(),
              "norvast-cli: 2 files converted, 2 lines, 2 lines changed, 0 failures; 2 files "
              "would change");
}

// Input for filePatch alone: both texts are given, so nothing is converted here and the second
// need not be what the converter would write.
struct PatchTextCase {
    const char* name;
    QByteArray original;
    QByteArray converted;
    const char* expected;
};

void PrintTo(const PatchTextCase& c, std::ostream* os) {
    *os << c.name;
}

class FilePatch : public ::testing::TestWithParam<PatchTextCase> {};

TEST_P(FilePatch, PairsLinesThatEndWithLfOnBothSides) {
    EXPECT_EQ(filePatch(u"m.bas"_s, GetParam().original, GetParam().converted, false).toStdString(),
              GetParam().expected);
}

// A patch line ends at LF and nowhere else. In the third case "a ' 1\rb\rc\r\n" is thus one old
// line against three new ones, and with the shared "d" the header counts 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePatch,
    ::testing::Values(
        PatchTextCase{"equal", "a\r\n", "a\r\n", ""},
        PatchTextCase{"a last line without a break", "a\r\nb ' c", "a\r\nb \r\n",
                      "--- a/m.bas\n+++ b/m.bas\n@@ -1,2 +1,2 @@\n a\r\n-b ' c\n"
                      "\\ No newline at end of file\n+b \r\n"},
        PatchTextCase{"lines ending in CR are one patch line until an LF", "a ' 1\rb\rc\r\nd\r\n",
                      "a \r\nb\r\nc\r\nd\r\n",
                      "--- a/m.bas\n+++ b/m.bas\n@@ -1,2 +1,4 @@\n-a ' 1\rb\rc\r\n+a \r\n+b\r\n"
                      "+c\r\n d\r\n"},
        PatchTextCase{"other line counts replace the whole file", "{\\rtf1 a}", "a\r\nb\r\n",
                      "--- a/m.bas\n+++ b/m.bas\n@@ -1 +1,2 @@\n-{\\rtf1 a}\n"
                      "\\ No newline at end of file\n+a\r\n+b\r\n"}));

// A name with a space gets a tab after it to mark its end. Tab, quote and control characters need
// quotes and C escapes instead, the ESC byte 27 becoming octal \033. An absolute path takes no
// prefix, and "./" and doubled slashes are dropped.
TEST(PatchFileName, IsQuotedAsGitQuotesWhereItMustBe) {
    EXPECT_EQ(patchFileName(u"./src//m.bas"_s, "a/"), "a/src/m.bas");
    EXPECT_EQ(patchFileName(u"with space.bas"_s, "b/"), "b/with space.bas\t");
    EXPECT_EQ(patchFileName(u"/abs/m.bas"_s, "a/"), "/abs/m.bas");
    EXPECT_EQ(patchFileName(u"t\tq\"\x1b.bas"_s, "a/"), "\"a/t\\tq\\\"\\033.bas\"");
}

}  // namespace
}  // namespace norvast
