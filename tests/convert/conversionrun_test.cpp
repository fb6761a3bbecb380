#include "convert/conversionrun.h"

#include "platform/codepage.h"
#include "platform/lines.h"

#include <gtest/gtest.h>

#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct RecordingProgress : ConversionProgress {
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    void setRange(int minimum, int maximum) override { ranges.emplace_back(minimum, maximum); }
    void setPosition(int position) override { positions.push_back(position); }
};

TEST(ConversionRun, ConvertsEveryLineInOrderAndReportsProgress) {
    const StringLines source(
        {"Attribute VB_Name = \"Module1\"", "' a _", "b", "c", "x = 1 ' set", "", "y = \"it's\""});
    StringLines target({"left over from before"});
    RecordingProgress progress;

    const RunResult result = runConversion(source, target, CodePage(1252), &progress);

    EXPECT_EQ(target.list(), QStringList({"Attribute VB_Name = \"Module1\"", "", "", "c", "x = 1 ",
                                          "", "y = \"it's\""}));
    EXPECT_EQ(result.lines, 7);
    EXPECT_EQ(result.linesChanged, 3);
    ASSERT_EQ(progress.ranges.size(), 1u);
    EXPECT_EQ(progress.ranges[0], std::make_pair(0, 7));
    EXPECT_EQ(progress.positions, std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
}

TEST(ConversionRun, EmptySourceEmptiesTheTarget) {
    const StringLines source;
    StringLines target({"x"});
    RecordingProgress progress;
    runConversion(source, target, CodePage(1252), &progress);
    EXPECT_EQ(target.count(), 0);
    EXPECT_EQ(progress.ranges[0], std::make_pair(0, 0));
    EXPECT_TRUE(progress.positions.empty());
}

// The window pauses through its progress and may stop the run there: the lines converted until
// then stay, and no further line is read.
TEST(ConversionRun, APacedRunPausesThroughItsProgressAndStopsWhenAsked) {
    struct StoppingProgress : RecordingProgress {
        std::vector<std::chrono::milliseconds> pauses;
        void pause(std::chrono::milliseconds duration) override { pauses.push_back(duration); }
        bool stopRequested() override { return positions.size() == 3; }
    } progress;
    StringLines target;
    const RunResult result =
        runConversion(StringLines({"a ' 1", "b", "c ' 3", "d ' 4", "e"}), target, CodePage(1252),
                      &progress, std::chrono::milliseconds(2));
    EXPECT_EQ(target.list(), QStringList({"a ", "b", "c "}));
    EXPECT_EQ(result.lines, 3);
    EXPECT_EQ(result.linesChanged, 2);
    EXPECT_EQ(progress.pauses,
              std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(2)));
}

#ifdef __linux__
// A paced run wakes from each pause as early as the system can, and leaves the thread's timer
// slack as it found it: the window's thread would otherwise keep waking everything precisely.
TEST(ConversionRun, PausedRunSleepsWithoutSlackAndRestoresIt) {
    const long before = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    ASSERT_EQ(prctl(PR_SET_TIMERSLACK, 123456UL, 0, 0, 0), 0);
    struct SlackDuringRun : ConversionProgress {
        std::vector<long> slacks;
        void setRange(int, int) override {}
        void setPosition(int) override { slacks.push_back(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)); }
    } progress;
    StringLines target;

    runConversion(StringLines({"a", "b"}), target, CodePage(1252), &progress,
                  std::chrono::milliseconds(1));
    const long after = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    runConversion(StringLines({"a"}), target, CodePage(1252), &progress);
    prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(before), 0, 0, 0);

    EXPECT_EQ(progress.slacks, std::vector<long>({1, 1, 123456}));  // the last run: no pauses
    EXPECT_EQ(after, 123456);
}
#endif

// Each run starts with the flag cleared, whatever the previous run ended with.
TEST(ConversionRun, ContinuationDoesNotCarryIntoTheNextRun) {
    StringLines target;
    runConversion(StringLines({"' open _"}), target, CodePage(1252));
    runConversion(StringLines({"x = 1"}), target, CodePage(1252));
    EXPECT_EQ(target.list(), QStringList({"x = 1"}));
}

// The kept part of each line is the line's own text: a character the code page cannot hold
// (a best fit, or "?", in 8-bit form) is still itself in the converted line.
TEST(ConversionRun, KeepsEveryCharacterTheCodePageLacks) {
    struct Case {
        int codePage;
        QString line;
        QString expected;
    };
    const Case cases[] = {
        {1252, u"s = \"한글\""_s, u"s = \"한글\""_s},          // no comment at all
        {1252, u"s = \"한글\" ' 주석"_s, u"s = \"한글\" "_s},  // cut after the literal
        {1252, u"x = ā ' c"_s, u"x = ā "_s},                   // a best fit, not "a"
        {949, u"s = \"😀\" ' c"_s, u"s = \"😀\" "_s},            // outside every code page
        {949, u"한 = 1 ' 주석"_s, u"한 = 1 "_s},               // held: the plain path
        {1252, u"' 주석 _"_s, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        StringLines target;
        runConversion(StringLines({c.line}), target, CodePage(c.codePage));
        ASSERT_EQ(target.count(), 1);
        EXPECT_EQ(target.line(0), c.expected);
    }
}

}  // namespace
}  // namespace norvast
