/*
 * Checks fitOnScreen, which takes a wanted size, a minimum size, the frame's margins and the free
 * screen area and returns the window's rectangle without its frame. A table fixes exact results
 * for centring, shrinking and the minimum; a second test states the general rule that the framed
 * window lies inside the area, over several areas.
 */
#include "app/screenfit.h"

#include <gtest/gtest.h>

namespace norvast {
namespace {

struct Case {
    const char* name;
    QSize wanted;
    QSize minimum;
    QMargins frame;
    QRect available;
    QRect expected;
};

TEST(FitOnScreen, CentresAndShrinksTheWindowToTheFreeAreaFrameIncluded) {
    const QMargins frame(4, 30, 4, 4);
    // First row: the frame makes 765x630 into 773x664. Half the spare width, (1920 - 773) / 2, is
    // 573 rounded down, plus the left margin 4 gives x = 577; (1040 - 664) / 2 + 30 gives y = 218.
    const std::vector<Case> cases = {
        {"room enough: centred",
         {765, 630},
         {350, 180},
         frame,
         {0, 0, 1920, 1040},
         {577, 218, 765, 630}},
        {"a panel at the top and a second screen",
         {765, 630},
         {350, 180},
         frame,
         {1920, 32, 1280, 992},
         {2177, 226, 765, 630}},
        // 1280x1024 at a scale of 2: 640x512 device-independent pixels.
        {"too tall and too wide at 2x",
         {765, 630},
         {350, 180},
         frame,
         {0, 0, 640, 512},
         {4, 30, 632, 478}},
        {"no frame known", {765, 630}, {350, 180}, {}, {0, 0, 640, 512}, {0, 0, 640, 512}},
        {"smaller than the minimum: the minimum, at the top-left",
         {765, 630},
         {350, 180},
         frame,
         {0, 0, 300, 150},
         {4, 30, 350, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = fitOnScreen(c.wanted, c.minimum, c.frame, c.available);
        EXPECT_EQ(placed, c.expected);
    }
}

TEST(FitOnScreen, TheFrameStaysInsideTheAreaWheneverTheMinimumFits) {
    const QMargins frame(8, 37, 8, 8);
    // With its frame the minimum is 366x225, which fits in each of these areas, including the one
    // with a negative origin.
    for (const QRect available : {QRect(0, 0, 640, 512), QRect(0, 0, 960, 540),
                                  QRect(-1280, 100, 1280, 700), QRect(0, 27, 1366, 741)}) {
        const QRect placed = fitOnScreen({765, 630}, {350, 180}, frame, available);
        EXPECT_TRUE(available.contains(placed.marginsAdded(frame)))
            << available.x() << "," << available.y() << " " << available.width() << "x"
            << available.height();
    }
}

}  // namespace
}  // namespace norvast
