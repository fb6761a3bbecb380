// The system's code page, run once per locale by CTest with LANG and LC_ALL set and
// NORVAST_EXPECTED_CODE_PAGE the ANSI code page Windows gives that locale. On Linux the code
// page follows from the locale's name; on Windows (and wine) the system reports it.
#include "clitestsupport.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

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

TEST(SystemCodePage, IsWhatTheCommandLineWritesWithoutAnOption) {
    const Sample* sample = sampleFor(expectedCodePage());
    ASSERT_NE(sample, nullptr);
    // UTF-8 in (after its mark), the system's code page out.
    const QByteArray input = "\xEF\xBB\xBFs = \"" + sample->text.toUtf8() + "\" ' note\r\n";
    const test::CliResult result = test::runCli({}, input);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "s = \"" + sample->bytes + "\" \r\n");
    EXPECT_EQ(result.err, QByteArray());
}

}  // namespace
}  // namespace norvast
