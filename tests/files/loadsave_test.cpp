// A file loaded and saved again the way the window does it: paths from the chosen path,
// the backup folder, then the backup and the source file.
#include "files/backupsave.h"
#include "files/paths.h"
#include "files/sourceloader.h"
#include "files/textsave.h"

#include "filetestsupport.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/lines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <ostream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

const QString kSourceName = u"주석 모듈.bas"_s;

QByteArray textFixture(const char* name) {
    return test::fixtureBytes(u"text/"_s + QLatin1String(name));
}

// The bytes with every CR LF, lone CR and lone LF made CR LF, and a final one added.
QByteArray withCrLfBreaks(const QByteArray& bytes) {
    QByteArray result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            result += "\r\n";
        } else {
            result += bytes[i];
        }
    }
    if (!result.isEmpty() && !result.endsWith("\r\n"))
        result += "\r\n";
    return result;
}

class SaveAfterLoad : public test::InTemporaryWorkingFolder {
protected:
    SavePaths pathsFor(const QString& chosen) {
        const SplitPath split = splitChosenPath(chosen);
        return {SourcePath(split.folder, split.name), BackupFolderPath(split.folder),
                BackupFilePath(split.folder, split.name)};
    }

    // Loads the file, creates the backup folder and saves the loaded lines as both texts.
    SavePaths loadAndSave(const QByteArray& content, const CodePage& codePage) {
        const QString chosen = pathOf(kSourceName);
        test::writeBytes(chosen, content);
        const SplitPath split = splitChosenPath(chosen);
        const StringLines lines(loadSourceLines(LoadPath(split.folder, split.name), codePage));
        const SavePaths paths = pathsFor(chosen);
        CreateFolderChain(paths.backupFolder);
        writeBackupThenSource(paths, lines, lines, codePage);
        return paths;
    }
};

struct RoundTripCase {
    const char* fixture;
    // The fixture both files are expected to equal; null: the loaded bytes with CR LF breaks.
    const char* expected;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.fixture;
}

class RoundTrip : public SaveAfterLoad, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, WritesCodePageTextWithCrLfToBothFiles) {
    const QByteArray content = textFixture(GetParam().fixture);
    const QByteArray expected =
        GetParam().expected ? textFixture(GetParam().expected) : withCrLfBreaks(content);
    const SavePaths paths = loadAndSave(content, CodePage(949));
    EXPECT_EQ(test::readBytes(paths.backupFile), expected);
    EXPECT_EQ(test::readBytes(paths.source), expected);
    EXPECT_EQ(test::entriesOf(root()), QStringList({u"backup"_s, kSourceName}));
    EXPECT_EQ(test::entriesOf(paths.backupFolder), QStringList{kSourceName});
}

INSTANTIATE_TEST_SUITE_P(TextFixtures, RoundTrip,
                         ::testing::Values(RoundTripCase{"cp949-crlf.bas", "cp949-crlf.bas"},
                                           RoundTripCase{"cp949-invalid.bas", "cp949-invalid.bas"},
                                           RoundTripCase{"lf-only.bas", "cp949-crlf.bas"},
                                           RoundTripCase{"cr-only.bas", "cp949-crlf.bas"},
                                           RoundTripCase{"no-final-break.bas", "cp949-crlf.bas"},
                                           RoundTripCase{"utf8-bom.bas", "cp949-crlf.bas"},
                                           RoundTripCase{"utf16le-bom.bas", "cp949-crlf.bas"},
                                           RoundTripCase{"utf16be-bom.bas", "cp949-crlf.bas"},
                                           RoundTripCase{"empty.bas", "empty.bas"},
                                           RoundTripCase{"binary.bin", nullptr}));

TEST_F(SaveAfterLoad, Utf8CodePageWritesTheMark) {
    const StringLines lines(
        loadSourceLines(test::fixturePath(u"text/cp949-crlf.bas"_s), CodePage(949)));
    saveLines(pathOf(kSourceName), lines, CodePage(CodePage::kUtf8));
    EXPECT_EQ(test::readBytes(pathOf(kSourceName)), textFixture("utf8-bom.bas"));
}

TEST_F(SaveAfterLoad, LargeFileComesBackByteForByte) {
    QByteArray content;
    const QByteArray line = "Dim a ' \xC1\xD6\xBC\xAE x\r\n";
    while (content.size() < 10 * 1024 * 1024)
        content += line;
    const SavePaths paths = loadAndSave(content, CodePage(949));
    EXPECT_TRUE(test::readBytes(paths.source) == content);
    EXPECT_TRUE(test::readBytes(paths.backupFile) == content);
}

TEST_F(SaveAfterLoad, BackupGetsTheOriginalAndTheSourceTheConvertedText) {
    const SavePaths paths = pathsFor(pathOf(kSourceName));
    CreateFolderChain(paths.backupFolder);
    writeBackupThenSource(paths, StringLines({u"x = 1 ' 주석"_s, u"' 끝"_s}),
                          StringLines({u"x = 1 "_s, u""_s}), CodePage(949));
    EXPECT_EQ(test::readBytes(paths.backupFile), "x = 1 ' \xC1\xD6\xBC\xAE\r\n' \xB3\xA1\r\n");
    EXPECT_EQ(test::readBytes(paths.source), "x = 1 \r\n\r\n");
}

class FailedSave : public SaveAfterLoad {
protected:
    void SetUp() override {
        SaveAfterLoad::SetUp();
        paths_ = pathsFor(pathOf(kSourceName));
        test::writeBytes(paths_.source, kSourceBytes);
    }

    QString failureOfSave() {
        try {
            writeBackupThenSource(paths_, StringLines({u"original"_s}),
                                  StringLines({u"converted"_s}), CodePage(949));
        } catch (const Exception& e) {
            return e.message();
        }
        return u"no exception"_s;
    }

    const QByteArray kSourceBytes = "original ' note\r\n";
    SavePaths paths_;
};

TEST_F(FailedSave, MissingBackupFolderLeavesTheSourceUntouched) {
    EXPECT_EQ(failureOfSave(),
              u"Cannot create file \"%1\". No such file or directory"_s.arg(paths_.backupFile));
    EXPECT_EQ(test::readBytes(paths_.source), kSourceBytes);
    EXPECT_EQ(test::entriesOf(root()), QStringList{kSourceName});
}

#ifndef _WIN32
TEST_F(FailedSave, ReadOnlyBackupLeavesTheSourceUntouched) {
    CreateFolderChain(paths_.backupFolder);
    test::writeBytes(paths_.backupFile, "older backup\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(paths_.backupFile).constData(), 0444), 0);
    EXPECT_EQ(failureOfSave(),
              u"Cannot create file \"%1\". Permission denied"_s.arg(paths_.backupFile));
    EXPECT_EQ(test::readBytes(paths_.backupFile), "older backup\r\n");
    EXPECT_EQ(test::readBytes(paths_.source), kSourceBytes);
}

TEST_F(FailedSave, ReadOnlySourceKeepsItsTextAfterTheBackup) {
    CreateFolderChain(paths_.backupFolder);
    ASSERT_EQ(::chmod(QFile::encodeName(paths_.source).constData(), 0444), 0);
    EXPECT_EQ(failureOfSave(),
              u"Cannot create file \"%1\". Permission denied"_s.arg(paths_.source));
    EXPECT_EQ(test::readBytes(paths_.backupFile), "original\r\n");
    EXPECT_EQ(test::readBytes(paths_.source), kSourceBytes);
    EXPECT_EQ(test::entriesOf(root()), QStringList({u"backup"_s, kSourceName}));
    EXPECT_EQ(test::entriesOf(paths_.backupFolder), QStringList{kSourceName});
}
#endif

}  // namespace
}  // namespace norvast
