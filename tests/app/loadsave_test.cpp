// The open and save buttons driven through the real window, headless, with the dialog
// answered by the test.
#include "app/formbase.h"
#include "platform/codepage.h"
#include "support/recordingerrorbox.h"
#include "support/testsupport.h"
#include "widgets/notice.h"
#include "widgets/opendialog.h"
#include "widgets/progressbar.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace norvast {
namespace {

using test::fixtureBytes;
using test::readBytes;
using test::writeBytes;

class LoadAndSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        form = std::make_unique<TfrmBase>(CodePage(949));
        form->setPausePerLineForTesting(std::chrono::milliseconds(0));  // only results count here
        FileOpenDialog::setChooserForTesting([this](const FileOpenDialog::Request& request) {
            requests.push_back(request);
            return nextChoice;
        });
    }
    void TearDown() override { FileOpenDialog::setChooserForTesting({}); }

    QString path(const QString& name) const { return folder.filePath(name); }
    QString folderText() const { return folder.path() + u'/'; }

    void load(const QString& chosen) {
        nextChoice = chosen;
        QTest::mouseClick(form->btnFileLoad, Qt::LeftButton);
    }
    void convert() { QTest::mouseClick(form->btnCommentDelete, Qt::LeftButton); }
    void save() { QTest::mouseClick(form->btnTransFileSave, Qt::LeftButton); }

    // Everything a failed load must leave as it was.
    QStringList windowState() const {
        return {form->lblLoadFolder->text(),
                form->lblLoadFileName->text(),
                form->lblOrgFileName->text(),
                form->lblTransFileName->text(),
                form->rePreFile->lines().text(),
                form->rePostFile->lines().text(),
                form->btnTransFileSave->isEnabled() ? "enabled" : "disabled"};
    }

    QTemporaryDir folder;
    std::unique_ptr<TfrmBase> form;
    std::optional<QString> nextChoice;
    std::vector<FileOpenDialog::Request> requests;
};

TEST_F(LoadAndSave, LoadConvertSaveWritesBackupAndConvertedFile) {
    const QByteArray original = fixtureBytes("text/cp949-crlf.bas");
    writeBytes(path("Module1.bas"), original);

    load(path("Module1.bas"));

    EXPECT_EQ(form->lblLoadFolder->text(), folderText());
    EXPECT_EQ(form->lblLoadFileName->text(), QStringLiteral("Module1.bas"));
    EXPECT_EQ(form->lblOrgFileName->text(), path("Module1.bas"));
    EXPECT_EQ(form->lblTransFileName->text(), folderText() + "backup/Module1.bas");
    EXPECT_TRUE(QFileInfo(path("backup")).isDir());
    EXPECT_EQ(form->rePreFile->lines().count(), 4);
    EXPECT_EQ(form->rePostFile->lines().count(), 0);
    EXPECT_FALSE(form->btnTransFileSave->isEnabled());

    convert();
    ASSERT_TRUE(form->btnTransFileSave->isEnabled());
    form->pbTransStatus->setPosition(2);
    save();

    EXPECT_EQ(readBytes(path("backup/Module1.bas")), original);
    EXPECT_EQ(readBytes(path("Module1.bas")),
              QByteArray("Attribute VB_Name = \"Module1\"\r\n\r\nDim a As Integer \r\n"
                         "Print \"it's\" \r\n"));
    EXPECT_EQ(form->pbTransStatus->Position(), 0);
}

// Bytes that are not valid in the code page survive the load, the run and the save.
TEST_F(LoadAndSave, InvalidBytesSurviveIntoBothFiles) {
    const QByteArray original = fixtureBytes("text/cp949-invalid.bas");
    writeBytes(path("odd.bas"), original);
    load(path("odd.bas"));
    convert();
    save();
    EXPECT_EQ(readBytes(path("backup/odd.bas")), original);
    const QByteArray converted = readBytes(path("odd.bas"));
    EXPECT_EQ(converted, QByteArray("\r\nDim b \r\n\r\n\r\n"));
}

TEST_F(LoadAndSave, CancelledDialogChangesNothing) {
    const QStringList before = windowState();
    nextChoice.reset();
    QTest::mouseClick(form->btnFileLoad, Qt::LeftButton);
    EXPECT_EQ(windowState(), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

TEST_F(LoadAndSave, DialogOffersTheFilterAndRemembersTheLastFile) {
    writeBytes(path("a.bas"), "x = 1\r\n");
    load(path("a.bas"));
    load(path("a.bas"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].entries, QStringList({"BAS", "FRM", "All File"}));
    EXPECT_EQ(requests[0].selectedEntry, 1);
    EXPECT_EQ(requests[0].initialDir, QStringLiteral("."));
    EXPECT_EQ(requests[1].fileName, path("a.bas"));
}

struct FailedLoadCase {
    const char* name;
    QByteArray content;  // empty: the file does not exist
    QString message;     // %1 stands for the file's absolute path
};

// A load that fails leaves the window as it was, creates no folder, and a later save
// writes the previous text to the previous file only.
TEST_F(LoadAndSave, FailedLoadLeavesEverythingAsBefore) {
    const std::vector<FailedLoadCase> cases = {
        {"missing.bas", {}, QStringLiteral("Cannot open file \"%1\". No such file or directory.")},
        {"broken.rtf", "{\\rtf1\\ansi {\\b bold", QStringLiteral("Failed to Load Stream.")},
        // Read as 8-bit text, such content would be cut at bytes that only look like quotes.
        {"utf16.bas", QByteArray("x\0 \0'\0 \0c\0\r\0\n\0", 14),
         QStringLiteral("Cannot open file \"%1\". Not a text file: it looks like UTF-16 without a "
                        "byte-order mark.")},
        {"image.bas", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16),
         QStringLiteral("Cannot open file \"%1\". Not a text file: it holds NUL bytes.")},
        {"report.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
         QStringLiteral("Cannot open file \"%1\". Not a text file: a compound file, such as an "
                        "older Office document.")},
    };
    QTemporaryDir other;
    writeBytes(path("good.bas"), "x = 1 ' c\r\n");
    load(path("good.bas"));
    convert();

    for (const FailedLoadCase& c : cases) {
        const QString chosen = other.filePath(QLatin1String(c.name));
        if (!c.content.isEmpty())
            writeBytes(chosen, c.content);
        const QStringList before = windowState();
        test::RecordingErrorBox box;

        load(chosen);

        ASSERT_EQ(box.texts.size(), 1) << c.name;
        EXPECT_EQ(box.titles[0], QStringLiteral("VB 6 Norvast")) << c.name;
        EXPECT_EQ(box.texts[0], c.message.contains("%1") ? c.message.arg(chosen) : c.message)
            << c.name;
        EXPECT_EQ(windowState(), before) << c.name;
        EXPECT_FALSE(QFileInfo::exists(other.filePath("backup"))) << c.name;
    }

    save();
    EXPECT_EQ(readBytes(path("good.bas")), QByteArray("x = 1 \r\n"));
    EXPECT_EQ(readBytes(path("backup/good.bas")), QByteArray("x = 1 ' c\r\n"));
    for (const FailedLoadCase& c : cases) {
        if (!c.content.isEmpty()) {
            EXPECT_EQ(readBytes(other.filePath(QLatin1String(c.name))), c.content) << c.name;
        }
    }
}

// A name the code page cannot hold is loaded, shown and saved as chosen: its 8-bit form names
// another file (chosenname_test.cpp tries it under a locale without Hangul).
TEST_F(LoadAndSave, NameOutsideTheCodePageIsLoadedAsChosen) {
    const QString name = QString::fromUtf8("mod\xF0\x9F\x98\x80.bas");
    writeBytes(path(name), "x = 1 ' c\r\n");
    writeBytes(path("mod?.bas"), "decoy ' keep\r\n");
    load(path(name));
    EXPECT_EQ(form->lblLoadFileName->text(), name);
    EXPECT_EQ(form->rePreFile->lines().toStringList(), QStringList{QStringLiteral("x = 1 ' c")});
    convert();
    save();
    EXPECT_EQ(readBytes(path(name)), "x = 1 \r\n");
    EXPECT_EQ(readBytes(path("backup/" + name)), "x = 1 ' c\r\n");
    EXPECT_EQ(readBytes(path("mod?.bas")), "decoy ' keep\r\n");
}

TEST_F(LoadAndSave, EmptyFileEnablesSaveAndSavesZeroBytes) {
    writeBytes(path("empty.bas"), QByteArray());
    load(path("empty.bas"));
    EXPECT_TRUE(form->btnTransFileSave->isEnabled());
    save();
    EXPECT_EQ(readBytes(path("empty.bas")), QByteArray());
    EXPECT_EQ(readBytes(path("backup/empty.bas")), QByteArray());
}

// When the backup folder cannot be made, loading says nothing; the save then fails at the
// backup and leaves the source file alone.
TEST_F(LoadAndSave, UncreatableBackupFolderFailsAtTheSave) {
    writeBytes(path("backup"), "a file where the folder would go");
    writeBytes(path("m.bas"), "x = 1 ' c\r\n");
    test::RecordingErrorBox box;
    load(path("m.bas"));
    EXPECT_TRUE(box.texts.isEmpty());
    EXPECT_EQ(form->lblTransFileName->text(), folderText() + "backup/m.bas");
    convert();
    save();
    ASSERT_EQ(box.texts.size(), 1);
    EXPECT_EQ(
        box.texts[0],
        QStringLiteral("Unable to create directory \"%1\". File exists.").arg(path("backup")));
    EXPECT_EQ(readBytes(path("m.bas")), QByteArray("x = 1 ' c\r\n"));
}

// A refused save writes nothing: the backup it would have replaced stays as it was.
TEST_F(LoadAndSave, ReadOnlySourceIsRefusedBeforeTheBackup) {
    writeBytes(path("ro.bas"), "x = 1 ' c\r\n");
    load(path("ro.bas"));
    convert();
    QFile::setPermissions(path("ro.bas"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    test::RecordingErrorBox box;
    save();
    ASSERT_EQ(box.texts.size(), 1);
    EXPECT_EQ(box.texts[0],
              QStringLiteral("Cannot create file \"%1\". Permission denied.").arg(path("ro.bas")));
    EXPECT_EQ(readBytes(path("ro.bas")), QByteArray("x = 1 ' c\r\n"));
    EXPECT_FALSE(QFileInfo::exists(path("backup/ro.bas")));
}

// Seen in the window: typing in the original view and saving left the original nowhere on
// disk; loading the converted file, converting and saving replaced the only backup of the
// original.
TEST_F(LoadAndSave, EditsAndRepeatedLoadsKeepEveryVersion) {
    writeBytes(path("m.bas"), "x = 1 ' ORIGINAL\n");
    load(path("m.bas"));
    convert();
    save();
    EXPECT_EQ(readBytes(path("backup/m.bas")), "x = 1 ' ORIGINAL\n");  // exactly as loaded

    load(path("m.bas"));  // the converted file
    QTest::keyClicks(form->rePreFile, "y = 2 ' typed ");
    convert();
    save();
    EXPECT_EQ(readBytes(path("m.bas")), "y = 2 \r\n");
    EXPECT_EQ(readBytes(path("backup/m.bas")), "y = 2 ' typed x = 1 \r\n");
    EXPECT_EQ(readBytes(path("backup/m.bas.~1~")), "x = 1 ' ORIGINAL\n");
    EXPECT_EQ(readBytes(path("backup/m.bas.~2~")), "x = 1 \r\n");  // what the edit replaced
}

// A save says where the original went, and says prominently when another program changed the
// file after it was loaded, naming the version that keeps that change.
TEST_F(LoadAndSave, ASaveTellsWhatItDid) {
    writeBytes(path("n.bas"), "x = 1 ' ORIGINAL\r\n");
    load(path("n.bas"));
    convert();
    save();
    EXPECT_EQ(form->notice()->kind(), Notice::Kind::Info);
    EXPECT_TRUE(form->notice()->fullText().contains(u"backup"))
        << form->notice()->fullText().toStdString();

    writeBytes(path("m.bas"), "x = 1 ' ORIGINAL\r\n");
    load(path("m.bas"));
    convert();
    writeBytes(path("m.bas"), "x = 2 ' changed by another program\r\n");
    save();
    EXPECT_EQ(form->notice()->kind(), Notice::Kind::Warning);
    EXPECT_TRUE(form->notice()->fullText().contains(u"backup/m.bas.~1~"))
        << form->notice()->fullText().toStdString();
    EXPECT_EQ(readBytes(path("backup/m.bas")), "x = 1 ' ORIGINAL\r\n");
    EXPECT_EQ(readBytes(path("backup/m.bas.~1~")), "x = 2 ' changed by another program\r\n");

    save();  // the same again: nothing left to write
    EXPECT_EQ(form->notice()->kind(), Notice::Kind::Info);
}

// Seen in the window: pressing save before any load derived paths from the design captions
// and, where a folder of that name existed, wrote files named after them.
TEST_F(LoadAndSave, SaveBeforeAnyLoadWritesNothing) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("파일경로backup")));
    test::RecordingErrorBox box;
    save();
    QDir::setCurrent(previous);
    ASSERT_EQ(box.texts.size(), 1);
    EXPECT_EQ(box.texts[0], QStringLiteral("Unable to create directory."));
    EXPECT_EQ(test::entriesOf(folder.path()), QStringList{QStringLiteral("파일경로backup")});
    EXPECT_EQ(test::entriesOf(path("파일경로backup")), QStringList());
}

}  // namespace
}  // namespace norvast
