// norvast-cli over files, folders and .vbp projects: --in-place against the same run on each
// module named alone and against the filter, --check, --diff, and failures that stay with
// their own file.
#include "clitestsupport.h"
#include "support/systemtexts.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace norvast {
namespace {

using namespace test::clinames;

// The sample project twice: `work` for the run under test, `reference` for what --in-place
// writes when it is given the modules by name, with no project or folder to read. (The window
// saves every module as --in-place writes it: windowmatch_test.)
class SampleProject : public ::testing::Test {
protected:
    // Both copies start equal, so a test can end by comparing the whole trees, backups included.
    // Whatever a test changes by hand in one copy it must then change in the other too.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        test::copyFolder(test::fixturePath(u"project"_s), work());
        test::copyFolder(test::fixturePath(u"project"_s), reference());
    }

    QString work() const { return dir_.filePath(u"work"_s); }
    QString reference() const { return dir_.filePath(u"reference"_s); }
    QString inWork(const QString& name) const { return work() + u'/' + name; }

    // --in-place on exactly the named modules of the reference copy.
    void saveReference(const QStringList& names) {
        // The run must succeed, so names that are meant to fail do not belong here. Modules left
        // out stay as the fixture has them.
        const test::CliResult result = runCli(inPlaceArguments(names));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    QStringList inPlaceArguments(const QStringList& names) const {
        QStringList arguments = kCodePage949 + QStringList{u"--in-place"_s};
        for (const QString& name : names)
            arguments.append(reference() + u'/' + name);
        return arguments;
    }

    // Keeps the order of the names, as the tests compare lists and so check the order of the
    // output as well.
    std::vector<std::string> inWorkLines(const QStringList& names) const {
        std::vector<std::string> lines;
        for (const QString& name : names)
            lines.push_back(utf8(test::systemtext::shown(inWork(name))));
        return lines;
    }

private:
    QTemporaryDir dir_;
};

// The modules with comments, as the folder walk finds them: depth first in name order, any
// case of the extension, nothing from a backup folder, no other files.
const QStringList kWalkedWithComments = {
    u"Extra.BAS"_s,        u"frmMain.frm"_s,      u"lib/modUtil.bas"_s,
    u"lib/sub/CLog.cls"_s, u"lib/한글모듈.bas"_s, u"modMain.bas"_s,
};

// The same modules in the order the project lists them (lib\NoComment.bas has no comments;
// Extra.BAS is not part of the project).
const QStringList kProjectWithComments = {
    u"frmMain.frm"_s,      u"modMain.bas"_s,      u"lib/modUtil.bas"_s,
    u"lib/sub/CLog.cls"_s, u"lib/한글모듈.bas"_s,
};

// Exit code 1 means that comments were found. The summary counts 7 files, one more than the list,
// because lib/NoComment.bas is read too but has nothing to show.
TEST_F(SampleProject, CheckListsTheFolderWalksModulesThatHoldComments) {
    const test::CliResult result = runCli(kCodePage949 + QStringList{u"--check"_s, work()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(test::checkedFiles(result.out), inWorkLines(kWalkedWithComments));
    EXPECT_EQ(result.errLines(),
              std::vector<std::string>{"norvast-cli: 7 files converted, 35 lines, 11 lines "
                                       "changed, 0 failures; 6 files with comments"});
}

TEST_F(SampleProject, CheckListsAProjectsModulesInItsOrder) {
    const test::CliResult result =
        runCli(kCodePage949 + QStringList{u"--check"_s, inWork(u"Sample.vbp"_s)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(test::checkedFiles(result.out), inWorkLines(kProjectWithComments));
}

// Extra.BAS is named beside the project because the project does not list it. lib/NoComment.bas is
// in the project but not in the reference run, so equal trees also show that a file without
// comments stays as it was and gets no backup.
TEST_F(SampleProject, InPlaceWritesTheModulesWithCommentsAsWhenEachIsNamed) {
    const test::CliResult result =
        runCli(kCodePage949 +
               QStringList{u"--in-place"_s, inWork(u"Sample.vbp"_s), inWork(u"Extra.BAS"_s)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QByteArray());

    saveReference(kProjectWithComments + QStringList{u"Extra.BAS"_s});
    test::expectSameFiles(work(), reference());

    // The backups now in the tree still hold comments, so the empty list also shows that the walk
    // passes them over.
    const test::CliResult check = runCli(kCodePage949 + QStringList{u"--check"_s, work()});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, QByteArray());
}

// A second run finds every file already converted: it writes nothing, so the backups keep
// the original text.
TEST_F(SampleProject, SecondInPlaceRunKeepsTheFirstBackups) {
    const QStringList args = kCodePage949 + QStringList{u"--in-place"_s, work()};
    ASSERT_EQ(runCli(args).exitCode, 0);
    // Read between the runs: a second run that backed up the current file again would put the
    // converted text here in place of the original.
    const QByteArray backup = test::readBytes(inWork(u"backup/modMain.bas"_s));
    const QByteArray converted = test::readBytes(inWork(u"modMain.bas"_s));
    // If the two were equal, the comparisons below could not tell an overwritten backup from a
    // kept one.
    ASSERT_NE(backup, converted);

    const test::CliResult again = runCli(args);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(test::readBytes(inWork(u"backup/modMain.bas"_s)), backup);
    EXPECT_EQ(test::readBytes(inWork(u"modMain.bas"_s)), converted);
    ASSERT_FALSE(again.errLines().empty());
    EXPECT_NE(again.errLines().back().find("0 files written"), std::string::npos);
}

// The first way a file is reached sets its place: modMain.bas leads, the rest of the project
// follows in project order, and the folder walk adds Extra.BAS to the list. The 7 files counted
// are these six and lib/NoComment.bas.
TEST_F(SampleProject, AFileReachedTwiceIsConvertedOnce) {
    // Directly, spelled another way, through the project and through the folder walk.
    const test::CliResult result =
        runCli(kCodePage949 + QStringList{u"--check"_s, inWork(u"modMain.bas"_s),
                                          work() + u"/lib/../modMain.bas"_s,
                                          inWork(u"Sample.vbp"_s), work()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(test::checkedFiles(result.out),
              inWorkLines({u"modMain.bas"_s, u"frmMain.frm"_s, u"lib/modUtil.bas"_s,
                           u"lib/sub/CLog.cls"_s, u"lib/한글모듈.bas"_s, u"Extra.BAS"_s}));
    ASSERT_FALSE(result.errLines().empty());
    EXPECT_NE(result.errLines().back().find("7 files converted"), std::string::npos);
}

TEST_F(SampleProject, AReadOnlyFileFailsAloneAndTheOthersAreConverted) {
    const QString readOnly = u"lib/modUtil.bas"_s;
    const QFileDevice::Permissions readable =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;  // 0444
    // Both copies get the permission, as the reference run on this file at the end must fail in
    // the same way.
    ASSERT_TRUE(QFile::setPermissions(inWork(readOnly), readable));
    ASSERT_TRUE(QFile::setPermissions(reference() + u'/' + readOnly, readable));
    const QByteArray before = test::readBytes(inWork(readOnly));

    const test::CliResult result = runCli(kCodePage949 + QStringList{u"--in-place"_s, work()});

    EXPECT_EQ(result.exitCode, 2);
    const std::string shown = utf8(test::systemtext::shown(inWork(readOnly)));
    // The file is named once.
    const std::string line =
        "norvast-cli: " + shown + ": Cannot create file: " + utf8(test::systemtext::accessDenied());
    // One line for the failure and one for the summary; a second message about the same file would
    // break the count.
    ASSERT_EQ(result.errLines().size(), 2u) << result.err.toStdString();
    EXPECT_EQ(result.errLines()[0], line);
    EXPECT_NE(result.errLines()[1].find("1 failure;"), std::string::npos);
    EXPECT_EQ(test::readBytes(inWork(readOnly)), before);

    // A run on the same file alone fails the same way and writes nothing for it.
    QStringList others = kWalkedWithComments;
    // The read-only file is left out of this run, which has to succeed, and tried by itself in the
    // next. The last comparison then shows that failing alone and failing among others leave the
    // same files.
    others.removeAll(readOnly);
    saveReference(others);
    EXPECT_EQ(runCli(inPlaceArguments({readOnly})).exitCode, 2);
    test::expectSameFiles(work(), reference());
}

TEST_F(SampleProject, AModuleMissingFromTheProjectIsAnErrorForThatEntry) {
    // The missing entry stands between two good ones, so the test shows that the run goes on after
    // it. Its path lib\Gone.bas counts from the folder of the project file.
    test::writeBytes(inWork(u"Broken.vbp"_s),
                     "Type=Exe\r\nModule=modMain; modMain.bas\r\nModule=Gone; lib\\Gone.bas\r\n"
                     "Class=CLog; lib\\sub\\CLog.cls\r\n");
    // The reference run does not read this file, but without it the tree comparison at the end
    // would find a difference.
    test::writeBytes(reference() + u"/Broken.vbp"_s, test::readBytes(inWork(u"Broken.vbp"_s)));

    const test::CliResult result =
        runCli(kCodePage949 + QStringList{u"--in-place"_s, inWork(u"Broken.vbp"_s)});

    EXPECT_EQ(result.exitCode, 2);
    ASSERT_EQ(result.errLines().size(), 2u) << result.err.toStdString();
    const std::string gone = utf8(test::systemtext::shown(inWork(u"lib/Gone.bas"_s)));
    EXPECT_EQ(result.errLines()[0], "norvast-cli: " + gone + ": Cannot open file: " +
                                        utf8(test::systemtext::missingFile()));
    saveReference({u"modMain.bas"_s, u"lib/sub/CLog.cls"_s});
    test::expectSameFiles(work(), reference());
}

TEST_F(SampleProject, DiffShowsWhatInPlaceWouldChangeAndChangesNothing) {
    // Started in the work folder with a bare file name, so the patch header holds no temporary
    // path and can match the stored fixture.
    const test::CliResult result =
        runCli(kCodePage949 + QStringList{u"--diff-utf8"_s, u"modMain.bas"_s}, {}, work());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, test::fixtureBytes(u"cli/modMain.diff"_s));
    // Compared with the fixture itself, since nothing may have been written, not even a backup.
    test::expectSameFiles(work(), test::fixturePath(u"project"_s));
}

TEST(Diff, SeparateChangesGetTheirOwnHunks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeBytes(dir.filePath(u"d.bas"_s),
                     "Sub A()\r\n' one\r\n  a = 1\r\n  b = 2\r\n  c = 3\r\n  d = 4\r\n"
                     "  e = 5\r\n  f = 6\r\n  g = 7\r\n  h = 8\r\n  i = 9 ' nine\r\nEnd Sub\r\n");
    const test::CliResult result =
        runCli({u"--code-page"_s, u"1252"_s, u"--diff-utf8"_s, u"d.bas"_s}, {}, dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.toStdString(),
              "--- a/d.bas\n"
              "+++ b/d.bas\n"
              "@@ -1,5 +1,5 @@\n"
              " Sub A()\n"
              "-' one\n"
              "+\n"
              "   a = 1\n"
              "   b = 2\n"
              "   c = 3\n"
              "@@ -8,5 +8,5 @@\n"
              "   f = 6\n"
              "   g = 7\n"
              "   h = 8\n"
              "-  i = 9 ' nine\n"
              "+  i = 9 \n"
              " End Sub\n");
}

struct CheckCase {
    const char* name;
    QStringList paths;  // relative to the sample project
    int exitCode;
    std::vector<std::string> listed;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// SampleProject is a plain fixture, so the parameter comes in through a second base. Each case
// gets its own fresh copies.
class Check : public SampleProject, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Check, ExitCodeTellsWhetherCommentsRemain) {
    QStringList arguments = kCodePage949 + QStringList{u"--check"_s};
    for (const QString& path : GetParam().paths)
        arguments.append(inWork(path));
    const test::CliResult result = runCli(arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err.toStdString();
    std::vector<std::string> listed;
    for (const std::string& name : GetParam().listed)
        listed.push_back(utf8(test::systemtext::shown(inWork(QString::fromStdString(name)))));
    EXPECT_EQ(test::checkedFiles(result.out), listed);
}

// The codes are 0 for no comments, 1 for comments and 2 for a failure, and the highest wins. The
// missing file does not keep Extra.BAS from being listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    ::testing::Values(
        CheckCase{"no comments", {u"lib/NoComment.bas"_s}, 0, {}},
        CheckCase{"comments", {u"lib/NoComment.bas"_s, u"Extra.BAS"_s}, 1, {"Extra.BAS"}},
        CheckCase{
            "a failure outweighs comments", {u"Extra.BAS"_s, u"missing.bas"_s}, 2, {"Extra.BAS"}}));

// runCli collects stderr, so it is no terminal here, and the exact comparison lets nothing but the
// summary through. Each file holds one line with one comment, hence the repeated 25.
TEST(Progress, StaysSilentWhenStderrIsNoTerminal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < 25; ++i)
        test::writeBytes(dir.filePath(u"m%1.bas"_s.arg(i)), "x = 1 ' c\r\n");
    const test::CliResult result = runCli({u"--check"_s, dir.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.outLines().size(), 25u);
    EXPECT_EQ(result.errLines(),
              std::vector<std::string>{"norvast-cli: 25 files converted, 25 lines, 25 lines "
                                       "changed, 0 failures; 25 files with comments"});
}

// The second argument is the standard input. It holds a comment to convert, so the refusal cannot
// come from a lack of work.
TEST(InPlace, RefusesStandardInput) {
    const test::CliResult result = runCli({u"--in-place"_s, u"-"_s}, "x = 1 ' c\r\n");
    EXPECT_EQ(result.exitCode, 2);
    ASSERT_FALSE(result.errLines().empty());
    EXPECT_EQ(result.errLines()[0], "norvast-cli: -: standard input cannot be changed in place");
}

// Each plain and rich text fixture converted in place: the file then holds the text the filter
// writes for it (what the window saves: windowmatch_test) and its backup the file's bytes.
class InPlaceFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(InPlaceFixture, WritesTheFiltersTextAndBacksUpTheOriginal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QString::fromUtf8(GetParam());
    const QString fileName = name.section(u'/', -1);
    const QByteArray original = test::fixtureBytes(name);
    for (const char* folder : {"work", "expected/backup"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QLatin1String(folder))));
    test::writeBytes(dir.filePath(u"work/"_s + fileName), original);

    // The filter reads the fixture and writes to standard output, so it gives the expected text
    // without touching the copy in the work folder.
    const test::CliResult filter = runCli(kCodePage949 + QStringList{test::fixturePath(name)});
    ASSERT_EQ(filter.exitCode, 0) << filter.err.toStdString();
    const test::CliResult result =
        runCli(kCodePage949 + QStringList{u"--in-place"_s, dir.filePath(u"work/"_s + fileName)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();

    // A file that already holds that text is left alone, without a backup.
    const QString expected = dir.filePath(u"expected/"_s);
    // Two outcomes are right: the converted text with the original in backup, or, when the filter
    // changes nothing, the file alone. A backup of an unchanged file would fail as an extra file.
    if (filter.out == original) {
        test::writeBytes(expected + fileName, original);
    } else {
        test::writeBytes(expected + fileName, filter.out);
        test::writeBytes(expected + u"backup/"_s + fileName, original);
    }
    test::expectSameFiles(dir.filePath(u"work"_s), expected);
}

// A name added here needs no stored result, as the test takes the expected text from the filter at
// run time.
INSTANTIATE_TEST_SUITE_P(Fixtures, InPlaceFixture,
                         ::testing::Values("text/cp949-crlf.bas", "text/lf-only.bas",
                                           "text/cr-only.bas", "text/no-final-break.bas",
                                           "text/utf8-bom.bas", "text/utf16le-bom.bas",
                                           "text/utf16be-bom.bas", "text/cp949-invalid.bas",
                                           "text/empty.bas", "wordpad.rtf"));

}  // namespace
}  // namespace norvast
