// The save's promise: no bytes that were on disk before a save are gone after it.
#include "files/versionedsave.h"

#include "files/backupversions.h"
#include "files/filesystem.h"
#include "files/paths.h"
#include "files/savebatch.h"
#include "filetestsupport.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

class VersionedSave : public test::InTemporaryWorkingFolder {
protected:
    SavePlan plan(const QByteArray& backupBytes, const QByteArray& sourceBytes) const {
        return {pathOf(u"m.bas"_s), pathOf(u"backup/"_s), pathOf(u"backup/m.bas"_s), backupBytes,
                sourceBytes};
    }
    QString source() const { return pathOf(u"m.bas"_s); }
    QString backup() const { return pathOf(u"backup/m.bas"_s); }
    QString version(qint64 n) const { return numberedVersionPath(backup(), n); }
    QStringList backupEntries() const { return test::entriesOf(pathOf(u"backup"_s)); }
    // Puts the backup back over the source, named as the open dialog gives it.
    void restore() const {
        const SplitPath chosen = splitChosenPath(QDir::toNativeSeparators(source()));
        restoreFromBackup(chosen.folder, chosen.name);
    }

    QString failureOf(const SavePlan& p, SaveBatch* batch = nullptr) {
        try {
            saveWithBackup(p, batch);
        } catch (const Exception& e) {
            return e.message();
        }
        return u"no exception"_s;
    }
};

TEST_F(VersionedSave, FirstSaveWritesBackupThenSource) {
    test::writeBytes(source(), "x = 1 ' ORIGINAL\n");
    saveWithBackup(plan("x = 1 ' ORIGINAL\n", "x = 1 \r\n"));
    EXPECT_EQ(test::readBytes(backup()), "x = 1 ' ORIGINAL\n");
    EXPECT_EQ(test::readBytes(source()), "x = 1 \r\n");
    EXPECT_EQ(backupEntries(), QStringList{u"m.bas"_s});
    EXPECT_EQ(test::entriesOf(root()), QStringList({u"backup"_s, u"m.bas"_s}));
}

// Seen in use: the file saved once, edited and saved again; the first backup was replaced and
// the ORIGINAL line existed nowhere any more.
TEST_F(VersionedSave, ADifferentOlderBackupBecomesTheNextNumberedVersion) {
    test::writeBytes(source(), "x = 1 ' ORIGINAL\r\n");
    saveWithBackup(plan("x = 1 ' ORIGINAL\r\n", "x = 1 \r\n"));
    test::writeBytes(source(), "x = 2 ' EDITED\r\n");
    saveWithBackup(plan("x = 2 ' EDITED\r\n", "x = 2 \r\n"));
    test::writeBytes(source(), "x = 3 ' AGAIN\r\n");
    saveWithBackup(plan("x = 3 ' AGAIN\r\n", "x = 3 \r\n"));

    EXPECT_EQ(test::readBytes(backup()), "x = 3 ' AGAIN\r\n");
    EXPECT_EQ(test::readBytes(version(1)), "x = 1 ' ORIGINAL\r\n");
    EXPECT_EQ(test::readBytes(version(2)), "x = 2 ' EDITED\r\n");
    EXPECT_EQ(backupEntries(), QStringList({u"m.bas"_s, u"m.bas.~1~"_s, u"m.bas.~2~"_s}));
    const std::vector<BackupVersion> listed = listBackupVersions(backup());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].number, 0);
    EXPECT_EQ(listed[1].number, 2);
    EXPECT_EQ(listed[2].number, 1);
}

TEST_F(VersionedSave, SameBytesAreNeverKeptTwice) {
    test::writeBytes(source(), "x = 1 ' c\r\n");
    saveWithBackup(plan("x = 1 ' c\r\n", "x = 1 \r\n"));
    saveWithBackup(plan("x = 1 ' c\r\n", "x = 1 \r\n"));  // the same save pressed twice
    EXPECT_EQ(backupEntries(), QStringList{u"m.bas"_s});
    EXPECT_EQ(test::readBytes(source()), "x = 1 \r\n");
}

// The window with an edited original view, or a file another program changed since the load:
// what is on disk is neither the new backup nor the new source, so it is kept too.
TEST_F(VersionedSave, BytesOnDiskThatNeitherNewFileHoldsAreKept) {
    test::writeBytes(source(), "x = 1 ' on disk\r\n");
    saveWithBackup(plan("x = 1 ' edited\r\n", "x = 1 \r\n"));
    EXPECT_EQ(test::readBytes(backup()), "x = 1 ' edited\r\n");
    EXPECT_EQ(test::readBytes(version(1)), "x = 1 ' on disk\r\n");
    EXPECT_EQ(test::readBytes(source()), "x = 1 \r\n");
}

TEST_F(VersionedSave, NumbersContinueAfterTheHighestAndIgnoreOtherNames) {
    ASSERT_TRUE(QDir(root()).mkdir(u"backup"_s));
    test::writeBytes(source(), "new\r\n");
    test::writeBytes(backup(), "older\r\n");
    test::writeBytes(version(7), "seventh\r\n");
    test::writeBytes(pathOf(u"backup/m.bas.~x~"_s), "not a version\r\n");
    test::writeBytes(pathOf(u"backup/m.bas.~07~"_s), "not a version either\r\n");
    saveWithBackup(plan("new\r\n", "converted\r\n"));
    EXPECT_EQ(test::readBytes(version(8)), "older\r\n");
    EXPECT_EQ(test::readBytes(version(7)), "seventh\r\n");
}

// Seen in use: after NAME.~2147483647~ the next version was NAME.~-2147483648~, which the
// listing did not show.
TEST_F(VersionedSave, NumbersGoOnPastTheLargest32BitNumberAndAreListed) {
    ASSERT_TRUE(QDir(root()).mkdir(u"backup"_s));
    test::writeBytes(source(), "new\r\n");
    test::writeBytes(backup(), "older\r\n");
    test::writeBytes(version(2147483647), "highest\r\n");
    saveWithBackup(plan("new\r\n", "converted\r\n"));
    EXPECT_EQ(test::readBytes(version(2147483648)), "older\r\n");
    const std::vector<BackupVersion> listed = listBackupVersions(backup());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1].number, 2147483648);
    EXPECT_EQ(listed[2].number, 2147483647);
}

#ifndef _WIN32

void makeLink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
}

QString linkTarget(const QString& path) {
    return QFileInfo(path).symLinkTarget();
}

// A link at backup/NAME is moved aside as the link it is; nothing is written through it.
TEST_F(VersionedSave, ALinkAtTheBackupIsNeverWrittenThrough) {
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        QDir(pathOf(u"backup"_s)).removeRecursively();
        ASSERT_TRUE(QDir(root()).mkdir(u"backup"_s));
        const QString elsewhere = pathOf(u"elsewhere.txt"_s);
        QFile::remove(elsewhere);
        if (!dangling)
            test::writeBytes(elsewhere, "precious\n");
        makeLink(elsewhere, backup());
        test::writeBytes(source(), "x ' c\r\n");

        saveWithBackup(plan("x ' c\r\n", "x \r\n"));

        EXPECT_EQ(QFileInfo::exists(elsewhere), !dangling);
        if (!dangling) {
            EXPECT_EQ(test::readBytes(elsewhere), "precious\n");
        }
        EXPECT_FALSE(QFileInfo(backup()).isSymLink());
        EXPECT_EQ(test::readBytes(backup()), "x ' c\r\n");
        EXPECT_TRUE(QFileInfo(version(1)).isSymLink());
        EXPECT_EQ(linkTarget(version(1)), elsewhere);
    }
}

TEST_F(VersionedSave, ALinkedSourceHasItsRealFileReplaced) {
    ASSERT_TRUE(QDir(root()).mkdir(u"real"_s));
    test::writeBytes(pathOf(u"real/m.bas"_s), "x ' c\r\n");
    makeLink(u"real/m.bas"_s, source());
    saveWithBackup(plan("x ' c\r\n", "x \r\n"));
    EXPECT_TRUE(QFileInfo(source()).isSymLink());
    EXPECT_EQ(test::readBytes(pathOf(u"real/m.bas"_s)), "x \r\n");
    EXPECT_EQ(test::readBytes(backup()), "x ' c\r\n");
}

struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status;
}

// Seen in use: a 0640 source of another user, saved as root, got a root-owned 0644 backup.
TEST_F(VersionedSave, BackupsTakeTheSourcesModeAndOwner) {
    test::writeBytes(source(), "x ' private\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(source()).constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(source()).constData(), 4321, 4322), 0);
    }
    const mode_t previous = ::umask(022);
    saveWithBackup(plan("x ' edited\r\n", "x \r\n"));  // also keeps the disk bytes
    ::umask(previous);
    for (const QString& path : {backup(), version(1), source()}) {
        SCOPED_TRACE(path.toStdString());
        const struct stat status = statusOf(path);
        EXPECT_EQ(status.st_mode & 0777, mode_t(0640));
        if (root) {
            EXPECT_EQ(status.st_uid, uid_t(4321));
            EXPECT_EQ(status.st_gid, gid_t(4322));
        }
    }
}

// Everything is checked before the first write: a refused save changes nothing on disk.
TEST_F(VersionedSave, ARefusedSaveChangesNothing) {
    ASSERT_TRUE(QDir(root()).mkdir(u"backup"_s));
    test::writeBytes(backup(), "x ' ORIGINAL\r\n");
    test::writeBytes(source(), "x ' edited\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(source()).constData(), 0444), 0);
    EXPECT_EQ(failureOf(plan("x ' edited\r\n", "x \r\n")),
              u"Cannot create file \"%1\". Permission denied"_s.arg(source()));
    EXPECT_EQ(test::readBytes(backup()), "x ' ORIGINAL\r\n");
    EXPECT_EQ(backupEntries(), QStringList{u"m.bas"_s});
    EXPECT_EQ(test::readBytes(source()), "x ' edited\r\n");
}

TEST_F(VersionedSave, ABackupThatIsAFolderIsRefusedBeforeAnyWrite) {
    ASSERT_TRUE(QDir(root()).mkpath(u"backup/m.bas"_s));
    test::writeBytes(source(), "x ' c\r\n");
    EXPECT_EQ(failureOf(plan("x ' c\r\n", "x \r\n")),
              u"Cannot create file \"%1\". Is a directory"_s.arg(backup()));
    EXPECT_EQ(test::readBytes(source()), "x ' c\r\n");
    EXPECT_EQ(backupEntries(), QStringList{u"m.bas"_s});
}

// Something other than a folder stands at "backup"; `make` puts it there.
struct BackupFolderCase {
    const char* name;
    void (*make)(const QString& backupFolder, const QString& elsewhere);
    const char* message;  // %1: the backup folder
};

class BackupFolderNotAFolder : public VersionedSave,
                               public ::testing::WithParamInterface<BackupFolderCase> {};

// Seen in use: a backup folder linked to another folder had a same-named file there renamed
// and replaced.
TEST_P(BackupFolderNotAFolder, IsRefusedAndNothingChanges) {
    const QString elsewhere = pathOf(u"elsewhere"_s);
    ASSERT_TRUE(QDir(root()).mkdir(u"elsewhere"_s));
    test::writeBytes(elsewhere + u"/m.bas"_s, "theirs ' keep\r\n");
    GetParam().make(pathOf(u"backup"_s), elsewhere);
    test::writeBytes(source(), "x ' c\r\n");

    EXPECT_EQ(failureOf(plan("x ' c\r\n", "x \r\n")),
              QString::fromUtf8(GetParam().message).arg(pathOf(u"backup"_s)));

    EXPECT_EQ(test::readBytes(source()), "x ' c\r\n");
    EXPECT_EQ(test::entriesOf(elsewhere), QStringList{u"m.bas"_s});
    EXPECT_EQ(test::readBytes(elsewhere + u"/m.bas"_s), "theirs ' keep\r\n");
    EXPECT_EQ(test::entriesOf(root()), QStringList({u"backup"_s, u"elsewhere"_s, u"m.bas"_s}));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BackupFolderNotAFolder,
    ::testing::Values(
        BackupFolderCase{"LinkToAFolder",
                         [](const QString& backupFolder, const QString& elsewhere) {
                             makeLink(elsewhere, backupFolder);
                         },
                         "Cannot create file \"%1\". Too many levels of symbolic links"},
        BackupFolderCase{"DanglingLink",
                         [](const QString& backupFolder, const QString& elsewhere) {
                             makeLink(elsewhere + u"/gone"_s, backupFolder);
                         },
                         "Cannot create file \"%1\". Too many levels of symbolic links"},
        BackupFolderCase{"File",
                         [](const QString& backupFolder, const QString&) {
                             test::writeBytes(backupFolder, "a file named backup\r\n");
                         },
                         "Unable to create directory \"%1\". File exists"}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

// Where the fault tests start a save. Together their saves reach every SaveStep.
struct FaultStart {
    const char* name;
    bool olderBackups;   // backup/ holds an older backup/NAME and a version; else it is missing
    const char* onDisk;  // the source's bytes
};

const FaultStart kFaultStarts[] = {
    // The backup folder made, and the file itself becomes the backup.
    {"FirstSave", false, "loaded ' c\r\n"},
    // The older backup moved aside, and the file kept as a version: another program changed it
    // since the load.
    {"ChangedByAnotherProgram", true, "changed by another program\r\n"},
};

class SaveFaults : public VersionedSave {
protected:
    void prepare(const FaultStart& start) {
        QDir(pathOf(u"backup"_s)).removeRecursively();
        if (start.olderBackups) {
            ASSERT_TRUE(QDir(root()).mkdir(u"backup"_s));
            test::writeBytes(backup(), "older backup\r\n");
            test::writeBytes(version(1), "first\r\n");
        }
        test::writeBytes(source(), start.onDisk);
    }
    SavePlan faultPlan() const { return plan("loaded ' c\r\n", "loaded \r\n"); }

    // The steps of one undisturbed save from `start`.
    std::vector<SaveStep> stepsFrom(const FaultStart& start) {
        prepare(start);
        return test::stepsOf([this] { saveWithBackup(faultPlan()); });
    }
};

// A step that the fault tests' saves never reach is never made to fail: every step in
// kSaveSteps is reached, and no step left out of it.
TEST_F(SaveFaults, TheFaultTestsReachEveryStep) {
    std::set<SaveStep> reached;
    for (const FaultStart& start : kFaultStarts) {
        for (const SaveStep step : stepsFrom(start)) {
            EXPECT_TRUE(isListed(step)) << "SaveStep " << int(step) << " is not in kSaveSteps";
            reached.insert(step);
        }
    }
    for (const SaveStepName& listed : kSaveSteps)
        EXPECT_TRUE(reached.contains(listed.step)) << "never reached: " << listed.name;
}

// How a fault test stops the save.
enum class Stop {
    Failure,  // a full disk, a refused rename: the save reports it
#ifndef _WIN32
    Kill,  // the process ends there
#endif
};

struct FaultCase {
    Stop stop;
    bool batched;  // in a SaveBatch, as norvast-cli --in-place saves
    FaultStart start;
};

class SaveStepFault : public SaveFaults, public ::testing::WithParamInterface<FaultCase> {
protected:
    void expectNothingLost(const QSet<QByteArray>& before) {
        const QSet<QByteArray> after = test::contentsBelow(root());
        for (const QByteArray& content : before)
            EXPECT_TRUE(after.contains(content)) << "lost: " << content.toStdString();
        const QByteArray now = test::readBytes(source());
        EXPECT_TRUE(now == GetParam().start.onDisk || now == "loaded \r\n") << now.data();
    }

    // Saves, stopping at the step `at` (0 for the first).
    void stopAt(std::size_t at, SaveBatch* batch) {
        switch (GetParam().stop) {
            case Stop::Failure: {
                std::size_t step = 0;
                const test::OnSaveStep fail([&](SaveStep reached) {
                    if (step++ == at)
                        throw Exception(u"injected failure at "_s +
                                        QString::fromUtf8(nameOf(reached)));
                });
                EXPECT_NE(failureOf(faultPlan(), batch), u"no exception"_s);
                // A failed save removes its own temporary files.
                EXPECT_EQ(test::temporariesBelow(root()), QStringList());
                return;
            }
#ifndef _WIN32
            case Stop::Kill: {
                // A child process saves and ends itself at the step; its batch is a copy, so the
                // parent's stays the next run's.
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    std::size_t step = 0;
                    const test::OnSaveStep kill([&](SaveStep) {
                        if (step++ == at)
                            ::_exit(9);
                    });
                    try {
                        saveWithBackup(faultPlan(), batch);
                    } catch (...) {
                        ::_exit(1);
                    }
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
                return;
            }
#endif
        }
    }
};

// A save that fails or is killed at any step that changes the disk loses nothing: the source
// is old or new and whole and every version is still there. The next save (after a failure in
// a batch, in the same batch, whose renames are made durable once per folder) completes, loses
// nothing either and removes any temporary file a killed save left. Windows has no fork; there
// the failures cover every step.
TEST_P(SaveStepFault, LosesNothingAndLeavesNothingForGood) {
    const std::vector<SaveStep> steps = stepsFrom(GetParam().start);
    ASSERT_GT(steps.size(), 5u);
    for (std::size_t at = 0; at < steps.size(); ++at) {
        SCOPED_TRACE("step " + std::to_string(at + 1) + ": " + std::string(nameOf(steps[at])));
        prepare(GetParam().start);
        const QSet<QByteArray> before = test::contentsBelow(root());
        const std::unique_ptr<SaveBatch> batch =
            GetParam().batched ? std::make_unique<SaveBatch>() : nullptr;
        stopAt(at, batch.get());
        expectNothingLost(before);
        saveWithBackup(faultPlan(), batch.get());
        if (batch)
            batch->finish();
        expectNothingLost(before);
        EXPECT_EQ(test::temporariesBelow(root()), QStringList());
    }
}

std::string describe(const FaultCase& c) {
    return std::string(c.stop == Stop::Failure ? "Failure" : "Kill") +
           (c.batched ? "InABatch" : "") + "_" + c.start.name;
}

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << describe(c);
}

std::vector<FaultCase> faultCases() {
    std::vector<FaultCase> cases;
    for (const Stop stop : {
             Stop::Failure,
#ifndef _WIN32
             Stop::Kill,
#endif
         }) {
        for (const bool batched : {false, true}) {
            for (const FaultStart& start : kFaultStarts)
                cases.push_back({stop, batched, start});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveStepFault, ::testing::ValuesIn(faultCases()),
                         [](const auto& info) { return describe(info.param); });

// A batch removes a folder's stale temporaries at its first save there, not before every
// save: the next batch (the next run) finds what was left after that.
TEST_F(VersionedSave, ABatchRemovesStaleTemporariesOncePerFolder) {
    const auto leaveStale = [this](const QString& name) {
        test::writeBytes(pathOf(name), "left by a killed save");
        return pathOf(name);
    };
    const QString first = leaveStale(u".norvast-00000000000000a1.tmp"_s);
    test::writeBytes(pathOf(u"a.bas"_s), "a ' c\r\n");
    test::writeBytes(pathOf(u"b.bas"_s), "b ' c\r\n");
    const auto save = [this](const QString& name, const QByteArray& bytes, SaveBatch& batch) {
        saveWithBackup(savePlanFor(QDir::toNativeSeparators(root() + u'/'), name, bytes, "x \r\n"),
                       &batch);
    };
    {
        SaveBatch batch;
        save(u"a.bas"_s, "a ' c\r\n", batch);
        EXPECT_FALSE(QFileInfo::exists(first));
        const QString second = leaveStale(u".norvast-00000000000000b2.tmp"_s);
        save(u"b.bas"_s, "b ' c\r\n", batch);
        EXPECT_TRUE(QFileInfo::exists(second));
    }
    SaveBatch nextRun;
    save(u"a.bas"_s, "x \r\n", nextRun);
    EXPECT_EQ(test::temporariesBelow(root()), QStringList());
    EXPECT_EQ(test::readBytes(pathOf(u"b.bas"_s)), "x \r\n");
    EXPECT_EQ(test::readBytes(pathOf(u"backup/b.bas"_s)), "b ' c\r\n");
}

// A temporary file that a running save still holds is not taken away from it.
TEST_F(VersionedSave, ATemporaryFileInUseIsLeftAlone) {
    test::writeBytes(source(), "x ' c\r\n");
    int checked = 0;
    {
        const test::OnSaveStep cleanUp([&](SaveStep step) {
            if (step == SaveStep::SwapIntoPlace && !test::temporariesBelow(root()).isEmpty()) {
                removeStaleTemporaries(root());
                ++checked;
            }
        });
        saveWithBackup(plan("x ' c\r\n", "x \r\n"));
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(test::readBytes(source()), "x \r\n");
}

TEST_F(VersionedSave, RestorePutsTheBackupBackAndKeepsTheCurrentBytes) {
    test::writeBytes(source(), "x ' ORIGINAL\r\n");
    saveWithBackup(plan("x ' ORIGINAL\r\n", "x \r\n"));
    restore();
    EXPECT_EQ(test::readBytes(source()), "x ' ORIGINAL\r\n");
    EXPECT_EQ(test::readBytes(backup()), "x ' ORIGINAL\r\n");
    EXPECT_EQ(test::readBytes(version(1)), "x \r\n");
    restore();  // nothing new to keep
    EXPECT_EQ(backupEntries(), QStringList({u"m.bas"_s, u"m.bas.~1~"_s}));
}

TEST_F(VersionedSave, RestoreWithoutABackupFails) {
    test::writeBytes(source(), "x\r\n");
    QString message = u"no exception"_s;
    try {
        restore();
    } catch (const Exception& e) {
        message = e.message();
    }
    EXPECT_TRUE(message.startsWith(u"Cannot open file"_s)) << message.toStdString();
    EXPECT_EQ(test::readBytes(source()), "x\r\n");
}

}  // namespace
}  // namespace norvast
