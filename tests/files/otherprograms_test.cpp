// A save among other programs: what they write while it runs, hard links, the file's own
// metadata and the temporary files of other saves.
#include "files/backupversions.h"
#include "files/filesystem.h"
#include "files/paths.h"
#include "files/versionedsave.h"
#include "filetestsupport.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

constexpr char kLoaded[] = "loaded ' c\r\n";
constexpr char kConverted[] = "loaded \r\n";
constexpr char kWritten[] = "written by another program\r\n";

class OtherPrograms : public test::InTemporaryWorkingFolder {
protected:
    QString source() const { return pathOf(u"m.bas"_s); }
    QString backup() const { return pathOf(u"backup/m.bas"_s); }
    SavePlan plan() const {
        return {source(), pathOf(u"backup/"_s), backup(), kLoaded, kConverted};
    }
    // The steps of one undisturbed first save of the plan.
    std::vector<SaveStep> stepsOfOneSave() {
        test::writeBytes(source(), kLoaded);
        const std::vector<SaveStep> steps = test::stepsOf([this] { saveWithBackup(plan()); });
        QDir(pathOf(u"backup"_s)).removeRecursively();
        return steps;
    }
};

// How another program writes the file: each returns what it does at the moment it writes,
// which tells whether the other program could write.
struct Writer {
    const char* name;
    std::function<std::function<bool()>(const QString& path)> opened;
};

const Writer kWriters[] = {
    // A program that opened the file before the save and writes through that descriptor.
    {"through an open descriptor",
     [](const QString& path) -> std::function<bool()> {
         auto file = std::make_shared<QFile>(path);
         if (!file->open(QIODevice::ReadWrite))
             return [] { return false; };
         return [file] {
             return file->seek(0) && file->write(kWritten) > 0 &&
                    file->resize(qint64(sizeof kWritten - 1)) && file->flush();
         };
     }},
    // A plain save: the file opened by its name, emptied and written.
    {"emptied and rewritten by name",
     [](const QString& path) -> std::function<bool()> {
         return [path] {
             QFile file(path);
             return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(kWritten) > 0;
         };
     }},
    // An editor's safe save: a new file renamed over the old one.
    {"replaced by a new file",
     [](const QString& path) -> std::function<bool()> {
         return [path] {
             QSaveFile file(path);
             file.setDirectWriteFallback(false);
             return file.open(QIODevice::WriteOnly) && file.write(kWritten) > 0 && file.commit();
         };
     }},
};

// Whatever step the save is at when another program writes, what it wrote is afterwards in
// the file (the save stopped) or in a version that the save names, next to the file's bytes
// as read and their conversion.
TEST_F(OtherPrograms, WhatIsWrittenAtAnyStepOfASaveIsKeptAndReported) {
    const std::vector<SaveStep> steps = stepsOfOneSave();
    ASSERT_GT(steps.size(), 2u);
    for (const Writer& writer : kWriters) {
        for (std::size_t writeAt = 0; writeAt < steps.size(); ++writeAt) {
            SCOPED_TRACE(std::string(writer.name) + " at step " + std::to_string(writeAt + 1) +
                         ": " + std::string(nameOf(steps[writeAt])));
            QDir(pathOf(u"backup"_s)).removeRecursively();
            test::writeBytes(source(), kLoaded);
            std::function<bool()> write = writer.opened(source());
            bool wrote = false;
            SaveReport report;
            QString failure;
            try {
                std::size_t step = 0;
                const test::OnSaveStep writeThere([&](SaveStep) {
                    if (step++ == writeAt)
                        wrote = write();
                });
                report = saveWithBackup(plan());
            } catch (const Exception& error) {
                failure = error.message();
            }
            write = {};  // closes the other program's file
            if (!wrote) {
#ifdef _WIN32
                // Windows refuses to replace a file that is open, so an editor's safe save
                // fails while the save holds the file: the editor keeps its text and says so.
                EXPECT_EQ(test::readBytes(source()), kConverted) << failure.toStdString();
                continue;
#else
                FAIL() << "the other program could not write";
#endif
            }
            EXPECT_TRUE(test::contentsBelow(root()).contains(kWritten));
            EXPECT_EQ(test::temporariesBelow(root()), QStringList());
            if (!failure.isEmpty()) {
                // Refused (on Windows, a file open without delete sharing cannot be replaced):
                // the other program's bytes are still the file's.
                EXPECT_EQ(test::readBytes(source()), kWritten) << failure.toStdString();
                continue;
            }
            EXPECT_EQ(test::readBytes(source()), kConverted);
            EXPECT_EQ(test::readBytes(backup()), kLoaded);
            // Written before the save read the file (while it made the backup folder), the
            // bytes are simply other than those loaded.
            const QString keptAs = report.changedDuringSaveKeptAs.isEmpty()
                                       ? report.otherBytesKeptAs
                                       : report.changedDuringSaveKeptAs;
            ASSERT_FALSE(keptAs.isEmpty());
            EXPECT_EQ(test::readBytes(keptAs), kWritten);
            EXPECT_TRUE(report.keptVersions.contains(keptAs));
        }
    }
}

// An undisturbed save reports no change and keeps no version it does not need.
TEST_F(OtherPrograms, AnUndisturbedSaveKeepsNoExtraVersion) {
    test::writeBytes(source(), kLoaded);
    const SaveReport report = saveWithBackup(plan());
    EXPECT_TRUE(report.changedDisk);
    EXPECT_TRUE(report.changedDuringSaveKeptAs.isEmpty());
    EXPECT_TRUE(report.otherBytesKeptAs.isEmpty());
    EXPECT_EQ(report.keptVersions, QStringList());
    EXPECT_EQ(test::entriesOf(pathOf(u"backup"_s)), QStringList({u"m.bas"_s}));
    EXPECT_FALSE(saveWithBackup(plan()).changedDisk);
}

// Replacing a file with other names would part it from them in silence.
TEST_F(OtherPrograms, AFileWithOtherHardLinksIsRefusedAndLeftAsItWas) {
    test::writeBytes(source(), kLoaded);
    ASSERT_TRUE(test::makeHardLink(source(), pathOf(u"other name.bas"_s)));
    try {
        saveWithBackup(plan());
        ADD_FAILURE() << "saved";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(u"hard links"_s)) << error.message().toStdString();
    }
    EXPECT_EQ(test::readBytes(source()), kLoaded);
    EXPECT_EQ(test::readBytes(pathOf(u"other name.bas"_s)), kLoaded);
    EXPECT_FALSE(QFileInfo::exists(backup()));
}

// A save stopped after it gave the file its backup name is no hard link of the user's: the
// next save goes ahead.
TEST_F(OtherPrograms, ANameAmongTheBackupsIsNoHardLinkOfTheUsers) {
    test::writeBytes(source(), kLoaded);
    ASSERT_TRUE(QDir(root()).mkdir(u"backup"_s));
    ASSERT_TRUE(test::makeHardLink(source(), backup()));
    saveWithBackup(plan());
    EXPECT_EQ(test::readBytes(source()), kConverted);
    EXPECT_EQ(test::readBytes(backup()), kLoaded);
}

// Only names of the exact form a save gives its files are ever removed, and only when no
// save holds them.
TEST_F(OtherPrograms, OnlyAbandonedTemporariesOfTheSavesOwnFormAreRemoved) {
    struct Case {
        const char* name;
        bool removed;
    };
    // Upper-case digits are another name than the first even where case does not count.
    const Case cases[] = {
        {".norvast-0123456789abcdef.tmp", true},      {".norvast-notes.tmp", false},
        {".norvast-FEDCBA9876543210.tmp", false},     {".norvast-0123456789abcdef0.tmp", false},
        {".norvast-0123456789abcdef.tmp.bak", false}, {"norvast-0123456789abcdef.tmp", false},
    };
    for (const Case& c : cases)
        test::writeBytes(pathOf(QString::fromLatin1(c.name)), "a user's notes\r\n");
    removeStaleTemporaries(root());
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(pathOf(QString::fromLatin1(c.name))), !c.removed) << c.name;
}

#ifndef _WIN32

struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status;
}

// An extended attribute where the file system has them; false where it has none.
bool setAttribute(const QString& path, const char* value) {
    return ::setxattr(QFile::encodeName(path).constData(), "user.norvast-test", value,
                      std::strlen(value), 0) == 0;
}

QByteArray attributeOf(const QString& path) {
    char value[256] = {};
    const ssize_t size =
        ::getxattr(QFile::encodeName(path).constData(), "user.norvast-test", value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, size);
}

// The file keeps its mode and attributes; the backup has them too, and the time the file was
// last changed.
TEST_F(OtherPrograms, TheFileAndItsBackupKeepTheFilesMetadata) {
    test::writeBytes(source(), kLoaded);
    ASSERT_EQ(::chmod(QFile::encodeName(source()).constData(), 0640), 0);
    const bool attributes = setAttribute(source(), "kept");
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source()).constData(), times, 0), 0);

    saveWithBackup(plan());
    EXPECT_EQ(statusOf(source()).st_mode & 07777, 0640u);
    EXPECT_EQ(statusOf(backup()).st_mode & 07777, 0640u);
    EXPECT_EQ(statusOf(backup()).st_mtim.tv_sec, 1000000000);
    if (attributes) {
        EXPECT_EQ(attributeOf(source()), "kept");
        EXPECT_EQ(attributeOf(backup()), "kept");
    }

    // A file that is gone comes back as its backup is.
    ASSERT_TRUE(QFile::remove(source()));
    ASSERT_EQ(::chmod(QFile::encodeName(backup()).constData(), 0600), 0);
    const SplitPath chosen = splitChosenPath(QDir::toNativeSeparators(source()));
    restoreFromBackup(chosen.folder, chosen.name);
    EXPECT_EQ(test::readBytes(source()), kLoaded);
    EXPECT_EQ(statusOf(source()).st_mode & 07777, 0600u);
    if (attributes) {
        EXPECT_EQ(attributeOf(source()), "kept");
    }
}

// A run as root in a user's folder leaves nothing the user cannot later replace.
TEST_F(OtherPrograms, ASaveByRootLeavesTheUsersFilesTheUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    constexpr uid_t kUser = 4242;
    constexpr gid_t kGroup = 4343;
    test::writeBytes(source(), kLoaded);
    ASSERT_EQ(::chown(QFile::encodeName(root()).constData(), kUser, kGroup), 0);
    ASSERT_EQ(::chown(QFile::encodeName(source()).constData(), kUser, kGroup), 0);
    saveWithBackup(plan());
    for (const QString& path : {source(), pathOf(u"backup"_s), backup()}) {
        EXPECT_EQ(statusOf(path).st_uid, kUser) << path.toStdString();
        EXPECT_EQ(statusOf(path).st_gid, kGroup) << path.toStdString();
    }
}

#endif

}  // namespace
}  // namespace norvast
