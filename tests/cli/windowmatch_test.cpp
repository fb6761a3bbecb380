// The real window, headless, against norvast-cli: the same file loaded, converted and saved
// through the window's buttons, and converted by `norvast-cli --in-place`, gives the same
// bytes in the file and in its backup. The window converts decoded lines; the command line
// works on the file's own bytes.
#include "clitestsupport.h"

#include "app/formbase.h"
#include "files/sourcecontent.h"
#include "platform/codepage.h"
#include "support/recordingerrorbox.h"
#include "support/testsupport.h"
#include "testdata/modulegenerator.h"
#include "widgets/opendialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cctype>
#include <string>
#include <vector>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

class WindowAndCommandLineBase {
protected:
    void setUp() {
        ASSERT_TRUE(dir.isValid());
        FileOpenDialog::setChooserForTesting(
            [this](const FileOpenDialog::Request&) { return std::optional<QString>(chosen); });
    }
    void tearDown() { FileOpenDialog::setChooserForTesting({}); }

    // Open, delete comments, save: the three buttons in the order a user presses them.
    void convertInWindow(const QString& path, int codePage) {
        TfrmBase form{CodePage(codePage)};
        form.setPausePerLineForTesting(std::chrono::milliseconds(0));  // the bytes count, not pace
        chosen = path;
        QTest::mouseClick(form.btnFileLoad, Qt::LeftButton);
        QTest::mouseClick(form.btnCommentDelete, Qt::LeftButton);
        QTest::mouseClick(form.btnTransFileSave, Qt::LeftButton);
    }

    // The same bytes saved by the window and by norvast-cli --in-place, each in a folder of
    // its own; the two folders must end up the same, backups included.
    void expectSameSaves(const QString& fileName, const QByteArray& bytes, int codePage) {
        const QString window = dir.filePath(u"window"_s);
        const QString cli = dir.filePath(u"cli"_s);
        for (const QString& folder : {window, cli}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            test::writeBytes(folder + u'/' + fileName, bytes);
        }

        test::RecordingErrorBox box;
        convertInWindow(window + u'/' + fileName, codePage);
        EXPECT_EQ(box.texts, QStringList());

        const test::CliResult result = test::runCli(
            {u"--code-page"_s, QString::number(codePage), u"--in-place"_s, cli + u'/' + fileName});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();

        test::expectSameFiles(cli, window);
    }

    QTemporaryDir dir;
    QString chosen;
};

class WindowAndCommandLine : public WindowAndCommandLineBase,
                             public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }
};

TEST_P(WindowAndCommandLine, WriteTheSameBytes) {
    const QString name = QString::fromUtf8(GetParam());
    expectSameSaves(name.section(u'/', -1), test::fixtureBytes(name), 949);
}

// Files whose conversion changes lines (the command line leaves the others alone).
INSTANTIATE_TEST_SUITE_P(Fixtures, WindowAndCommandLine,
                         ::testing::Values("text/cp949-crlf.bas", "text/lf-only.bas",
                                           "text/cr-only.bas", "text/no-final-break.bas",
                                           "text/utf8-bom.bas", "text/utf16le-bom.bas",
                                           "text/utf16be-bom.bas", "text/cp949-invalid.bas",
                                           "wordpad.rtf", "project/modMain.bas",
                                           "project/frmMain.frm", "project/lib/한글모듈.bas"));

class WindowAndCommandLineOnModules : public WindowAndCommandLineBase,
                                      public ::testing::TestWithParam<testdata::ModuleSpec> {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }
};

TEST_P(WindowAndCommandLineOnModules, WriteTheSameBytes) {
    const testdata::ModuleSpec& spec = GetParam();
    expectSameSaves(u"Generated.bas"_s, testdata::generateModule(spec), spec.codePage);
}

// Modules in each code page and marked Unicode encoding, written in the code page's script
// (the window cuts the code page's form of a Unicode text; a character that the code page
// lacks could turn into an apostrophe or a quote there). Few lines, as 40 modules each go
// through a window and a norvast-cli process; the window's run has no pause between lines
// (convertInWindow).
std::vector<testdata::ModuleSpec> windowModules() {
    std::vector<testdata::ModuleSpec> specs;
    for (const int codePage : {932, 936, 949, 950, 1252}) {
        for (const SourceFormat format : {SourceFormat::CodePage, SourceFormat::Utf8Mark,
                                          SourceFormat::Utf16LeMark, SourceFormat::Utf16BeMark}) {
            for (const unsigned seed : {11u, 12u})
                specs.push_back({codePage, format, seed, 40, testdata::ModuleKind::Irregular});
        }
    }
    return specs;
}

std::string moduleName(const ::testing::TestParamInfo<testdata::ModuleSpec>& info) {
    return testdata::describe(info.param).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Generated, WindowAndCommandLineOnModules,
                         ::testing::ValuesIn(windowModules()), moduleName);

// Every fixture, also those without a comment, which --in-place leaves alone: the window
// saves over the file exactly what norvast-cli writes to standard output for it.
class WindowAndFilter : public WindowAndCommandLineBase,
                        public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { setUp(); }
    void TearDown() override { tearDown(); }
};

TEST_P(WindowAndFilter, WindowSavesWhatTheFilterWrites) {
    const QString name = QString::fromStdString(GetParam());
    const QString path = dir.filePath(name.section(u'/', -1));
    test::writeBytes(path, test::fixtureBytes(name));

    test::RecordingErrorBox box;
    convertInWindow(path, 949);
    if (sourceContentOf(test::fixtureBytes(name)) != SourceContent::Text) {
        // Content that is not text is refused by both, in the same words, and left as it was
        // (the window's save then has no file to save).
        const test::CliResult refused = test::runCli({u"--code-page"_s, u"949"_s, path});
        EXPECT_EQ(refused.exitCode, 2);
        ASSERT_FALSE(box.texts.isEmpty());
        // The command line names the file once, before the message.
        const QString windowText =
            box.texts[0].chopped(1).replace(u" \""_s + path + u"\"."_s, u":"_s);
        EXPECT_EQ(refused.errLines(), std::vector<std::string>{"norvast-cli: " + test::utf8(path) +
                                                               ": " + test::utf8(windowText)});
        EXPECT_EQ(test::readBytes(path), test::fixtureBytes(name));
        return;
    }
    EXPECT_EQ(box.texts, QStringList());

    // A project named on the command line stands for its modules: its own text goes through
    // standard input.
    const bool project = name.endsWith(u".vbp"_s);
    const test::CliResult result =
        test::runCli({u"--code-page"_s, u"949"_s, project ? u"-"_s : test::fixturePath(name)},
                     project ? test::fixtureBytes(name) : QByteArray());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(test::readBytes(path).toHex(' ').toStdString(), result.out.toHex(' ').toStdString());
}

std::vector<std::string> everyFixture() {
    std::vector<std::string> names;
    for (const QString& name : test::filePathsBelow(test::fixturePath(QString())))
        names.push_back(name.toStdString());
    return names;
}

std::string fixtureName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFixture, WindowAndFilter, ::testing::ValuesIn(everyFixture()),
                         fixtureName);

}  // namespace
}  // namespace norvast
