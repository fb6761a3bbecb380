// What a save does to the file it replaces, whatever stands at its name: the whole file is
// replaced, its mode kept, a link followed to the file it names; a file the user may not
// replace is refused before anything changes.
#include "files/paths.h"
#include "files/versionedsave.h"
#include "filetestsupport.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <ostream>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

// Saves `converted` as the file at `path`, split as the window splits a chosen path, with
// `loaded` as its backup.
SaveReport save(const QString& path, const QByteArray& loaded, const QByteArray& converted) {
    const SplitPath chosen = splitChosenPath(QDir::toNativeSeparators(path));
    return saveWithBackup(savePlanFor(chosen.folder, chosen.name, loaded, converted));
}

class SaveTarget : public test::InTemporaryWorkingFolder {};

TEST_F(SaveTarget, ReplacesTheWholeFileAndLeavesNothingBehind) {
    test::writeBytes(pathOf(u"target.bas"_s), "old old old old\r\n");
    save(pathOf(u"target.bas"_s), "old old old old\r\n", "new\r\n");
    EXPECT_EQ(test::readBytes(pathOf(u"target.bas"_s)), "new\r\n");
    save(u"target.bas"_s, "new\r\n", QByteArray());
    EXPECT_EQ(test::readBytes(pathOf(u"target.bas"_s)), QByteArray());
    save(u"새 파일.bas"_s, "x", "x");
    EXPECT_EQ(test::readBytes(pathOf(u"새 파일.bas"_s)), "x");
    EXPECT_EQ(test::entriesOf(root()),
              QStringList({u"backup"_s, u"target.bas"_s, u"새 파일.bas"_s}));
    EXPECT_EQ(test::entriesOf(pathOf(u"backup"_s)),
              QStringList({u"target.bas"_s, u"target.bas.~1~"_s, u"새 파일.bas"_s}));
}

#ifndef _WIN32

mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

TEST_F(SaveTarget, KeepsThePermissionBits) {
    for (const mode_t mode : {0640, 0600, 0755, 0604}) {
        SCOPED_TRACE(mode);
        const QString path = pathOf(u"target.bas"_s);
        test::writeBytes(path, "old\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        save(path, "old\r\n", "new\r\n");
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(test::readBytes(path), "new\r\n");
    }
}

// A file that is gone, without a backup to take them from.
TEST_F(SaveTarget, ANewFileAndItsBackupGetTheUsualModeLessTheUmask) {
    const mode_t previous = ::umask(027);
    save(pathOf(u"new.bas"_s), "x ' c", "x");
    ::umask(previous);
    EXPECT_EQ(modeOf(pathOf(u"new.bas"_s)), mode_t(0640));
    EXPECT_EQ(modeOf(pathOf(u"backup/new.bas"_s)), mode_t(0640));
}

QString linkTargetOf(const QString& path) {
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, length));
}

void makeLink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
}

TEST_F(SaveTarget, SymbolicLinksKeepPointingWhereTheyDid) {
    ASSERT_TRUE(QDir(root()).mkdir(u"real"_s));
    test::writeBytes(pathOf(u"real/module.bas"_s), "old\r\n");
    makeLink(u"real/module.bas"_s, pathOf(u"near.bas"_s));  // relative to the link's folder
    makeLink(pathOf(u"near.bas"_s), pathOf(u"far.bas"_s));  // a chain, absolute

    save(pathOf(u"far.bas"_s), "old\r\n", "new\r\n");

    EXPECT_EQ(linkTargetOf(pathOf(u"far.bas"_s)), pathOf(u"near.bas"_s));
    EXPECT_EQ(linkTargetOf(pathOf(u"near.bas"_s)), u"real/module.bas"_s);
    EXPECT_EQ(test::readBytes(pathOf(u"real/module.bas"_s)), "new\r\n");
    EXPECT_EQ(test::entriesOf(pathOf(u"real"_s)), QStringList{u"module.bas"_s});
}

TEST_F(SaveTarget, DanglingLinkGetsItsFileCreated) {
    ASSERT_TRUE(QDir(root()).mkdir(u"real"_s));
    makeLink(u"real/made.bas"_s, pathOf(u"link.bas"_s));
    save(u"link.bas"_s, "new ' c\r\n", "new\r\n");
    EXPECT_EQ(linkTargetOf(pathOf(u"link.bas"_s)), u"real/made.bas"_s);
    EXPECT_EQ(test::readBytes(pathOf(u"real/made.bas"_s)), "new\r\n");
}

// A file-size limit stops the write part-way, as a full disk would. The write runs in a
// child process, which reports what it caught through a pipe.
TEST_F(SaveTarget, WriteStoppedPartWayLeavesTheTargetWhole) {
    const QString path = pathOf(u"target.bas"_s);
    test::writeBytes(path, "old\r\n");
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        QByteArray caught = "no exception";
        try {
            save(path, "old\r\n", QByteArray(1024 * 1024, 'x'));
        } catch (const Exception& e) {
            caught = e.message().toUtf8();
        } catch (...) {
            caught = "other exception";
        }
        const bool sent = ::write(channel[1], caught.constData(), size_t(caught.size())) ==
                          ssize_t(caught.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray caught;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        caught.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    EXPECT_EQ(caught, u"Stream write error in \"%1\". File too large"_s.arg(path).toUtf8());
    EXPECT_EQ(test::readBytes(path), "old\r\n");
    // The file itself was to become the backup; the backup folder stays as it was made.
    EXPECT_EQ(test::entriesOf(root()), QStringList({u"backup"_s, u"target.bas"_s}));
    EXPECT_EQ(test::entriesOf(pathOf(u"backup"_s)), QStringList());
}

struct RefusedCase {
    const char* what;
    // Prepares the working folder and returns the path to write, relative to it.
    std::function<QString()> prepare;
    const char* systemText;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class RefusedTarget : public test::InTemporaryWorkingFolder,
                      public ::testing::WithParamInterface<RefusedCase> {};

// Nothing changes in the folder, not even a backup folder, and the message names the path as
// given, made absolute.
TEST_P(RefusedTarget, ChangesNothing) {
    const QString path = GetParam().prepare();
    const QStringList entriesBefore = test::entriesOf(root());
    const QByteArray bytesBefore = QFileInfo(path).isFile() ? test::readBytes(path) : QByteArray();
    QString message = u"no exception"_s;
    try {
        save(path, "old\r\n", "new\r\n");
    } catch (const Exception& e) {
        message = e.message();
    }
    EXPECT_EQ(message,
              u"Cannot create file \"%1\". %2"_s.arg(QDir::current().absoluteFilePath(path),
                                                     QString::fromUtf8(GetParam().systemText)));
    EXPECT_EQ(test::entriesOf(root()), entriesBefore);
    if (QFileInfo(path).isFile()) {
        EXPECT_EQ(test::readBytes(path), bytesBefore);
    }
}

QString readOnlyFile(const QString& name, mode_t mode) {
    test::writeBytes(name, "old\r\n");
    ::chmod(QFile::encodeName(name).constData(), mode);
    return name;
}

// The tests may run as root, which could write all of these; read-only must still hold.
INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTarget,
    ::testing::Values(RefusedCase{"read-only file", [] { return readOnlyFile(u"ro.bas"_s, 0444); },
                                  "Permission denied"},
                      RefusedCase{"only others may write",
                                  [] { return readOnlyFile(u"ro.bas"_s, 0466); },
                                  "Permission denied"},
                      RefusedCase{"link to a read-only file",
                                  [] {
                                      readOnlyFile(u"ro.bas"_s, 0444);
                                      makeLink(u"ro.bas"_s, u"link.bas"_s);
                                      return u"link.bas"_s;
                                  },
                                  "Permission denied"},
                      RefusedCase{"folder",
                                  [] {
                                      QDir().mkdir(u"folder.bas"_s);
                                      return u"folder.bas"_s;
                                  },
                                  "Is a directory"},
                      RefusedCase{"missing folder", [] { return u"backup/Module1.bas"_s; },
                                  "No such file or directory"},
                      RefusedCase{"below a file",
                                  [] {
                                      test::writeBytes(u"file"_s, "x");
                                      return u"file/Module1.bas"_s;
                                  },
                                  "Not a directory"},
                      RefusedCase{"link loop",
                                  [] {
                                      makeLink(u"b.bas"_s, u"a.bas"_s);
                                      makeLink(u"a.bas"_s, u"b.bas"_s);
                                      return u"a.bas"_s;
                                  },
                                  "Too many levels of symbolic links"}));

#endif

}  // namespace
}  // namespace norvast
