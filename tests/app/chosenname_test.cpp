// The window opens, and saves, exactly the file the user chose, whatever its name. Run under a
// locale whose code page (1252) holds no Hangul (see CMakeLists.txt), where the 8-bit form of
// "한글.bas" is "??.bas", another file.
#include "app/formbase.h"
#include "app/outsidefile.h"
#include "app/startup.h"
#include "files/filenames.h"
#include "platform/codepage.h"
#include "support/recordingerrorbox.h"
#include "support/testsupport.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;
using test::readBytes;
using test::writeBytes;

class ChosenName : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CodePage::systemNumber(), 1252) << "run under LANG=en_US.UTF-8";
        ASSERT_TRUE(folder.isValid());
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // The window as `norvast ARGUMENTS` starts it.
    std::unique_ptr<TfrmBase> start(const QStringList& arguments = {}) {
        return std::unique_ptr<TfrmBase>(
            showMainWindow(CodePage::system(), QStringList{u"norvast"_s} + arguments));
    }

    QTemporaryDir folder;
};

TEST_F(ChosenName, OutsideTheCodePageIsOpenedAndSavedAsChosen) {
    for (const QString& name : {u"한글.bas"_s, u"mod😀.bas"_s, u"Ελληνικά.frm"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString eightBit = CodePage::system().decode(CodePage::system().encode(name));
        ASSERT_NE(eightBit, name);
        writeBytes(path(eightBit), "decoy ' keep\r\n");
        writeBytes(path(name), "x = 1 ' comment\r\n");

        const std::unique_ptr<TfrmBase> form = start({path(name)});
        EXPECT_EQ(form->lblLoadFileName->text(), name);
        EXPECT_EQ(form->lblOrgFileName->text(), path(name));
        EXPECT_EQ(form->rePreFile->lines().toStringList(), QStringList{u"x = 1 ' comment"_s});
        QTest::mouseClick(form->btnCommentDelete, Qt::LeftButton);
        QTest::mouseClick(form->btnTransFileSave, Qt::LeftButton);

        EXPECT_EQ(readBytes(path(name)), "x = 1 \r\n");
        EXPECT_EQ(readBytes(path(u"backup/"_s + name)), "x = 1 ' comment\r\n");
        EXPECT_EQ(readBytes(path(eightBit)), "decoy ' keep\r\n");
        EXPECT_FALSE(QFile::exists(path(u"backup/"_s + eightBit)));
    }
}

#ifndef _WIN32
// A name that is not UTF-8 has no text that names it: its usual decoding (U+FFFD) is another
// file's name. From the command line and from a drop, it is refused and nothing is loaded.
TEST_F(ChosenName, NotValidUtf8IsRefusedNotTakenForAnother) {
    const QByteArray native = QFile::encodeName(folder.path()) + "/caf\xE9.bas";
    FILE* file = std::fopen(native.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x = 1 ' comment\r\n", file);
    std::fclose(file);
    // The temporary folder cannot list, and so cannot remove, a name that is not UTF-8.
    const std::unique_ptr<const char, int (*)(const char*)> removed(native.constData(), &::unlink);
    const QString decoy = path(u"caf\uFFFD.bas"_s);
    writeBytes(decoy, "decoy ' keep\r\n");
    const QString expected =
        u"The name of \"%1/caf\\xe9.bas\" cannot be decoded."_s.arg(folder.path());

    {
        test::RecordingErrorBox box;
        const char* const argv[] = {"norvast", native.constData()};
        const std::unique_ptr<TfrmBase> form = start(commandLineArguments(2, argv).mid(1));
        ASSERT_EQ(box.texts, QStringList{expected});
        EXPECT_EQ(box.titles, QStringList{u"VB 6 Norvast"_s});
        EXPECT_EQ(form->lblLoadFileName->text(), u"파일명"_s);
        EXPECT_EQ(form->rePreFile->lines().count(), 0);
    }
    {
        test::RecordingErrorBox box;
        const std::unique_ptr<TfrmBase> form = start();
        QMimeData data;
        data.setUrls({QUrl::fromEncoded("file://" + native.toPercentEncoding("/"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        ASSERT_EQ(box.texts, QStringList{expected});
        EXPECT_EQ(form->lblLoadFileName->text(), u"파일명"_s);
    }
    EXPECT_FALSE(QFile::exists(path(u"backup"_s)));
    EXPECT_EQ(readBytes(decoy), "decoy ' keep\r\n");
}
#endif

}  // namespace
}  // namespace norvast
