// norvast-cli speaking the common language of command-line tools: --check lines a problem
// matcher reads, --quiet, --help, no silent wait on a terminal, and file names taken as the
// file system gives them.
#include "clitestsupport.h"
#include "support/systemtexts.h"

#include "files/sourceloader.h"
#include "platform/codepage.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace norvast {
namespace {

using namespace test::clinames;

// The characters of `line` from the 1-based `column` on, counted in code points.
std::string fromColumn(const QString& line, int column) {
    const QList<uint> characters = line.toUcs4();
    if (column < 1 || column > characters.size() + 1)
        return "<column " + std::to_string(column) + " outside the line>";
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + column - 1,
                             characters.size() - column + 1)
        .toStdString();
}

// Each --check line, read by a problem matcher, points at the text that --in-place removes:
// the file's line LINE up to character COLUMN is what --in-place keeps, the rest is the message.
TEST(CheckOutput, ProblemMatcherFindsEachRemovedComment) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::copyFolder(test::fixturePath(u"project"_s), dir.filePath(u"p"_s));

    const test::CliResult result =
        runCli(kCodePage949 + QStringList{u"--check"_s, u"p"_s}, {}, dir.path());
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    const std::vector<test::CheckLine> found = test::readCheckLines(result.out);
    ASSERT_FALSE(found.empty());
    ASSERT_FALSE(result.errLines().empty());
    EXPECT_NE(result.errLines().back().find(std::to_string(found.size()) + " lines changed"),
              std::string::npos)
        << result.errLines().back();

    std::map<std::string, QStringList> originals;
    for (const test::CheckLine& at : found) {
        if (!originals.count(at.file))
            originals[at.file] =
                loadSourceLines(dir.filePath(QString::fromStdString(at.file)), CodePage(949));
    }
    ASSERT_EQ(runCli(kCodePage949 + QStringList{u"--in-place"_s, u"p"_s}, {}, dir.path()).exitCode,
              0);

    bool sawHangulBeforeComment = false;
    for (const test::CheckLine& at : found) {
        SCOPED_TRACE(at.file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column));
        const QStringList& original = originals[at.file];
        const QStringList converted =
            loadSourceLines(dir.filePath(QString::fromStdString(at.file)), CodePage(949));
        ASSERT_GE(at.line, 1);
        ASSERT_LE(at.line, original.size());
        ASSERT_EQ(converted.size(), original.size());
        const QString line = original[at.line - 1];
        EXPECT_EQ(fromColumn(line, at.column), at.message);
        const QList<uint> characters = line.toUcs4();
        ASSERT_LE(at.column - 1, characters.size());
        EXPECT_EQ(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                    at.column - 1),
                  converted[at.line - 1]);
        if (converted[at.line - 1].toUtf8().size() > at.column - 1)
            sawHangulBeforeComment = true;
    }
    EXPECT_TRUE(sawHangulBeforeComment) << "the fixture should hold Hangul before a comment";
}

TEST(Quiet, KeepsOnlyTheExitCodeAndFailures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeBytes(dir.filePath(u"a.bas"_s), "x = 1 ' c\r\n");
    test::writeBytes(dir.filePath(u"clean.bas"_s), "x = 1\r\n");

    struct Case {
        QStringList arguments;
        int exitCode;
        std::string failure;  // the start of the one line on stderr; empty for none
    };
    for (const Case& c : {
             Case{{u"--check"_s, u"a.bas"_s}, 1, {}},
             Case{{u"--check"_s, u"clean.bas"_s}, 0, {}},
             Case{{u"--diff"_s, u"a.bas"_s}, 0, {}},
             Case{{u"a.bas"_s}, 0, {}},
             Case{{u"--check"_s, u"a.bas"_s, u"missing.bas"_s},
                  2,
                  "norvast-cli: missing.bas: Cannot open file"},
         }) {
        const test::CliResult result =
            runCli(kCodePage949 + c.arguments + QStringList{u"--quiet"_s}, {}, dir.path());
        const std::string name = utf8(c.arguments.join(u' '));
        EXPECT_EQ(result.exitCode, c.exitCode) << name;
        EXPECT_EQ(result.out, QByteArray()) << name;
        if (c.failure.empty()) {
            EXPECT_EQ(result.err, QByteArray()) << name;
        } else {
            ASSERT_EQ(result.errLines().size(), 1u) << name << ": " << result.err.toStdString();
            EXPECT_EQ(result.errLines()[0].rfind(c.failure, 0), 0u) << result.errLines()[0];
        }
    }
    const test::CliResult inPlace = runCli(
        kCodePage949 + QStringList{u"--quiet"_s, u"--in-place"_s, u"a.bas"_s}, {}, dir.path());
    EXPECT_EQ(inPlace.exitCode, 0);
    EXPECT_EQ(inPlace.out + inPlace.err, QByteArray());
    EXPECT_EQ(test::readBytes(dir.filePath(u"a.bas"_s)), QByteArray("x = 1 \r\n"));
}

// The command line reads and writes files by the names the file system gives; only the window
// needs a name its code page can show.
TEST(FileNames, ANameTheCodePageCannotHoldIsNoFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::writeBytes(dir.filePath(u"주석.bas"_s), "x = 1 ' c\r\n");
    const QStringList cp1252 = {u"--code-page"_s, u"1252"_s};

    const test::CliResult check =
        runCli(cp1252 + QStringList{u"--check"_s, u"."_s}, {}, dir.path());
    EXPECT_EQ(check.exitCode, 1) << check.err.toStdString();
    EXPECT_EQ(check.outLines(), std::vector<std::string>{
                                    utf8(test::systemtext::shown(u"./주석.bas"_s)) + ":1:7: ' c"});

    const test::CliResult inPlace =
        runCli(cp1252 + QStringList{u"--in-place"_s, u"주석.bas"_s}, {}, dir.path());
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err.toStdString();
    EXPECT_EQ(test::readBytes(dir.filePath(u"주석.bas"_s)), QByteArray("x = 1 \r\n"));
    EXPECT_EQ(test::readBytes(dir.filePath(u"backup/주석.bas"_s)), QByteArray("x = 1 ' c\r\n"));
}

TEST(Help, StatesExitCodesOutputFormatAndBackups) {
    const test::CliResult result = runCli({u"--help"_s});
    EXPECT_EQ(result.exitCode, 0);
    const std::string help = result.out.toStdString();
    for (const char* expected :
         {"Usage: ", "--check", "--quiet", "--code-page <N>", "FILE:LINE:COLUMN: COMMENT", "CR LF",
          "byte-order mark", "backup/NAME", "backup/NAME.~N~", "--restore", "Exit status:", "  0  ",
          "  1  --check found comments", "  2  "})
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
}

// Seen in use: --help-all, which --help lists, filtered standard input instead.
TEST(Help, HelpAllPrintsTheHelp) {
    const test::CliResult help = runCli({u"--help"_s});
    ASSERT_NE(help.out.indexOf("--help-all"), -1);
    const test::CliResult all = runCli({u"--help-all"_s}, "x = 1 ' c\r\n");
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out, help.out);
}

#ifndef _WIN32
// A terminal for a child process's standard output and error; what they write is read back from
// `master`, in the order it was written.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            name_ = QString::fromLocal8Bit(::ptsname(master_));
    }
    ~PseudoTerminal() {
        if (master_ >= 0)
            ::close(master_);
    }
    const QString& name() const { return name_; }
    QByteArray readAll() const {
        QByteArray bytes;
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got; (got = ::read(master_, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        return bytes;
    }

private:
    int master_ = -1;
    QString name_;
};

// Seen in use: on a terminal, --check's lines came after the summary, all at once at the end.
TEST(TerminalOutput, ReportsComeBeforeTheSummary) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : {u"a.bas"_s, u"b.bas"_s, u"c.bas"_s})
        test::writeBytes(dir.filePath(name), "x = 1 ' c\r\n");
    const PseudoTerminal terminal;
    ASSERT_FALSE(terminal.name().isEmpty());
    QProcess process;
    process.setProgram(QStringLiteral(NORVAST_CLI_PATH));
    process.setArguments({u"--check"_s, u"."_s});
    process.setWorkingDirectory(dir.path());
    process.setStandardOutputFile(terminal.name());
    process.setStandardErrorFile(terminal.name());
    process.start();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray shown = terminal.readAll();
    const qsizetype lastReport = shown.lastIndexOf("c.bas:1:7: ' c");
    const qsizetype summary = shown.indexOf("norvast-cli: 3 files converted");
    ASSERT_NE(lastReport, -1) << shown.toStdString();
    ASSERT_NE(summary, -1) << shown.toStdString();
    EXPECT_LT(lastReport, summary) << shown.toStdString();
}

// Without a PATH the run would wait for standard input; on a terminal nobody is about to pipe
// a file in, so the usage comes instead, with exit code 2.
TEST(Usage, NoPathAndATerminalOnStandardInputPrintsTheUsage) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));

    for (const QStringList& arguments : {QStringList{}, QStringList{u"--check"_s}}) {
        QProcess process;
        process.setProgram(QStringLiteral(NORVAST_CLI_PATH));
        process.setArguments(arguments);
        process.setStandardInputFile(terminal);
        process.start();
        ASSERT_TRUE(process.waitForFinished(10000)) << "norvast-cli waited on the terminal";
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
        // The usage names the program, not the path it was started by.
        const std::string usage = "Usage: norvast-cli [options] [PATH...]";
        EXPECT_EQ(process.readAllStandardError().toStdString(),
                  "norvast-cli: no PATH given and standard input is a terminal\n" + usage +
                      "\nTry 'norvast-cli --help' for more information.\n");
        if (process.state() != QProcess::NotRunning)
            process.kill();
    }
    ::close(master);
}
#endif

}  // namespace
}  // namespace norvast
