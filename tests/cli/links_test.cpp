// A link inside the tree the user named leads out of it: nothing is written, read or copied
// through one unless the user named the link itself.
#include "clitestsupport.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Junctions and symbolic links on Windows are not made by these tests yet.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;
using test::utf8;

const QByteArray kSecret = "key = 1 ' private\r\n";

// A project folder the user names, and beside it a private file that a link in the project
// points at.
class LinkOutOfTheTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        write(u"project/m.bas"_s, "x = 1 ' mine\r\n");
        write(u"outside/secret.bas"_s, kSecret);
        ASSERT_EQ(::chmod(QFile::encodeName(path(u"outside/secret.bas"_s)).constData(), 0600), 0);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).path());
        test::writeBytes(path(name), bytes);
    }
    QByteArray read(const QString& name) const { return test::readBytes(path(name)); }
    // A link at `name` to the private file.
    void linkToSecret(const QString& name) {
        QDir().mkpath(QFileInfo(path(name)).path());
        ASSERT_EQ(::symlink(QFile::encodeName(path(u"outside/secret.bas"_s)).constData(),
                            QFile::encodeName(path(name)).constData()),
                  0);
    }

    test::CliResult cli(const QStringList& arguments) const {
        return test::runCli(test::kCodePage949 + arguments, {}, dir_.path());
    }

    void expectOutsideUntouched() const {
        EXPECT_EQ(test::entriesOf(path(u"outside"_s)), QStringList{u"secret.bas"_s});
        EXPECT_EQ(read(u"outside/secret.bas"_s), kSecret);
    }

    QTemporaryDir dir_;
};

// The failure line for a link found in a walk: `norvast-cli: PATH: "ABSOLUTE" MESSAGE`.
std::string linkFailure(const QString& shown, const QString& absolute, const char* message) {
    return "norvast-cli: " + utf8(shown) + ": \"" + utf8(absolute) + "\" " + message;
}

struct WalkCase {
    const char* mode;
    const char* convertedModule;  // what project/m.bas holds afterwards
};

class LinkedFileInAWalk : public LinkOutOfTheTree,
                          public ::testing::WithParamInterface<WalkCase> {};

// Seen in use: a linked module in a walked folder had the file it points at rewritten, with
// a backup folder made beside it.
TEST_P(LinkedFileInAWalk, IsReportedAndLeftAlone) {
    linkToSecret(u"project/linked.bas"_s);

    const test::CliResult result = cli({QLatin1String(GetParam().mode), u"project"_s});

    EXPECT_EQ(result.exitCode, 2);
    ASSERT_EQ(result.errLines().size(), 2u) << result.err.toStdString();  // and the summary
    EXPECT_EQ(result.errLines()[0],
              linkFailure(u"project/linked.bas"_s, path(u"project/linked.bas"_s),
                          "is a link to a file and is skipped"));
    EXPECT_FALSE(result.out.contains("linked")) << result.out.toStdString();
    expectOutsideUntouched();
    EXPECT_TRUE(QFileInfo(path(u"project/linked.bas"_s)).isSymLink());
    EXPECT_EQ(read(u"project/m.bas"_s), GetParam().convertedModule);
}

INSTANTIATE_TEST_SUITE_P(Modes, LinkedFileInAWalk,
                         ::testing::Values(WalkCase{"--in-place", "x = 1 \r\n"},
                                           WalkCase{"--check", "x = 1 ' mine\r\n"},
                                           WalkCase{"--diff", "x = 1 ' mine\r\n"}));

// The user named the link: the file it names is theirs to convert.
TEST_F(LinkOutOfTheTree, ALinkNamedDirectlyIsFollowed) {
    linkToSecret(u"project/linked.bas"_s);
    const test::CliResult result = cli({u"--in-place"_s, u"project/linked.bas"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(read(u"outside/secret.bas"_s), "key = 1 \r\n");
    EXPECT_EQ(read(u"project/backup/linked.bas"_s), kSecret);
}

// Seen in use: --restore read a private file through a link at backup/NAME and wrote its
// bytes into a world-readable module.
TEST_F(LinkOutOfTheTree, RestoreRefusesALinkAtTheBackup) {
    linkToSecret(u"project/backup/m.bas"_s);

    const test::CliResult result = cli({u"--restore"_s, u"project/m.bas"_s});

    EXPECT_EQ(result.exitCode, 2);
    ASSERT_FALSE(result.errLines().empty());
    EXPECT_EQ(result.errLines()[0], "norvast-cli: project/m.bas: Cannot open file \"" +
                                        utf8(path(u"project/backup/m.bas"_s)) +
                                        "\". Too many levels of symbolic links");
    expectOutsideUntouched();
    EXPECT_EQ(read(u"project/m.bas"_s), "x = 1 ' mine\r\n");
    EXPECT_EQ(test::entriesOf(path(u"project/backup"_s)), QStringList{u"m.bas"_s});
    EXPECT_TRUE(QFileInfo(path(u"project/backup/m.bas"_s)).isSymLink());
}

// Whether any file below `folder` holds the private file's bytes, as they are or converted.
bool holdsTheSecret(const QString& folder) {
    for (const QByteArray& bytes : test::filesBelow(folder)) {
        if (bytes.startsWith("key = 1"))
            return true;
    }
    return false;
}

// Seen in use: --output copied a linked private key from outside the project into the
// hand-out without a word.
TEST_F(LinkOutOfTheTree, OutputReportsALinkedFileInAMirroredFolder) {
    linkToSecret(u"project/id_rsa"_s);

    const test::CliResult result = cli({u"--output"_s, u"out"_s, u"project"_s});

    EXPECT_EQ(result.exitCode, 2);
    ASSERT_FALSE(result.errLines().empty());
    EXPECT_EQ(result.errLines()[0], linkFailure(u"project/id_rsa"_s, path(u"project/id_rsa"_s),
                                                "is a link to a file and is not copied"));
    EXPECT_EQ(test::entriesOf(path(u"out"_s)), QStringList{u"m.bas"_s});
    EXPECT_FALSE(holdsTheSecret(path(u"out"_s)));
    expectOutsideUntouched();
}

// A project in tree/App whose tree (the folder of everything it lists) is "tree"; `make`
// adds what the case needs, `entry` is its project line 2.
struct ProjectLinkCase {
    const char* name;
    void (*make)(const QString& root);
    const char* entry;
    const char* failure;  // the failure line after "norvast-cli: ", %1 the root; "" for none
};

void link(const QString& target, const QString& at) {
    QDir().mkpath(QFileInfo(at).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()),
              0);
}

class ProjectEntryThroughALink : public LinkOutOfTheTree,
                                 public ::testing::WithParamInterface<ProjectLinkCase> {};

TEST_P(ProjectEntryThroughALink, IsCopiedOnlyWhenItStaysInTheProjectsTree) {
    write(u"tree/App/Project.vbp"_s, "Type=Exe\r\n" + QByteArray(GetParam().entry) +
                                         "\r\nModule=M; m.bas\r\nModule=G; ..\\Shared\\g.bas\r\n");
    write(u"tree/App/m.bas"_s, "x = 1 ' mine\r\n");
    write(u"tree/Shared/g.bas"_s, "g = 1 ' shared\r\n");
    GetParam().make(dir_.path());

    const test::CliResult result = cli({u"--output"_s, u"out"_s, u"tree/App/Project.vbp"_s});

    const std::string failure = GetParam().failure;
    if (failure.empty()) {
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    } else {
        EXPECT_EQ(result.exitCode, 2);
        ASSERT_FALSE(result.errLines().empty());
        EXPECT_EQ(result.errLines()[0],
                  "norvast-cli: " + QString::fromUtf8(failure).arg(dir_.path()).toStdString());
    }
    EXPECT_TRUE(QFileInfo(path(u"out/App/m.bas"_s)).isFile());
    EXPECT_TRUE(QFileInfo(path(u"out/Shared/g.bas"_s)).isFile());
    EXPECT_FALSE(holdsTheSecret(path(u"out"_s)));
    expectOutsideUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ProjectEntryThroughALink,
    ::testing::Values(
        ProjectLinkCase{"LinkedSource",
                        [](const QString& root) {
                            link(root + u"/outside/secret.bas"_s, root + u"/tree/App/s.bas"_s);
                        },
                        "Module=S; s.bas",
                        "tree/App/Project.vbp:2: \"Module=S; s.bas\" leads through a link to "
                        "\"%1/outside/secret.bas\", "
                        "outside the project's tree"},
        ProjectLinkCase{
            "LinkedFolderOnTheWay",
            [](const QString& root) { link(root + u"/outside"_s, root + u"/tree/Vendor"_s); },
            "Module=S; ..\\Vendor\\secret.bas",
            "tree/App/Project.vbp:2: \"Module=S; ..\\Vendor\\secret.bas\" leads through a link to "
            "\"%1/outside/secret.bas\", outside the project's tree"},
        ProjectLinkCase{"LinkedCompanion",
                        [](const QString& root) {
                            test::writeBytes(root + u"/tree/App/f.frm"_s, "VERSION 5.00\r\n");
                            link(root + u"/outside/secret.bas"_s, root + u"/tree/App/f.frx"_s);
                        },
                        "Form=f.frm",
                        "tree/App/f.frx: \"%1/tree/App/f.frx\" leads through a link to "
                        "\"%1/outside/secret.bas\", outside the project's tree"},
        ProjectLinkCase{
            "LinkInsideTheTree",
            [](const QString& root) { link(u"m.bas"_s, root + u"/tree/App/alias.bas"_s); },
            "Module=A; alias.bas", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvast

#endif
