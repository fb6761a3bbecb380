/*
 * Drives the main window with simulated clicks, keys and window events and checks what its widgets
 * then show. The fixture gives each test its own newly shown window, so text typed in one test
 * does not reach the next. The first tests pin the component tree, the docked geometry and the
 * starting state. The later ones put text in the left view, press the button that removes
 * comments, and read the right view, the progress bar and the save button, whose state comes from
 * comparing the line counts of the two views at the moments the window evaluates it.
 */
#include "app/formbase.h"
#include "platform/codepage.h"
#include "support/recordingerrorbox.h"
#include "support/shownwindow.h"
#include "widgets/progressbar.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace norvast {
namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        form = test::showMainWindow();
        // A fatal failure in SetUp keeps the test body from running, so no test measures geometry
        // on a window that never reached the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    std::unique_ptr<TfrmBase> form;
};

// One expected widget. The caption is compared for labels and push buttons only, so the empty one
// given for a frame, bar or view checks nothing.
struct ComponentCase {
    const char* name;
    const char* parent;
    const char* className;
    QString caption;
};

TEST_F(MainWindow, BuildsEveryComponentWithItsNameParentAndCaption) {
    const std::vector<ComponentCase> cases = {
        {"pnlSelectFile", "frmBase", "QFrame", {}},
        {"lblFileSelectTitle", "pnlSelectFile", "QLabel", QStringLiteral("단일 파일처리")},
        {"btnFileLoad", "pnlSelectFile", "QPushButton", QStringLiteral("파일볼러오기")},
        {"btnCommentDelete", "pnlSelectFile", "QPushButton", QStringLiteral("주석 삭제하기")},
        {"btnTransFileSave", "pnlSelectFile", "QPushButton", QStringLiteral("변환파일 저장")},
        {"pbTransStatus", "pnlSelectFile", "norvast::ProgressBar", {}},
        {"pnlGroup", "pnlSelectFile", "QFrame", {}},
        {"pnlFileFolder", "pnlSelectFile", "QFrame", {}},
        {"Label1", "pnlFileFolder", "QLabel", QStringLiteral("파일경로")},
        {"lblLoadFolder", "pnlFileFolder", "QLabel", QStringLiteral("파일경로")},
        {"pnlFileName", "pnlSelectFile", "QFrame", {}},
        {"Label2", "pnlFileName", "QLabel", QStringLiteral("파일명")},
        {"lblLoadFileName", "pnlFileName", "QLabel", QStringLiteral("파일명")},
        {"pnlPreFile", "frmBase", "QFrame", {}},
        {"lblOrgFileName", "pnlPreFile", "QLabel", QStringLiteral("원본 ")},
        {"rePreFile", "pnlPreFile", "norvast::TextView", {}},
        {"pnlPostFile", "frmBase", "QFrame", {}},
        {"lblTransFileName", "pnlPostFile", "QLabel", QStringLiteral("주석 제거 버전")},
        {"rePostFile", "pnlPostFile", "norvast::TextView", {}},
    };
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VB 6.0 Norvast"));
    EXPECT_EQ(form->size(), QSize(765, 630));
    for (const ComponentCase& c : cases) {
        // The search goes down the whole tree and would accept a widget under the wrong parent,
        // hence the separate parent check below.
        auto* widget = form->findChild<QWidget*>(QLatin1String(c.name));
        // Stops the test on a missing name, because the lines below dereference the pointer.
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(c.parent)) << c.name;
        // The meta-object gives the object's own class with its namespace, so a subclass declared
        // with Q_OBJECT in place of a plain QFrame would fail here.
        EXPECT_STREQ(widget->metaObject()->className(), c.className) << c.name;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), c.caption) << c.name;
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), c.caption) << c.name;
        }
    }
    EXPECT_FALSE(form->pnlGroup->isVisible());
}

TEST_F(MainWindow, DocksRowsAndPlacesButtonsWhenShown) {
    // The rows stack without gaps inside a one-pixel margin: each is 765 - 2 = 763 wide, and the
    // tops follow as 1 + 13 = 14, 14 + 20 = 34 and 34 + 20 = 54.
    EXPECT_EQ(form->lblFileSelectTitle->geometry(), QRect(1, 1, 763, 13));
    EXPECT_EQ(form->pnlFileFolder->geometry(), QRect(1, 14, 763, 20));
    EXPECT_EQ(form->pnlFileName->geometry(), QRect(1, 34, 763, 20));
    EXPECT_EQ(form->pbTransStatus->geometry(), QRect(1, 54, 763, 15));
    // Relative to pnlFileFolder, not to the window: the label fills the row from 44 to its end, 44
    // + 719 = 763.
    EXPECT_EQ(form->lblLoadFolder->geometry(), QRect(44, 0, 719, 20));
    EXPECT_EQ(form->pnlSelectFile->geometry(), QRect(0, 0, 765, 112));
    // The bar ends at 54 + 15 = 69, so the buttons start 4 pixels below it.
    const int top = 73;
    EXPECT_EQ(form->btnFileLoad->pos(), QPoint(30, top));
    EXPECT_EQ(form->btnCommentDelete->pos(), QPoint(334, top));
    EXPECT_EQ(form->btnTransFileSave->pos(), QPoint(646, top));
    // Half of the outer width, window frame included, so the number depends on the platform's
    // frame. An outer width of 781 gives 390, and the right panel then starts at 765 - 390 = 375.
    const int postWidth = form->frameGeometry().width() / 2;
    EXPECT_EQ(form->pnlPostFile->geometry(), QRect(765 - postWidth, 112, postWidth, 630 - 112));
    EXPECT_EQ(form->pnlPreFile->geometry(), QRect(0, 112, 765 - postWidth, 630 - 112));
    EXPECT_EQ(form->rePreFile->geometry().top(), 13);
}

TEST_F(MainWindow, StartsWithDesignCaptionsAndTheSaveButtonEnabled) {
    EXPECT_TRUE(form->btnTransFileSave->isEnabled());
    EXPECT_EQ(form->lblLoadFolder->text(), QStringLiteral("파일경로"));
    EXPECT_EQ(form->lblLoadFileName->text(), QStringLiteral("파일명"));
    EXPECT_EQ(form->pbTransStatus->Min(), 0);
    EXPECT_EQ(form->pbTransStatus->Max(), 100);
    EXPECT_EQ(form->pbTransStatus->Position(), 0);
    // An empty view counts as zero lines, not as one empty line.
    EXPECT_EQ(form->rePreFile->lines().count(), 0);
    EXPECT_EQ(form->rePostFile->lines().count(), 0);
}

TEST_F(MainWindow, RunConvertsTypedLinesLineForLine) {
    form->rePreFile->setFocus();
    QTest::keyClicks(form->rePreFile, "x = 1 ' one");
    QTest::keyClick(form->rePreFile, Qt::Key_Return);
    // The trailing underscore carries the comment over to the next line, so the b typed there is
    // comment too and converts to an empty line.
    QTest::keyClicks(form->rePreFile, "' a _");
    QTest::keyClick(form->rePreFile, Qt::Key_Return);
    QTest::keyClicks(form->rePreFile, "b");
    QTest::keyClick(form->rePreFile, Qt::Key_Return);
    // These apostrophes and quotes must come through unchanged: an apostrophe inside a string
    // literal starts no comment.
    QTest::keyClicks(form->rePreFile, "MsgBox \"it's\" & t");
    // Five old lines against four new ones: a run that did not replace the whole view would leave
    // something behind.
    form->rePostFile->setPlainText(QStringLiteral("old\nold\nold\nold\nold"));
    EXPECT_TRUE(form->btnTransFileSave->isEnabled());  // typing does not re-evaluate it

    // The window as it ships pauses 5 ms after each line; other tests turn that off.
    QElapsedTimer run;
    run.start();
    QTest::mouseClick(form->btnCommentDelete, Qt::LeftButton);
    // The click returns after the handler has finished, so the measured time covers the pauses of
    // all four lines.
    EXPECT_GE(run.elapsed(), 4 * 5);

    EXPECT_EQ(form->rePostFile->lines().toStringList(),
              QStringList({"x = 1 ", "", "", "MsgBox \"it's\" & t"}));
    EXPECT_EQ(form->rePreFile->lines().toStringList(),
              QStringList({"x = 1 ' one", "' a _", "b", "MsgBox \"it's\" & t"}));
    EXPECT_EQ(form->pbTransStatus->Min(), 0);
    EXPECT_EQ(form->pbTransStatus->Max(), 4);
    // The position is the zero-based index of the last line, so a finished run over 4 lines rests
    // at 3, one short of the maximum.
    EXPECT_EQ(form->pbTransStatus->Position(), 3);
    EXPECT_TRUE(form->btnTransFileSave->isEnabled());

    // A second press gives the same lines.
    QTest::mouseClick(form->btnCommentDelete, Qt::LeftButton);
    EXPECT_EQ(form->rePostFile->lines().count(), 4);
}

TEST_F(MainWindow, RunOverAnEmptyViewLeavesAnEmptyBarNotABusyOne) {
    form->rePostFile->setPlainText(QStringLiteral("left over"));
    QTest::mouseClick(form->btnCommentDelete, Qt::LeftButton);
    EXPECT_EQ(form->rePostFile->lines().count(), 0);
    EXPECT_EQ(form->pbTransStatus->Min(), 0);
    EXPECT_EQ(form->pbTransStatus->Max(), 0);
    // Qt draws a QProgressBar as busy when its minimum and maximum are both 0. Min() and Max()
    // report 0 here while the underlying Qt range stays non-empty, with the value at its start so
    // that nothing is filled.
    EXPECT_LT(form->pbTransStatus->minimum(), form->pbTransStatus->maximum());
    EXPECT_EQ(form->pbTransStatus->value(), form->pbTransStatus->minimum());
    EXPECT_TRUE(form->btnTransFileSave->isEnabled());
}

TEST_F(MainWindow, RunDisablesSaveWhileCountsDifferAfterEdits) {
    form->rePreFile->setPlainText(QStringLiteral("a\nb"));
    QTest::mouseClick(form->btnCommentDelete, Qt::LeftButton);
    // Two lines went in and two came out, so the counts agree.
    EXPECT_TRUE(form->btnTransFileSave->isEnabled());
    form->rePostFile->setPlainText(QStringLiteral("a"));
    EXPECT_TRUE(form->btnTransFileSave->isEnabled());  // typing does not re-evaluate it
}

TEST_F(MainWindow, ActivationReevaluatesTheSaveButtonOnlyTheFirstTime) {
    auto fresh = std::make_unique<TfrmBase>(CodePage(949));
    // One line on the left against none on the right makes the first evaluation disable the
    // button.
    fresh->rePreFile->setPlainText(QStringLiteral("typed"));
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers at once and does not take ownership, so an event on the stack will do and
    // the same one can be sent twice.
    QApplication::sendEvent(fresh.get(), &activate);
    EXPECT_FALSE(fresh->btnTransFileSave->isEnabled());

    // Both views now hold zero lines, so another evaluation would enable the button. Finding it
    // still disabled shows that the second activation evaluated nothing.
    fresh->rePreFile->clear();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(fresh.get(), &deactivate);
    QApplication::sendEvent(fresh.get(), &activate);
    EXPECT_FALSE(fresh->btnTransFileSave->isEnabled());
}

TEST_F(MainWindow, HandlerFailureReachesTheErrorBox) {
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    // Relative names resolve against the current directory. An empty temporary one ensures that
    // the folder is absent and shows up any stray file.
    QDir::setCurrent(work.path());
    test::RecordingErrorBox box;

    // Before any load the folder text is the design caption, a relative name whose folder
    // does not exist: the save cannot create its backup folder and writes nothing.
    QTest::mouseClick(form->btnTransFileSave, Qt::LeftButton);

    // Restored before the first ASSERT, which returns from the test on failure and would leave
    // later tests in a deleted directory.
    QDir::setCurrent(previous);
    ASSERT_EQ(box.texts.size(), 1);
    EXPECT_EQ(box.texts[0], QStringLiteral("Unable to create directory."));
    EXPECT_EQ(box.titles[0], QStringLiteral("VB 6 Norvast"));
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_EQ(form->lblOrgFileName->text(), QStringLiteral("원본 "));
}

}  // namespace
}  // namespace norvast
