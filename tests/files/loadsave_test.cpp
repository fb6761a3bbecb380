// A file loaded and saved again the way the window does it: paths from the chosen path,
// the backup folder, then the backup and the source file.
#include "files/paths.h"
#include "files/sourceloader.h"
#include "files/versionedsave.h"

#include "filetestsupport.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/lines.h"
#include "support/systemtexts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <ostream>
#include <utility>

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
    // The source file's folder and name, as the open dialog's chosen path gives them.
    SplitPath chosen() const {
        return splitChosenPath(QDir::toNativeSeparators(pathOf(kSourceName)));
    }

    SavePlan planFor(QByteArray backupBytes, QByteArray sourceBytes) const {
        const SplitPath split = chosen();
        return savePlanFor(split.folder, split.name, std::move(backupBytes),
                           std::move(sourceBytes));
    }

    // Loads the file and saves it unedited: the loaded bytes as the backup, the loaded lines
    // written back in the file's own format as the source.
    SavePlan loadAndSave(const QByteArray& content, const CodePage& codePage) {
        test::writeBytes(pathOf(kSourceName), content);
        const SplitPath split = chosen();
        const LoadedSource loaded = loadSource(LoadPath(split.folder, split.name), codePage);
        const SavePlan plan =
            planFor(loaded.bytes, encodeSaveFormat(loaded.lines, loaded.format, codePage));
        saveWithBackup(plan);
        return plan;
    }
};

struct RoundTripCase {
    const char* fixture;
    // The fixture the source is expected to equal; null: the loaded bytes with CR LF breaks.
    const char* expected;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.fixture;
}

class RoundTrip : public SaveAfterLoad, public ::testing::WithParamInterface<RoundTripCase> {};

// The backup is the file's bytes exactly; the source is its text with CR LF line ends, in the
// encoding it was read in.
TEST_P(RoundTrip, KeepsTheOriginalAndTheEncoding) {
    const QByteArray content = textFixture(GetParam().fixture);
    const QByteArray expected =
        GetParam().expected ? textFixture(GetParam().expected) : withCrLfBreaks(content);
    const SavePlan paths = loadAndSave(content, CodePage(949));
    EXPECT_EQ(test::readBytes(paths.backupFile), content);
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
                                           RoundTripCase{"utf8-bom.bas", "utf8-bom.bas"},
                                           RoundTripCase{"utf16le-bom.bas", "utf16le-bom.bas"},
                                           RoundTripCase{"utf16be-bom.bas", "utf16be-bom.bas"},
                                           RoundTripCase{"empty.bas", "empty.bas"},
                                           RoundTripCase{"binary-no-nul.bin", nullptr}));

TEST_F(SaveAfterLoad, Utf8CodePageKeepsAFileWithoutMarkWithoutOne) {
    const LoadedSource loaded =
        loadSource(test::fixturePath(u"text/utf8-bom.bas"_s), CodePage(949));
    QByteArray withoutMark = textFixture("utf8-bom.bas").sliced(3);
    EXPECT_EQ(encodeSaveFormat(loaded.lines, CodePage(CodePage::kUtf8)), withoutMark);
}

TEST_F(SaveAfterLoad, LargeFileComesBackByteForByte) {
    QByteArray content;
    const QByteArray line = "Dim a ' \xC1\xD6\xBC\xAE x\r\n";
    while (content.size() < 10 * 1024 * 1024)
        content += line;
    const SavePlan paths = loadAndSave(content, CodePage(949));
    EXPECT_TRUE(test::readBytes(paths.source) == content);
    EXPECT_TRUE(test::readBytes(paths.backupFile) == content);
}

TEST_F(SaveAfterLoad, BackupGetsTheOriginalAndTheSourceTheConvertedText) {
    const SavePlan plan = planFor(encodeSaveFormat({u"x = 1 ' 주석"_s, u"' 끝"_s}, CodePage(949)),
                                  encodeSaveFormat({u"x = 1 "_s, u""_s}, CodePage(949)));
    saveWithBackup(plan);
    EXPECT_EQ(test::readBytes(plan.backupFile), "x = 1 ' \xC1\xD6\xBC\xAE\r\n' \xB3\xA1\r\n");
    EXPECT_EQ(test::readBytes(plan.source), "x = 1 \r\n\r\n");
}

class FailedSave : public SaveAfterLoad {
protected:
    void SetUp() override {
        SaveAfterLoad::SetUp();
        paths_ = planFor("original\r\n", "converted\r\n");
        test::writeBytes(paths_.source, kSourceBytes);
    }

    QString failureOfSave() {
        try {
            saveWithBackup(paths_);
        } catch (const Exception& e) {
            return e.message();
        }
        return u"no exception"_s;
    }

    const QByteArray kSourceBytes = "original ' note\r\n";
    SavePlan paths_;
};

TEST_F(FailedSave, BackupFolderThatCannotBeMadeLeavesTheSourceUntouched) {
    test::writeBytes(pathOf(u"backup"_s), "a file where the folder would go");
    EXPECT_EQ(failureOfSave(), u"Unable to create directory \"%1\". %2"_s.arg(
                                   QDir::toNativeSeparators(pathOf(u"backup"_s)),
                                   test::systemtext::alreadyExists()));
    EXPECT_EQ(test::readBytes(paths_.source), kSourceBytes);
    EXPECT_EQ(test::entriesOf(root()), QStringList({u"backup"_s, kSourceName}));
}

#ifndef _WIN32
// A refused save is refused before anything is written: no backup, no folder.
TEST_F(FailedSave, ReadOnlySourceChangesNothing) {
    ASSERT_EQ(::chmod(QFile::encodeName(paths_.source).constData(), 0444), 0);
    EXPECT_EQ(failureOfSave(),
              u"Cannot create file \"%1\". Permission denied"_s.arg(paths_.source));
    EXPECT_EQ(test::readBytes(paths_.source), kSourceBytes);
    EXPECT_EQ(test::entriesOf(root()), QStringList{kSourceName});
}
#endif

}  // namespace
}  // namespace norvast
