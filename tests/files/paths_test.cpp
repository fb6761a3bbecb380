/*
 * Checks how a chosen path is split into folder and name, how the two are joined again into load,
 * source and backup paths, and how missing folders are created. A table of paths goes through
 * splitChosenPath, whose two parts feed the four joining functions, so a separator lost in the
 * split shows up as a wrong joined path. The folder tests run in a temporary working folder,
 * against which relative paths resolve, and look at the disk after the call. CreateFolderChain has
 * three outcomes here: true, false and an exception.
 */
#include "files/paths.h"

#include "filetestsupport.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

// The folder keeps its final separator, because the joins are plain concatenation: "/home/kim/vb/"
// and "Module1.bas" give the file back. A bare name has an empty folder.
struct PathCase {
    QString chosen;
    QString folder;
    QString name;
    QString source;
    QString backupFolder;
    QString backupFile;
};

// GoogleTest finds this through the type's namespace. The cases carry only an index in their
// names, so the printed path is what tells a failing one apart.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.chosen.toStdString();
}

class PathDerivation : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathDerivation, SplitsAndJoinsWithoutNormalising) {
    const PathCase& c = GetParam();
    const SplitPath split = splitChosenPath(c.chosen);
    EXPECT_EQ(split.folder, c.folder);
    EXPECT_EQ(split.name, c.name);
    // Joining must undo the split character for character, doubled separators and "./" included.
    EXPECT_EQ(LoadPath(split.folder, split.name), c.chosen);
    EXPECT_EQ(SourcePath(split.folder, split.name), c.source);
    EXPECT_EQ(BackupFolderPath(split.folder), c.backupFolder);
    EXPECT_EQ(BackupFilePath(split.folder, split.name), c.backupFile);
}

// In "C:x.bas" the folder is "C:", which means the current folder of that drive. A separator added
// after it would move the backup to the drive's root, hence "C:backup\\".
const std::vector<PathCase> kChosenPaths = {
#ifdef _WIN32
    PathCase{"C:\\vb\\Module1.bas", "C:\\vb\\", "Module1.bas", "C:\\vb\\Module1.bas",
             "C:\\vb\\backup\\", "C:\\vb\\backup\\Module1.bas"},
    PathCase{"C:\\x.bas", "C:\\", "x.bas", "C:\\x.bas", "C:\\backup\\", "C:\\backup\\x.bas"},
    PathCase{"C:x.bas", "C:", "x.bas", "C:x.bas", "C:backup\\", "C:backup\\x.bas"},
#else
    PathCase{"/x.bas", "/", "x.bas", "/x.bas", "/backup/", "/backup/x.bas"},
    PathCase{"/home/kim/vb/Module1.bas", "/home/kim/vb/", "Module1.bas", "/home/kim/vb/Module1.bas",
             "/home/kim/vb/backup/", "/home/kim/vb/backup/Module1.bas"},
    // Backslash and colon are ordinary name characters here.
    PathCase{"/src/a\\b:c/d\\e:f.frm", "/src/a\\b:c/", "d\\e:f.frm", "/src/a\\b:c/d\\e:f.frm",
             "/src/a\\b:c/backup/", "/src/a\\b:c/backup/d\\e:f.frm"},
    // Nothing is normalised: doubled and relative parts stay as chosen.
    PathCase{"/a//b/./c.bas", "/a//b/./", "c.bas", "/a//b/./c.bas", "/a//b/./backup/",
             "/a//b/./backup/c.bas"},
    PathCase{"/home/kim/새 폴더/주석 모듈 1.bas", "/home/kim/새 폴더/", "주석 모듈 1.bas",
             "/home/kim/새 폴더/주석 모듈 1.bas", "/home/kim/새 폴더/backup/",
             "/home/kim/새 폴더/backup/주석 모듈 1.bas"},
    PathCase{"vb/Form 1.frm", "vb/", "Form 1.frm", "vb/Form 1.frm", "vb/backup/",
             "vb/backup/Form 1.frm"},
#endif
    PathCase{"Module1.bas", "", "Module1.bas", "Module1.bas", "backup" + QString(QDir::separator()),
             "backup" + QString(QDir::separator()) + "Module1.bas"},
};

INSTANTIATE_TEST_SUITE_P(ChosenPaths, PathDerivation, ::testing::ValuesIn(kChosenPaths));

// No separator is supplied when the folder lacks one: folder and name run together, and "backup"
// becomes the end of the folder's own name.
TEST(PathDerivation, DesignCaptionsGiveARelativeBackupFolder) {
    const QString sep = QDir::separator();
    EXPECT_EQ(SourcePath(u"파일경로"_s, u"파일명"_s), u"파일경로파일명"_s);
    EXPECT_EQ(BackupFolderPath(u"파일경로"_s), u"파일경로backup"_s + sep);
    EXPECT_EQ(BackupFilePath(u"파일경로"_s, u"파일명"_s), u"파일경로backup"_s + sep + u"파일명"_s);
}

// The chain takes paths in the platform's own separators, as the open dialog gives them.
class CreateFolderChainTest : public test::InTemporaryWorkingFolder {
protected:
    static QString native(const QString& path) { return QDir::toNativeSeparators(path); }
    const QString kSeparator = QDir::separator();
};

TEST_F(CreateFolderChainTest, CreatesEveryMissingFolderTopDown) {
    const QString leaf = native(root() + "/a/b c/새 폴더");
    EXPECT_TRUE(CreateFolderChain(leaf + kSeparator));
    EXPECT_TRUE(QFileInfo(leaf).isDir());
    // Existing folders count as success, with or without the trailing separator.
    EXPECT_TRUE(CreateFolderChain(leaf + kSeparator));
    EXPECT_TRUE(CreateFolderChain(leaf));
    // A missing folder is made without the trailing separator too.
    EXPECT_TRUE(CreateFolderChain(native(root() + "/plain")));
    EXPECT_TRUE(QFileInfo(root() + "/plain").isDir());
}

// The leading "./" matters: "missing/below/", equally relative but without it, throws in a later
// test.
TEST_F(CreateFolderChainTest, CreatesRelativeFoldersBelowTheWorkingFolder) {
    EXPECT_TRUE(CreateFolderChain(native("./rel/backup/")));
    EXPECT_TRUE(QFileInfo(root() + "/rel/backup").isDir());
}

// A file in the way of an absolute path is reported by false, not by an exception.
TEST_F(CreateFolderChainTest, ReportsFailureBelowAFile) {
    test::writeBytes(root() + "/file", "x");
    EXPECT_FALSE(CreateFolderChain(native(root() + "/file/sub/")));
    EXPECT_FALSE(QFileInfo(root() + "/file/sub").exists());
}

TEST_F(CreateFolderChainTest, EmptyPathThrows) {
    try {
        CreateFolderChain(QString());
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Unable to create directory");
    }
}

// The save before any load: the design folder caption without a separator.
TEST_F(CreateFolderChainTest, RelativeNameWithoutFolderThrowsAndCreatesNothing) {
    for (const QString& path :
         {BackupFolderPath(u"파일경로"_s), u"missing"_s, native(u"missing/below/"_s)}) {
        SCOPED_TRACE(path.toStdString());
        try {
            CreateFolderChain(path);
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Unable to create directory");
        }
        // The three paths share one folder, so it must be empty again after each of them.
        EXPECT_TRUE(test::entriesOf(root()).isEmpty());
    }
}

// The same path throws while the folder is missing, so the refusal depends on its absence and not
// on the form of the name alone.
TEST_F(CreateFolderChainTest, RelativeNameOfAnExistingFolderSucceeds) {
    ASSERT_TRUE(QDir(root()).mkdir(u"파일경로backup"_s));
    EXPECT_TRUE(CreateFolderChain(BackupFolderPath(u"파일경로"_s)));
}

// The root has no parent from which it could be created, so it has to be accepted as existing.
TEST(CreateFolderChain, RootExists) {
    EXPECT_TRUE(CreateFolderChain(QDir::rootPath()));
}

}  // namespace
}  // namespace norvast
