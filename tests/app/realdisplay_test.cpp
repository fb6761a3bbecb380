// The main window on a real X display (run-xvfb-test.sh starts one), driven by real input
// through XTest: what the user does with the mouse and keyboard reaches the window the way it
// would on a desktop.
#include "realdisplay.h"
#include "app/formbase.h"
#include "app/layout.h"
#include "app/startup.h"
#include "platform/codepage.h"
#include "support/scrollbarparts.h"
#include "widgets/progressbar.h"
#include "widgets/textview.h"
#include "xtestinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>

namespace norvast {
namespace {

using test::eventually;
using test::kLeft;
using test::kMiddle;
using test::kWheelDown;
using test::settle;

// The lines are joined without a final newline, so the text has exactly `count` lines and no empty
// one at the end.
QString numberedLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1 abc def").arg(i);
    return lines.join(u'\n');
}

// Starts each test with the same 200 lines in both views, enough to make both scroll bars appear.
// With equal texts, equal scroll bar values mean that both views show the same lines.
class RealDisplay : public test::WindowOnDisplay {
protected:
    void SetUp() override {
        // A failed ASSERT leaves only the function it stands in. Without this wrapper the set-up
        // would go on after a failure and use views that are still null.
        ASSERT_NO_FATAL_FAILURE(WindowOnDisplay::SetUp());
        ASSERT_NO_FATAL_FAILURE(showWindow(949, {100, 80}));
        pre->setPlainText(numberedLines(200));
        post->setPlainText(numberedLines(200));
        // The bars appear only after the layout has been worked out, and the tests read their
        // values and thumb position.
        ASSERT_TRUE(eventually([this] {
            return pre->verticalScrollBar()->isVisible() && post->verticalScrollBar()->isVisible();
        }));
    }

    static int vertical(const TextView* view) { return view->verticalScrollBar()->value(); }

    static QRect thumbOf(QScrollBar* bar) {
        return test::scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    }
};

TEST_F(RealDisplay, WheelTurnOverOneViewScrollsBothAlike) {
    pointAt(pre->viewport(), {80, 80});
    input.click(kWheelDown);
    ASSERT_TRUE(eventually([this] { return vertical(pre) > 0; }));
    // The second view may follow a moment later, and an echo from it could move the first view
    // again. The comparison waits until such events have been served.
    settle();
    EXPECT_EQ(vertical(post), vertical(pre));
}

TEST_F(RealDisplay, AViewOutOfStepIsBroughtToTheOtherByTheNextInput) {
    // The views start from different positions, 10 here and the top in the other. One wheel turn
    // over the left view must leave both at the same value, not merely move both by the same
    // amount.
    post->verticalScrollBar()->setValue(10);
    pointAt(pre->viewport(), {80, 80});
    input.click(kWheelDown);
    ASSERT_TRUE(eventually([this] { return vertical(pre) > 0; }));
    settle();
    EXPECT_EQ(vertical(post), vertical(pre));
}

TEST_F(RealDisplay, DraggingAThumbMovesBothViews) {
    QScrollBar* bar = post->verticalScrollBar();
    const QPoint thumb = thumbOf(bar).center();
    pointAt(bar, thumb);
    // The button stays down through the whole loop, so the moves form one drag of 80 pixels in
    // steps of 10. The views are compared after each step, not just at the end.
    input.press(kLeft);
    for (int dy = 10; dy <= 80; dy += 10) {
        pointAt(bar, thumb + QPoint(0, dy));
        ASSERT_TRUE(eventually([&] { return vertical(post) > 0; }));
        EXPECT_EQ(vertical(pre), vertical(post)) << "during the drag at " << dy;
    }
    input.release(kLeft);
    settle();
    EXPECT_GT(vertical(post), 0);
    EXPECT_EQ(vertical(pre), vertical(post));
}

TEST_F(RealDisplay, ArrowKeyMovesBothCaretsAndALetterLandsInOneView) {
    clickAt(pre->viewport(), {40, 30});
    ASSERT_TRUE(eventually([this] { return pre->hasFocus(); }));
    settle();
    const int line = pre->textCursor().blockNumber();
    ASSERT_GT(line, 0);
    ASSERT_EQ(post->textCursor().blockNumber(), line);  // the click reached both views

    input.tapKey("Down");
    ASSERT_TRUE(eventually([&] { return pre->textCursor().blockNumber() == line + 1; }));
    settle();
    EXPECT_EQ(post->textCursor().blockNumber(), line + 1);

    // Moving the caret is shared between the views but editing is not. The converted text is kept
    // here and must be the same after the letter and after the three editing keys.
    const QString postText = post->toPlainText();
    input.tapKey("x");
    ASSERT_TRUE(eventually([&] { return pre->textCursor().block().text().contains(u'x'); }));
    settle();
    EXPECT_EQ(post->toPlainText().toStdString(), postText.toStdString());

    input.tapKey("Delete");
    input.tapKey("BackSpace");
    input.tapKey("Return");
    settle();
    EXPECT_EQ(post->toPlainText().toStdString(), postText.toStdString());
    EXPECT_TRUE(pre->hasFocus());
}

TEST_F(RealDisplay, MiddleClickPastesIntoTheClickedViewOnly) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    // A middle click on X pastes the primary selection, not the ordinary clipboard, so the text
    // has to be put there.
    clipboard->setText(QStringLiteral("PASTED"), QClipboard::Selection);
    const QString postText = post->toPlainText();

    clickAt(pre->viewport(), {40, 30}, kMiddle);
    ASSERT_TRUE(eventually([this] { return pre->toPlainText().contains("PASTED"); }));
    settle();
    EXPECT_EQ(post->toPlainText().toStdString(), postText.toStdString());
    // Keeping the paste out of the other view must not leave that view read-only.
    EXPECT_TRUE(post->textInteractionFlags() & Qt::TextEditable);
}

TEST_F(RealDisplay, ResizePutsTheButtonsWhereTheRuleSays) {
    const QSize size(912, 700);
    // The request comes from outside the program, as from a window manager, so the form learns its
    // new size through an event and the test has to wait for it.
    input.resizeWindow(form->winId(), size);
    ASSERT_TRUE(eventually([&] { return form->size() == size; }));
    settle();

    // The rule is fed with the sizes the widgets really have after the resize. Heights that depend
    // on font or style therefore enter the expected values too, and only the positions are under
    // test.
    const LayoutResult expected = computeLayout({
        .windowOuterWidth = form->frameGeometry().width(),
        .windowClientWidth = form->width(),
        .titleClientHeight = form->lblFileSelectTitle->height(),
        .folderClientHeight = form->lblLoadFolder->height(),
        .nameClientHeight = form->lblLoadFileName->height(),
        .progressClientHeight = form->pbTransStatus->height(),
        .loadButtonClientHeight = form->btnFileLoad->height(),
        .groupOuterHeight = form->pnlGroup->height(),
        .deleteButtonOuterWidth = form->btnCommentDelete->width(),
        .saveButtonClientWidth = form->btnTransFileSave->width(),
    });
    EXPECT_EQ(expected.buttonsTop, 73);
    EXPECT_EQ(form->btnFileLoad->pos(), QPoint(30, 73));
    EXPECT_EQ(form->btnCommentDelete->pos(), QPoint(expected.deleteButtonLeft, 73));
    EXPECT_EQ(form->btnTransFileSave->pos(), QPoint(expected.saveButtonLeft, 73));
    EXPECT_EQ(form->pnlSelectFile->geometry(), QRect(0, 0, 912, expected.selectPanelHeight));
    // The converted view's panel is flush with the right edge: it begins at 912 minus its own
    // width and takes the height left below the top panel. The original view's panel gets the
    // remaining width.
    EXPECT_EQ(form->pnlPostFile->geometry(),
              QRect(912 - expected.postPanelWidth, expected.selectPanelHeight,
                    expected.postPanelWidth, 700 - expected.selectPanelHeight));
    EXPECT_EQ(form->pnlPreFile->width(), 912 - expected.postPanelWidth);
}

// Leaves a picture of the window after a conversion for people to look at.
TEST_F(RealDisplay, ScreenshotAfterAConversion) {
    pre->setPlainText(
        QStringLiteral("Attribute VB_Name = \"modSample\"\n"
                       "' 모듈 설명: 한글 주석 예제\n"
                       "Option Explicit\n"
                       "\n"
                       "Private Sub Form_Load()   ' 폼을 불러올 때\n"
                       "    Dim s As String        ' 문자열\n"
                       "    s = \"it's 한글\"        ' 따옴표 안의 ' 는 그대로\n"
                       "    MsgBox s ' 메시지 _\n"
                       "        계속되는 주석\n"
                       "End Sub\n"));
    clickAt(form->btnCommentDelete, form->btnCommentDelete->rect().center());
    // The right view still holds the 200 lines from the set-up, so the counts agree only once the
    // conversion has filled it with its own result.
    ASSERT_TRUE(eventually([this] { return post->lines().count() == pre->lines().count(); }));
    settle();

    const QString folder = qEnvironmentVariable("NORVAST_SCREENSHOT_DIR", QStringLiteral("."));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPixmap shot = form->screen()->grabWindow(form->winId());
    ASSERT_FALSE(shot.isNull());
    const QString path = QDir(folder).filePath(QStringLiteral("norvast-window.png"));
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(QDir(path).absolutePath()));
}

// The window as the program opens it, on a 1280x1024 screen at whatever scale the test runs
// (CTest runs it at 1 and at 2): inside the screen's free area, every button in sight.
TEST(StartUp, TheWindowFitsItsScreenAtAnyScale) {
    // This test uses no fixture, because it must open the window the way the program does, at the
    // place and size chosen there. The unique_ptr takes over the returned window.
    std::unique_ptr<TfrmBase> form(showMainWindow(CodePage(949), {QStringLiteral("norvast")}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    settle();
    const QRect available = form->screen()->availableGeometry();
    // The frame is compared, not just the client area, so a title bar or border outside the free
    // area also fails.
    EXPECT_TRUE(available.contains(form->frameGeometry()))
        << "window " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
        << form->frameGeometry().width() << "x" << form->frameGeometry().height()
        << " on a free area of " << available.width() << "x" << available.height();
    for (const QPushButton* button :
         {form->btnFileLoad, form->btnCommentDelete, form->btnTransFileSave}) {
        // The button's corner is mapped to window coordinates because its own position is relative
        // to its parent, which need not be the window.
        EXPECT_TRUE(
            form->rect().contains(QRect(button->mapTo(form.get(), QPoint(0, 0)), button->size())))
            << button->objectName().toStdString();
    }

    const QString folder = qEnvironmentVariable("NORVAST_SCREENSHOT_DIR", QStringLiteral("."));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The scale is part of the name, so the runs at 1 and at 2 do not overwrite each other's
    // picture.
    const QString path = QDir(folder).filePath(
        QStringLiteral("norvast-window-scale-%1.png").arg(form->devicePixelRatio()));
    ASSERT_TRUE(form->screen()->grabWindow(0).save(path));
    std::printf("screenshot: %s\n", qPrintable(QDir(path).absolutePath()));
}

}  // namespace
}  // namespace norvast
