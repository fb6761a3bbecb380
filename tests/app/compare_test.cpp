// What the window offers for reading the two views against each other: the converted view
// marked stale once the original is edited after a run, the count of changed lines, stepping
// from change to change, and line numbers beside the rows.
#include "app/formbase.h"
#include "app/stalemark.h"
#include "support/shownwindow.h"
#include "support/testsupport.h"
#include "widgets/notice.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace norvast {
namespace {

class Compare : public ::testing::Test {
protected:
    void SetUp() override {
        form = test::showMainWindow();
        form->setPausePerLineForTesting(std::chrono::milliseconds(0));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(folder.isValid());
        pre = form->rePreFile;
        post = form->rePostFile;
    }

    // A module of `count` lines with a comment on each line listed in `commented`.
    QString writeModule(int count, const QList<int>& commented) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i) {
            bytes += "x" + QByteArray::number(i) + " = " + QByteArray::number(i);
            if (commented.contains(i))
                bytes += " ' note " + QByteArray::number(i);
            bytes += "\r\n";
        }
        const QString path = folder.filePath(QStringLiteral("Module1.bas"));
        test::writeBytes(path, bytes);
        return QDir::toNativeSeparators(path);
    }

    QColor postBase() const { return post->palette().color(QPalette::Active, QPalette::Base); }

    QTemporaryDir folder;
    std::unique_ptr<TfrmBase> form;
    TextView* pre = nullptr;
    TextView* post = nullptr;
};

TEST_F(Compare, AnEditOfTheOriginalAfterARunMarksTheConvertedViewUntilTheNextRun) {
    const QString path = writeModule(6, {1, 4});
    form->loadChosenFile(path);
    const QColor plainBase = postBase();

    // Edits before any run, and edits of the converted view, mark nothing.
    QTest::keyClicks(pre, QStringLiteral("' typed"));
    EXPECT_FALSE(form->isConvertedViewStale());
    form->loadChosenFile(path);
    form->btnCommentDeleteClick(nullptr);
    QTest::keyClicks(post, QStringLiteral("y"));
    EXPECT_FALSE(form->isConvertedViewStale());
    EXPECT_EQ(form->lblTransFileName->text(), form->BackupFilePath());

    QTest::keyClicks(pre, QStringLiteral("z"));
    EXPECT_TRUE(form->isConvertedViewStale());
    EXPECT_EQ(form->lblTransFileName->text(), StaleMark::markText() + form->BackupFilePath());
    EXPECT_NE(postBase(), plainBase);

    // A save writes what the views hold, as before, and the mark stays.
    const QString converted = post->lines().toStringList().join(QStringLiteral("\r\n"));
    form->btnTransFileSaveClick(nullptr);
    EXPECT_EQ(QString::fromLatin1(test::readBytes(path)), converted + QStringLiteral("\r\n"));
    EXPECT_TRUE(form->isConvertedViewStale());
    EXPECT_TRUE(form->lblTransFileName->text().startsWith(StaleMark::markText()));

    form->btnCommentDeleteClick(nullptr);
    EXPECT_FALSE(form->isConvertedViewStale());
    EXPECT_EQ(form->lblTransFileName->text(), form->BackupFilePath());
    EXPECT_EQ(postBase(), plainBase);

    QTest::keyClicks(pre, QStringLiteral("z"));
    ASSERT_TRUE(form->isConvertedViewStale());
    form->loadChosenFile(path);
    EXPECT_FALSE(form->isConvertedViewStale()) << "a load empties the converted view";
    EXPECT_EQ(postBase(), plainBase);
}

// The place where a save will tell what it did: beside the title's caption, in the title's row,
// so nothing else moves; a warning stands out and takes the whole row.
TEST_F(Compare, ASaveNoticeTakesNoRoomAndAWarningStandsOut) {
    const QRect panel = form->pnlSelectFile->geometry();
    const QRect views = form->pnlPreFile->geometry();
    const QString longText = QStringLiteral("원본은 backup/Module1.bas 에 있습니다 ").repeated(6);
    form->showSaveNotice(longText);
    Notice* notice = form->notice();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->kind(), Notice::Kind::Info);
    EXPECT_EQ(notice->toolTip(), longText);
    EXPECT_NE(notice->text(), longText) << "a text too long for the room is not cut";
    const QLabel* title = form->lblFileSelectTitle;
    EXPECT_EQ(notice->parentWidget(), title);
    const int caption = title->fontMetrics().horizontalAdvance(title->text());
    EXPECT_GT(notice->x(), (title->width() + caption) / 2) << "the notice covers the caption";
    EXPECT_EQ(notice->geometry().right(), title->width() - 1);
    EXPECT_EQ(form->pnlSelectFile->geometry(), panel);
    EXPECT_EQ(form->pnlPreFile->geometry(), views);

    const QColor infoBackground = notice->palette().color(QPalette::Window);
    form->showSaveNotice(QStringLiteral("changed on disk"), true);
    EXPECT_EQ(notice->kind(), Notice::Kind::Warning);
    EXPECT_NE(notice->palette().color(QPalette::Window), infoBackground);
    EXPECT_EQ(notice->x(), 0) << "a warning gets the whole row to be read in";
    // The notice follows the window's width.
    form->resize(form->width() + 200, form->height());
    QTest::qWait(20);
    EXPECT_EQ(notice->geometry().right(), title->width() - 1);
}

TEST_F(Compare, ARunShowsHowManyLinesItChanged) {
    form->loadChosenFile(writeModule(12, {2, 5, 9}));
    EXPECT_FALSE(form->notice()->isVisible());
    form->btnCommentDeleteClick(nullptr);
    ASSERT_TRUE(form->notice()->isVisible());
    EXPECT_TRUE(form->notice()->fullText().startsWith(QStringLiteral("변경된 줄 3개 / 전체 12줄")))
        << form->notice()->fullText().toStdString();
    form->loadChosenFile(writeModule(3, {}));
    EXPECT_FALSE(form->notice()->isVisible()) << "the count outlived its file";
}

TEST_F(Compare, TheChangeKeysStepBothViewsFromChangeToChange) {
    form->loadChosenFile(writeModule(300, {2, 150, 299}));
    form->btnCommentDeleteClick(nullptr);
    pre->setFocus();
    pre->setTextCursor(QTextCursor(pre->document()));

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int line;
    };
    const std::vector<Step> steps = {
        {Qt::Key_F7, Qt::NoModifier, 2},      {Qt::Key_Down, Qt::AltModifier, 150},
        {Qt::Key_F7, Qt::NoModifier, 299},    {Qt::Key_F7, Qt::NoModifier, 299},
        {Qt::Key_F7, Qt::ShiftModifier, 150}, {Qt::Key_Up, Qt::AltModifier, 2},
        {Qt::Key_Up, Qt::AltModifier, 2},
    };
    for (const Step& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        SCOPED_TRACE(step.line);
        EXPECT_EQ(pre->textCursor().blockNumber(), step.line);
        EXPECT_EQ(post->textCursor().blockNumber(), step.line);
        EXPECT_EQ(pre->verticalScrollBar()->value(), post->verticalScrollBar()->value());
        EXPECT_TRUE(pre->viewport()->rect().contains(pre->rowRect(step.line).toRect()));
        EXPECT_TRUE(pre->hasFocus());
    }

    // From the converted view the steps start at its own caret.
    post->setFocus();
    post->setTextCursor(QTextCursor(post->document()->findBlockByNumber(200)));
    QTest::keyClick(post, Qt::Key_F7);
    EXPECT_EQ(post->textCursor().blockNumber(), 299);
    EXPECT_EQ(pre->textCursor().blockNumber(), 299);
}

TEST_F(Compare, LineNumbersStandBesideTheirRowsInBothViews) {
    form->loadChosenFile(writeModule(1500, {3}));
    form->btnCommentDeleteClick(nullptr);
    for (TextView* view : {pre, post}) {
        view->verticalScrollBar()->setValue(700);
        QTest::qWait(20);
        const QList<TextView::LineNumber> numbers = view->lineNumbersInSight();
        ASSERT_FALSE(numbers.isEmpty());
        EXPECT_EQ(numbers.first().line, 700);
        for (const TextView::LineNumber& number : numbers) {
            const QRectF row = view->rowRect(number.line);
            EXPECT_EQ(number.place.top() + view->gutter()->y(), row.top() + view->viewport()->y())
                << "line " << number.line;
            EXPECT_EQ(number.place.height(), row.height());
        }
        // Four digits fit; the text starts right of the gutter.
        EXPECT_GE(view->gutter()->width(), view->fontMetrics().horizontalAdvance(u'9') * 4);
        EXPECT_EQ(view->viewport()->x(), view->gutter()->geometry().right() + 1);
    }
    EXPECT_EQ(pre->gutter()->width(), post->gutter()->width());

    // One view with more lines widens both gutters alike, so the rows still start together.
    post->lines().clear();
    pre->setLines(QStringList(10000, QStringLiteral("x")));
    EXPECT_EQ(pre->gutter()->width(), post->gutter()->width());
    EXPECT_EQ(pre->viewport()->pos(), post->viewport()->pos());
    // No number for the empty line after the final line break.
    pre->verticalScrollBar()->setValue(pre->verticalScrollBar()->maximum());
    QTest::qWait(20);
    EXPECT_EQ(pre->lineNumbersInSight().last().line, 9999);
}

}  // namespace
}  // namespace norvast
