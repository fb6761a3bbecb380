#include "convert/conversionrun.h"

#include "platform/codepage.h"
#include "platform/lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace norvast {
namespace {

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

// Each run starts with the flag cleared, whatever the previous run ended with.
TEST(ConversionRun, ContinuationDoesNotCarryIntoTheNextRun) {
    StringLines target;
    runConversion(StringLines({"' open _"}), target, CodePage(1252));
    runConversion(StringLines({"x = 1"}), target, CodePage(1252));
    EXPECT_EQ(target.list(), QStringList({"x = 1"}));
}

}  // namespace
}  // namespace norvast
