#include "app/layout.h"
#include "app/formbase.h"
#include "platform/codepage.h"
#include "support/designsizes.h"
#include "support/shownwindow.h"
#include "widgets/progressbar.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace norvast {
namespace {

using test::designSizes;

struct LayoutCase {
    const char* name;
    LayoutInput input;
    LayoutResult expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class ComputeLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ComputeLayout, PlacesPanelsAndButtons) {
    EXPECT_EQ(computeLayout(GetParam().input), GetParam().expected);
}

LayoutInput scaledRows() {
    LayoutInput in = designSizes(781, 765);
    in.titleClientHeight = 20;
    in.folderClientHeight = 30;
    in.nameClientHeight = 30;
    in.progressClientHeight = 23;
    in.loadButtonClientHeight = 50;
    in.groupOuterHeight = 2;
    return in;
}

// Fields: right panel width, buttons' top, top panel height, lefts of the three buttons.
INSTANTIATE_TEST_SUITE_P(
    Table, ComputeLayout,
    ::testing::Values(
        LayoutCase{"DesignSize", designSizes(781, 765), {390, 73, 112, 30, 334, 646}},
        // 333.5 truncated.
        LayoutCase{"ClientWidth764", designSizes(780, 764), {390, 73, 112, 30, 333, 645}},
        // The frame is counted: an odd outer width halves down.
        LayoutCase{"OddOuterWidth801", designSizes(801, 785), {400, 73, 112, 30, 344, 666}},
        // 1.5 truncated; the save button stands partly left of the panel.
        LayoutCase{"ClientWidth100", designSizes(116, 100), {58, 73, 112, 30, 1, -19}},
        // -18.5 truncates toward zero, not down to -19.
        LayoutCase{"ClientWidth60", designSizes(76, 60), {38, 73, 112, 30, -18, -59}},
        // Top and height follow the rows and the buttons, not the window.
        LayoutCase{"TallerRows", scaledRows(), {390, 108, 165, 30, 334, 646}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule on the real window: each resize places the buttons and panels anew.
class WindowResize : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        form = test::showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->setMinimumSize(0, 0);  // the rule itself, also below the window's minimum
    }
    std::unique_ptr<TfrmBase> form;
};

TEST_P(WindowResize, PutsButtonsAndPanelsWhereTheRuleSays) {
    const int clientWidth = GetParam();
    form->resize(clientWidth, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->width() == clientWidth; }));

    const LayoutResult expected =
        computeLayout(designSizes(form->frameGeometry().width(), clientWidth));
    EXPECT_EQ(form->pnlPostFile->width(), expected.postPanelWidth);
    EXPECT_EQ(form->pnlSelectFile->height(), 112);
    EXPECT_EQ(form->btnFileLoad->pos(), QPoint(30, 73));
    EXPECT_EQ(form->btnCommentDelete->pos(), QPoint(expected.deleteButtonLeft, 73));
    EXPECT_EQ(form->btnTransFileSave->pos(), QPoint(expected.saveButtonLeft, 73));
    // The panels dock to the new sizes: the right one at the right edge below the top panel,
    // the left one in what remains.
    EXPECT_EQ(form->pnlPostFile->geometry(), QRect(clientWidth - expected.postPanelWidth, 112,
                                                   expected.postPanelWidth, 400 - 112));
    EXPECT_EQ(form->pnlPreFile->geometry().right(), form->pnlPostFile->geometry().left() - 1);
}

INSTANTIATE_TEST_SUITE_P(Widths, WindowResize, ::testing::Values(765, 764, 900, 100, 60));

TEST(WindowLayout, MiddleButtonLeftTruncatesTowardZeroOnTheRealWindow) {
    struct Case {
        int clientWidth;
        int deleteLeft;
        int saveLeft;
    };
    TfrmBase form{CodePage(949)};
    form.setMinimumSize(0, 0);  // the rule itself, also below the window's minimum
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const Case& c : {Case{764, 333, 645}, Case{100, 1, -19}, Case{60, -18, -59}}) {
        form.resize(c.clientWidth, 300);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == c.clientWidth; }));
        EXPECT_EQ(form.btnCommentDelete->x(), c.deleteLeft) << c.clientWidth;
        EXPECT_EQ(form.btnTransFileSave->x(), c.saveLeft) << c.clientWidth;
    }
}

TEST(WindowLayout, AWindowThatOutlivesTheProgramsPointerStillLaysItselfOut) {
    TfrmBase form{CodePage(949)};
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::make_unique<TfrmBase>(CodePage(949)).reset();  // takes frmBase with it
    ASSERT_EQ(frmBase, nullptr);

    form.resize(764, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.width() == 764; }));
    EXPECT_EQ(form.btnCommentDelete->x(), 333);
    EXPECT_EQ(form.pnlPostFile->width(), form.frameGeometry().width() / 2);
}

}  // namespace
}  // namespace norvast
