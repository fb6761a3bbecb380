// The system's code page, run once per locale by CTest with LANG and LC_ALL set and
// NORVAST_EXPECTED_CODE_PAGE the ANSI code page Windows gives that locale. On Linux the code
// page follows from the locale's name; on Windows (and wine) the system reports it.
#include "clitestsupport.h"

#include "platform/codepage.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct Sample {
    int codePage;
    QString text;
    QByteArray bytes;
};

const Sample kSamples[] = {
    {949, u"한글"_s, "\xC7\xD1\xB1\xDB"}, {932, u"日本"_s, "\x93\xFA\x96\x7B"},
    {936, u"中文"_s, "\xD6\xD0\xCE\xC4"}, {950, u"中文"_s, "\xA4\xA4\xA4\xE5"},
    {1252, u"café"_s, "caf\xE9"},
};

const Sample* sampleFor(int codePage) {
    for (const Sample& sample : kSamples) {
        if (sample.codePage == codePage)
            return &sample;
    }
    return nullptr;
}

int expectedCodePage() {
    return qEnvironmentVariableIntValue("NORVAST_EXPECTED_CODE_PAGE");
}

TEST(SystemCodePage, IsTheLocalesAnsiCodePage) {
    ASSERT_NE(expectedCodePage(), 0) << "run through CTest, which sets the locale";
    EXPECT_EQ(CodePage::systemNumber(), expectedCodePage());
    const Sample* sample = sampleFor(expectedCodePage());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(CodePage::system().decode(sample->bytes), sample->text);
}

TEST(SystemCodePage, IsHowTheCommandLineReadsWithoutAnOption) {
    const Sample* sample = sampleFor(expectedCodePage());
    ASSERT_NE(sample, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::writeBytes(folder.filePath(u"m.bas"_s), "s = \"" + sample->bytes + "\" ' note\r\n");
    // The diff shows the text as it was read, in UTF-8.
    const test::CliResult result = test::runCli({u"--diff-utf8"_s, u"m.bas"_s}, {}, folder.path());
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> lines = result.outLines();
    ASSERT_EQ(lines.size(), 5u) << result.out.toStdString();
    EXPECT_EQ(lines[3], "-s = \"" + test::utf8(sample->text) + "\" ' note");
}

}  // namespace
}  // namespace norvast
