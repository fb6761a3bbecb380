// The real window, headless, against norvast-cli: the same file loaded, converted and saved
// through the window's buttons, and converted by `norvast-cli --in-place`, gives the same
// bytes in the file and in its backup.
#include "clitestsupport.h"

#include "app/formbase.h"
#include "platform/codepage.h"
#include "platform/widgets/opendialog.h"
#include "support/recordingerrorbox.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

class WindowAndCommandLine : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        FileOpenDialog::setChooserForTesting(
            [this](const FileOpenDialog::Request&) { return std::optional<QString>(chosen); });
    }
    void TearDown() override { FileOpenDialog::setChooserForTesting({}); }

    // Open, delete comments, save: the three buttons in the order a user presses them.
    void convertInWindow(const QString& path) {
        TfrmBase form{CodePage(949)};
        chosen = path;
        QTest::mouseClick(form.btnFileLoad, Qt::LeftButton);
        QTest::mouseClick(form.btnCommentDelete, Qt::LeftButton);
        QTest::mouseClick(form.btnTransFileSave, Qt::LeftButton);
    }

    QTemporaryDir dir;
    QString chosen;
};

TEST_P(WindowAndCommandLine, WriteTheSameBytes) {
    const QString name = QString::fromUtf8(GetParam());
    const QString fileName = name.section(u'/', -1);
    const QString window = dir.filePath(u"window"_s);
    const QString cli = dir.filePath(u"cli"_s);
    for (const QString& folder : {window, cli}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        test::writeBytes(folder + u'/' + fileName, test::fixtureBytes(name));
    }

    test::RecordingErrorBox box;
    convertInWindow(window + u'/' + fileName);
    EXPECT_EQ(box.texts, QStringList());

    const test::CliResult result =
        test::runCli({u"--code-page"_s, u"949"_s, u"--in-place"_s, cli + u'/' + fileName});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();

    test::expectSameFiles(cli, window);
}

// Files whose conversion changes lines (the command line leaves the others alone).
INSTANTIATE_TEST_SUITE_P(Fixtures, WindowAndCommandLine,
                         ::testing::Values("text/cp949-crlf.bas", "text/lf-only.bas",
                                           "text/cr-only.bas", "text/utf8-bom.bas",
                                           "text/utf16le-bom.bas", "text/cp949-invalid.bas",
                                           "wordpad.rtf", "project/modMain.bas",
                                           "project/frmMain.frm", "project/lib/한글모듈.bas"));

}  // namespace
}  // namespace norvast
