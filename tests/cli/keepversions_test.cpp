// norvast-cli keeps every version of every file it touches, writes only the user's sources,
// and says the same thing in every mode.
#include "clitestsupport.h"
#include "files/backupversions.h"
#include "support/systemtexts.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <random>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norvast {
namespace {

using namespace test::clinames;

class KeepVersions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).path());
        test::writeBytes(path(name), bytes);
    }
    QByteArray read(const QString& name) const { return test::readBytes(path(name)); }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

    test::CliResult cli(const QStringList& arguments, const char* codePage = "949") {
        return runCli(QStringList{u"--code-page"_s, QLatin1String(codePage)} + arguments, {},
                      dir_.path());
    }

    QTemporaryDir dir_;
};

// Seen in use (read-only file): the save was refused, but backup/NAME had already been
// overwritten first.
TEST_F(KeepVersions, ARefusedFileKeepsItsOldBackup) {
    write(u"m.bas"_s, "x = 1 ' EDITED\r\n");
    write(u"backup/m.bas"_s, "x = 1 ' ORIGINAL\r\n");
    QFile::setPermissions(path(u"m.bas"_s), QFile::ReadOwner | QFile::ReadGroup);
    const test::CliResult result = cli({u"--in-place"_s, u"m.bas"_s});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(read(u"backup/m.bas"_s), "x = 1 ' ORIGINAL\r\n");
    EXPECT_EQ(read(u"m.bas"_s), "x = 1 ' EDITED\r\n");
    EXPECT_EQ(test::entriesOf(path(u"backup"_s)), QStringList{u"m.bas"_s});
}

// Seen in use: a project kept an older copy of a form in its own folder named backup; one run
// replaced it with the current form.
TEST_F(KeepVersions, AProjectsOwnBackupFolderSurvivesTwoRuns) {
    write(u"frmMain.frm"_s, "Caption = \"Main\" ' current\r\n");
    write(u"backup/frmMain.frm"_s, "Caption = \"Old\" ' the project's own older copy\r\n");
    write(u"backup/notes.txt"_s, "kept by the project\r\n");
    ASSERT_EQ(cli({u"--in-place"_s, u"."_s}).exitCode, 0);
    ASSERT_EQ(cli({u"--in-place"_s, u"."_s}).exitCode, 0);
    EXPECT_EQ(read(u"frmMain.frm"_s), "Caption = \"Main\" \r\n");
    EXPECT_EQ(read(u"backup/frmMain.frm"_s), "Caption = \"Main\" ' current\r\n");
    EXPECT_EQ(read(u"backup/frmMain.frm.~1~"_s),
              "Caption = \"Old\" ' the project's own older copy\r\n");
    EXPECT_EQ(read(u"backup/notes.txt"_s), "kept by the project\r\n");
    EXPECT_EQ(test::entriesOf(path(u"backup"_s)).size(), 3);
}

// Seen in use on Windows, where names ignore case: the backups went into the project's own
// "Backup" folder and replaced the files it kept there. There the folder is used and keeps
// every file; elsewhere "backup" is a folder of its own beside it.
TEST_F(KeepVersions, AFolderNamedBackupInAnotherCaseKeepsItsFiles) {
    write(u"frmMain.frm"_s, "Caption = \"Main\" ' current\r\n");
    write(u"Backup/frmMain.frm"_s, "Caption = \"Old\" ' kept by the project\r\n");
    ASSERT_EQ(cli({u"--in-place"_s, u"frmMain.frm"_s}).exitCode, 0);
    EXPECT_EQ(read(u"frmMain.frm"_s), "Caption = \"Main\" \r\n");
#ifdef _WIN32
    EXPECT_EQ(test::entriesOf(dir_.path()), (QStringList{u"Backup"_s, u"frmMain.frm"_s}));
    EXPECT_EQ(test::entriesOf(path(u"Backup"_s)),
              (QStringList{u"frmMain.frm"_s, u"frmMain.frm.~1~"_s}));
    EXPECT_EQ(read(u"Backup/frmMain.frm.~1~"_s), "Caption = \"Old\" ' kept by the project\r\n");
#else
    EXPECT_EQ(test::entriesOf(dir_.path()),
              (QStringList{u"Backup"_s, u"backup"_s, u"frmMain.frm"_s}));
    EXPECT_EQ(test::entriesOf(path(u"Backup"_s)), QStringList{u"frmMain.frm"_s});
    EXPECT_EQ(read(u"Backup/frmMain.frm"_s), "Caption = \"Old\" ' kept by the project\r\n");
#endif
    EXPECT_EQ(read(u"backup/frmMain.frm"_s), "Caption = \"Main\" ' current\r\n");
}

struct EncodingCase {
    const char* name;
    const char* codePage;
    QByteArray original;
    QByteArray converted;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class KeepEncoding : public KeepVersions, public ::testing::WithParamInterface<EncodingCase> {};

// Seen in use: Hangul and kana in UTF-8 and UTF-16 files became "?" in the file and its
// backup where the code page is 1252; an emoji was lost even under 949.
TEST_P(KeepEncoding, EveryCharacterAndTheMarkStay) {
    const EncodingCase& c = GetParam();
    write(u"m.bas"_s, c.original);
    const test::CliResult result = cli({u"--in-place"_s, u"m.bas"_s}, c.codePage);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(read(u"m.bas"_s), c.converted);
    EXPECT_EQ(read(u"backup/m.bas"_s), c.original);
    // The filter gives the same bytes as the save.
    EXPECT_EQ(runCli({u"--code-page"_s, QLatin1String(c.codePage)}, c.original).out, c.converted);
}

QByteArray utf16le(const QString& text) {
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Marked, KeepEncoding,
    ::testing::Values(
        EncodingCase{"UTF-8 Hangul under 1252", "1252",
                     "\xEF\xBB\xBFs = \"\xED\x95\x9C\" ' \xEC\xA3\xBC\xEC\x84\x9D\r\nt = 1\n",
                     "\xEF\xBB\xBFs = \"\xED\x95\x9C\" \r\nt = 1\r\n"},
        EncodingCase{"UTF-8 kana and an emoji under 949", "949",
                     "\xEF\xBB\xBFs = \"\xE3\x81\x8B \xF0\x9F\x98\x80\" ' c\r\n",
                     "\xEF\xBB\xBFs = \"\xE3\x81\x8B \xF0\x9F\x98\x80\" \r\n"},
        EncodingCase{"UTF-16 Hangul under 1252", "1252", utf16le(u"s = \"한글\" ' 주석\r\n"_s),
                     utf16le(u"s = \"한글\" \r\n"_s)},
        EncodingCase{"8-bit text in its code page", "949", "s = \"\xC7\xD1\" ' \xC1\xD6\r\n",
                     "s = \"\xC7\xD1\" \r\n"}));

// Seen in use: a project line pointing at any text file made --in-place rewrite it.
TEST_F(KeepVersions, AProjectReachesOnlyVisualBasicSources) {
    write(u"victim/passwd"_s, "root:x:0:0:'root':/root:/bin/sh\n");
    write(u"victim/notes.txt"_s, "it's mine\n");
    write(u"Shared/Global.bas"_s, "Public g ' shared\r\n");
    write(u"proj/app/Project.vbp"_s,
          "Type=Exe\r\nModule=E; ..\\..\\victim\\passwd\r\nModule=N; ..\\..\\victim\\notes.txt\r\n"
          "Module=Global; ..\\..\\Shared\\Global.bas\r\n");
    for (const char* mode : {"--check", "--in-place"}) {
        SCOPED_TRACE(mode);
        const test::CliResult result = cli({QLatin1String(mode), path(u"proj/app/Project.vbp"_s)});
        EXPECT_EQ(result.exitCode, 2);
        const std::vector<std::string> errors = result.errLines();
        ASSERT_EQ(errors.size(), 3u) << result.err.toStdString();
        EXPECT_NE(errors[0].find("is not a Visual Basic source file"), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[1].find("notes.txt"), std::string::npos) << errors[1];
    }
    EXPECT_EQ(read(u"victim/passwd"_s), "root:x:0:0:'root':/root:/bin/sh\n");
    EXPECT_EQ(read(u"victim/notes.txt"_s), "it's mine\n");
    EXPECT_FALSE(exists(u"victim/backup"_s));
    EXPECT_EQ(read(u"Shared/Global.bas"_s), "Public g \r\n");  // ..\ into a sibling folder
}

struct ControlCharacterCase {
    const char* mode;
    char character;
    const char* shown;  // as the failure line shows it
};

class ProjectEntryWithAControlCharacter
    : public KeepVersions,
      public ::testing::WithParamInterface<ControlCharacterCase> {};

// Seen in use: "notes.txt<NUL>.bas" passed as a .bas, and the system opened notes.txt.
TEST_P(ProjectEntryWithAControlCharacter, FailsAndNothingIsWritten) {
    const ControlCharacterCase& c = GetParam();
    write(u"proj/notes.txt"_s, "it's mine\n");
    write(u"proj/g.bas"_s, "g = 1 ' c\r\n");
    write(u"proj/Project.vbp"_s, "Type=Exe\r\nModule=M; notes.txt" + QByteArray(1, c.character) +
                                     ".bas\r\nModule=G; g.bas\r\n");
    QStringList arguments{QLatin1String(c.mode)};
    if (arguments[0] == u"--output"_s)
        arguments << u"out"_s;

    const test::CliResult result = cli(arguments << u"proj/Project.vbp"_s);

    EXPECT_EQ(result.exitCode, 2);
    ASSERT_FALSE(result.errLines().empty());
    EXPECT_EQ(result.errLines()[0],
              "norvast-cli: " + utf8(test::systemtext::shown(u"proj/Project.vbp"_s)) +
                  ":2: \"Module=M; notes.txt" + c.shown +
                  ".bas\" names a path with a control character");
    EXPECT_EQ(read(u"proj/notes.txt"_s), "it's mine\n");
    EXPECT_FALSE(exists(u"proj/backup/notes.txt"_s));
    EXPECT_FALSE(exists(u"out/notes.txt"_s));
}

INSTANTIATE_TEST_SUITE_P(Modes, ProjectEntryWithAControlCharacter,
                         ::testing::Values(ControlCharacterCase{"--in-place", '\0', "\\x00"},
                                           ControlCharacterCase{"--check", '\0', "\\x00"},
                                           ControlCharacterCase{"--output", '\0', "\\x00"},
                                           ControlCharacterCase{"--in-place", '\x1b', "\\x1b"}));

// Seen in use: a file whose name had 251-255 bytes saved once; every later save failed, as
// backup/NAME.~1~ was longer than a name may be.
TEST_F(KeepVersions, ALongNameKeepsVersionsThatAreListedAndRestored) {
    const QString name = QString(251, u'a') + u".bas"_s;
    for (int run = 1; run <= 3; ++run) {
        write(name, "x = " + QByteArray::number(run) + " ' edited\r\n");  // by another program
        const test::CliResult saved = cli({u"--in-place"_s, name});
        ASSERT_EQ(saved.exitCode, 0) << "run " << run << ": " << saved.err.toStdString();
    }
    const QString backup = QDir(dir_.path()).absoluteFilePath(u"backup/"_s + name);
    EXPECT_EQ(test::readBytes(backup), "x = 3 ' edited\r\n");
    EXPECT_EQ(test::readBytes(numberedVersionPath(backup, 1)), "x = 1 ' edited\r\n");
    EXPECT_EQ(test::readBytes(numberedVersionPath(backup, 2)), "x = 2 ' edited\r\n");

    const test::CliResult listed = cli({u"--restore"_s, u"--list"_s, name});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const std::vector<std::string> lines = listed.outLines();
    ASSERT_EQ(lines.size(), 4u) << listed.out.toStdString();
    for (const auto& [line, path] : {std::pair{1, backup},
                                     {2, numberedVersionPath(backup, 2)},
                                     {3, numberedVersionPath(backup, 1)}}) {
        EXPECT_TRUE(lines[size_t(line)].starts_with("  " + utf8(QDir::toNativeSeparators(path)) +
                                                    "  16 bytes  "))
            << lines[size_t(line)];
    }

    const test::CliResult restored = cli({u"--restore"_s, name});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(read(name), "x = 3 ' edited\r\n");
    EXPECT_EQ(test::readBytes(numberedVersionPath(backup, 3)), "x = 3 \r\n");
    EXPECT_EQ(test::entriesOf(path(u"backup"_s)).size(), 4);
}

// Seen in use: files whose only difference was their line ends were listed by nobody and
// rewritten by --in-place.
TEST_F(KeepVersions, ModesAgreeOnFilesWithoutComments) {
    const QList<QPair<QString, QByteArray>> files = {
        {u"lf.bas"_s, "x = 1\ny = 2\n"},          {u"nofinal.bas"_s, "x = 1\r\ny = \"it's\""},
        {u"mark.bas"_s, "\xEF\xBB\xBFx = 1\r\n"}, {u"cr.bas"_s, "x = 1\ry = 2\r"},
        {u"comment.bas"_s, "x = 1 ' c\ny = 2"},
    };
    for (const auto& [name, bytes] : files)
        write(u"src/"_s + name, bytes);

    const test::CliResult check = cli({u"--check"_s, u"src"_s});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.outLines(),
              std::vector<std::string>{utf8(test::systemtext::shown(u"src/comment.bas"_s)) +
                                       ":1:7: ' c"});
    const test::CliResult diff = cli({u"--diff-utf8"_s, u"src"_s});
    EXPECT_EQ(diff.exitCode, 0);
    EXPECT_EQ(diff.out.toStdString(),
              "# line ends: every line break becomes CR LF\n# final line break: added\n"
              "--- a/src/comment.bas\n+++ b/src/comment.bas\n@@ -1,2 +1,2 @@\n-x = 1 ' c\n"
              "+x = 1 \n y = 2\n");
    const test::CliResult patch = cli({u"--diff"_s, u"src"_s});
    EXPECT_EQ(patch.exitCode, 0);
    EXPECT_EQ(patch.out.toStdString(),
              "--- a/src/comment.bas\n+++ b/src/comment.bas\n@@ -1,2 +1,2 @@\n-x = 1 ' c\n"
              "-y = 2\n\\ No newline at end of file\n+x = 1 \r\n+y = 2\r\n");
    ASSERT_EQ(cli({u"--in-place"_s, u"src"_s}).exitCode, 0);
    for (const auto& [name, bytes] : files) {
        if (name != u"comment.bas"_s) {
            EXPECT_EQ(read(u"src/"_s + name), bytes) << utf8(name);
        }
    }
    EXPECT_EQ(read(u"src/comment.bas"_s), "x = 1 \r\ny = 2\r\n");
    EXPECT_EQ(test::entriesOf(path(u"src/backup"_s)), QStringList{u"comment.bas"_s});
}

TEST_F(KeepVersions, RestoreBringsBackTheOriginalAndListsTheVersions) {
    write(u"m.bas"_s, "x = 1 ' ORIGINAL\r\n");
    // Written well before the run, as a user's file is: within one tick of the file system's
    // clock the versions' times would be equal and their order a guess.
    {
        QFile file(path(u"m.bas"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(cli({u"--in-place"_s, u"m.bas"_s}).exitCode, 0);
    const test::CliResult restored = cli({u"--restore"_s, u"m.bas"_s});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(read(u"m.bas"_s), "x = 1 ' ORIGINAL\r\n");
    EXPECT_EQ(read(u"backup/m.bas.~1~"_s), "x = 1 \r\n");
    EXPECT_NE(restored.err.indexOf("1 file restored"), -1) << restored.err.toStdString();
    // Seen in use: a second restore, which has nothing left to do, said "1 file restored".
    const test::CliResult again = cli({u"--restore"_s, u"m.bas"_s});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.err.indexOf("0 files restored"), -1) << again.err.toStdString();
    EXPECT_EQ(test::entriesOf(path(u"backup"_s)), QStringList({u"m.bas"_s, u"m.bas.~1~"_s}));

    // Newest first: the converted bytes, which the restore kept after the save kept the original.
    const test::CliResult listed = cli({u"--restore"_s, u"--list"_s, u"m.bas"_s});
    EXPECT_EQ(listed.exitCode, 0);
    const std::vector<std::string> lines = listed.outLines();
    ASSERT_EQ(lines.size(), 3u) << listed.out.toStdString();
    EXPECT_EQ(lines[0], "m.bas");
    const std::string backup = utf8(test::systemtext::shown(u"backup/m.bas"_s));
    EXPECT_NE(lines[1].find(backup + ".~1~  8 bytes  "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(backup + "  18 bytes  "), std::string::npos) << lines[2];
    EXPECT_EQ(cli({u"--restore"_s, u"other.bas"_s}).exitCode, 2);
}

// Seen in use: the versions were documented newest first and listed oldest first.
TEST_F(KeepVersions, ListShowsTheNewestVersionFirst) {
    for (const char* text : {"x ' a\r\n", "x ' bb\r\n", "x ' ccc\r\n"}) {
        write(u"m.bas"_s, text);
        ASSERT_EQ(cli({u"--in-place"_s, u"m.bas"_s}).exitCode, 0);
    }
    const test::CliResult listed = cli({u"--restore"_s, u"--list"_s, u"m.bas"_s});
    EXPECT_EQ(listed.exitCode, 0);
    const std::vector<std::string> lines = listed.outLines();
    ASSERT_EQ(lines.size(), 4u) << listed.out.toStdString();
    const std::string backup = utf8(test::systemtext::shown(u"backup/m.bas"_s));
    EXPECT_NE(lines[1].find(backup + "  9 bytes  "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(backup + ".~2~  8 bytes  "), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(backup + ".~1~  7 bytes  "), std::string::npos) << lines[3];
}

#ifndef _WIN32

// Seen in use: under `ulimit -f` the program died of SIGXFSZ with no message and left a
// temporary file; the message named neither the file nor the reason.
TEST_F(KeepVersions, AFileSizeLimitIsAMessageAndLeavesNothingBehind) {
    QByteArray big;
    while (big.size() < 256 * 1024)
        big += "x = 1 ' a comment that makes the line long enough\r\n";
    write(u"m.bas"_s, big);
    QProcess shell;
    shell.setWorkingDirectory(dir_.path());
    shell.start(u"/bin/sh"_s,
                {u"-c"_s, u"ulimit -f 64; exec \"$0\" --code-page 949 --in-place m.bas"_s,
                 QString::fromUtf8(NORVAST_CLI_PATH)});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode(), 2);
    const QString errors = QString::fromUtf8(shell.readAllStandardError());
    // The file itself becomes its backup, so the first file written is the converted one.
    EXPECT_TRUE(errors.contains(u"norvast-cli: m.bas: Stream write error: File too large"_s))
        << errors.toStdString();
    EXPECT_EQ(read(u"m.bas"_s), big);
    EXPECT_EQ(test::temporariesBelow(dir_.path()), QStringList());
}

// Seen in use: a name that is not valid UTF-8 was skipped in silence; control characters
// went raw into messages and --check lines.
TEST_F(KeepVersions, NamesAreReportedAndEscaped) {
    const QByteArray folder = QFile::encodeName(path(u"src"_s));
    QDir().mkpath(path(u"src"_s));
    test::writeBytes(QFile::decodeName(folder + "/a\nb\x1b[31m.bas"), "x ' c\r\n");
    const QByteArray undecodable = folder + "/bad\xFF.bas";
    FILE* file = std::fopen(undecodable.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x ' c\r\n", file);
    std::fclose(file);

    const test::CliResult result = cli({u"--check"_s, u"src"_s});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out.toStdString(), "src/a\\nb\\x1b[31m.bas:1:3: ' c\n");
    ASSERT_EQ(result.errLines().size(), 2u) << result.err.toStdString();
    EXPECT_NE(result.errLines()[0].find("cannot be decoded"), std::string::npos);
    EXPECT_EQ(result.err.count('\x1b'), 0);
}

#endif

// Random sequences of runs over a folder with external edits, read-only files, existing
// backup folders, links and restores: after every run, every file content that existed in the
// folder before still exists (as the file, backup/NAME or a numbered version).
TEST_F(KeepVersions, NoRunEverLosesAVersion) {
    std::mt19937 random(20261215);
    const QStringList names = {u"a.bas"_s, u"b.frm"_s, u"c.cls"_s};
    const auto randomText = [&random](int serial) {
        QByteArray text;
        const int lines = int(random() % 4);
        for (int i = 0; i < lines; ++i) {
            text += "x" + QByteArray::number(serial) + " = " + QByteArray::number(i);
            text += random() % 2 ? " ' c" : "";
            text += random() % 3 ? "\r\n" : "\n";
        }
        return text;
    };
    for (const QString& name : names)
        write(name, randomText(0));
    write(u"backup/a.bas"_s, "the project's own older a\r\n");

    for (int step = 1; step <= 60; ++step) {
        SCOPED_TRACE(step);
        const QString name = names[int(random() % names.size())];
        const QSet<QByteArray> before = test::contentsBelow(dir_.path());
        switch (random() % 7) {
            case 0:
                write(name, randomText(step));  // another program edits the file
                continue;
            case 1:
                QFile::setPermissions(path(name), QFile::ReadOwner | QFile::ReadGroup);
                continue;
            case 2:
                QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
                continue;
#ifndef _WIN32
            case 3: {
                // Something else stands at backup/NAME: a link to a file, or a dangling one.
                QDir().mkpath(path(u"backup"_s));
                const QString at = path(u"backup/"_s + name);
                if (!QFileInfo(at).exists() && !QFileInfo(at).isSymLink()) {
                    const QString target =
                        random() % 2 ? path(names[0]) : path(u"gone"_s + QString::number(step));
                    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                                        QFile::encodeName(at).constData()),
                              0);
                }
                continue;
            }
#endif
            case 4:
                cli({u"--restore"_s, name});
                break;
            default:
                cli({u"--in-place"_s, random() % 2 ? name : u"."_s});
                break;
        }
        const QSet<QByteArray> after = test::contentsBelow(dir_.path());
        for (const QByteArray& content : before)
            ASSERT_TRUE(after.contains(content)) << "lost: " << content.toStdString();
    }
}

}  // namespace
}  // namespace norvast
