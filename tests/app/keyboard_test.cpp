/*
 * Checks the window's keyboard use and its minimum size. The fixture activates the window,
 * replaces the open dialog with a chooser that cancels, and counts dialogs and button clicks, so a
 * shortcut is judged by the button or dialog it sets off. One test goes further and follows Ctrl+S
 * through to the bytes on disk.
 */
#include "app/formbase.h"
#include "app/layout.h"
#include "support/designsizes.h"
#include "support/shownwindow.h"
#include "support/testsupport.h"
#include "widgets/opendialog.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace norvast {
namespace {

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        form = test::showMainWindow();
        form->activateWindow();
        // Qt fires a window's shortcuts only while that window is active; being visible is not
        // enough.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // An empty optional stands for a cancelled dialog, so Ctrl+O is counted without loading a
        // file. The lambda captures this fixture, which is why TearDown must remove it before the
        // fixture is gone.
        FileOpenDialog::setChooserForTesting([this](const FileOpenDialog::Request&) {
            ++dialogs;
            return std::optional<QString>();
        });
        // These count clicked signals, not handler calls, so calling btnCommentDeleteClick
        // directly leaves runs unchanged.
        QObject::connect(form->btnTransFileSave, &QPushButton::clicked, [this] { ++saves; });
        QObject::connect(form->btnCommentDelete, &QPushButton::clicked, [this] { ++runs; });
    }
    void TearDown() override { FileOpenDialog::setChooserForTesting({}); }

    std::unique_ptr<TfrmBase> form;
    int dialogs = 0;
    int saves = 0;
    int runs = 0;
};

TEST_F(Keyboard, CtrlOLoadsFromAnyFocusAndCtrlSSavesOnlyWhenSavingIsEnabled) {
    for (QWidget* focus :
         {static_cast<QWidget*>(form->btnCommentDelete), static_cast<QWidget*>(form->rePreFile)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
    }
    EXPECT_EQ(dialogs, 2);

    // A disabled button emits no clicked signal, so saves must stay 0, and the S must not end up
    // as text either.
    form->btnTransFileSave->setEnabled(false);
    QTest::keyClick(form->rePreFile, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(form->rePreFile->toPlainText(), QString()) << "the key typed into the view";

    // Loaded and converted, the save button is enabled and Ctrl+S saves.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Module1.bas"));
    test::writeBytes(path, "a = 1 ' note\r\n");
    // Loads without the dialog, whose test chooser would cancel.
    form->loadChosenFile(QDir::toNativeSeparators(path));
    form->btnCommentDeleteClick(form.get());
    ASSERT_TRUE(form->btnTransFileSave->isEnabled());
    QTest::keyClick(form->rePreFile, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(test::readBytes(path), QByteArray("a = 1 \r\n"));
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonOnly) {
    form->rePreFile->setLines({QStringLiteral("a ' b")});
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        form->btnCommentDelete->setFocus();
        QTest::keyClick(form->btnCommentDelete, key);
    }
    EXPECT_EQ(runs, 2);
    // The second run replaced the output of the first; appending would give 2 lines.
    EXPECT_EQ(form->rePostFile->lines().count(), 1);

    form->rePreFile->setFocus();
    QTest::keyClick(form->rePreFile, Qt::Key_Return);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(form->rePreFile->lines().count(), 2) << "Enter in a view breaks the line";
}

TEST_F(Keyboard, TheWindowKeepsTheButtonsApartAtItsMinimumSize) {
    const QSize minimum = form->minimumSize();
    // Qt bounds a resize by the widget's minimum size, so the window ends up at that minimum and
    // not at 320 by 240.
    form->resize(320, 240);  // asks for less than the minimum
    QTest::qWait(20);
    EXPECT_GE(form->width(), minimum.width());
    const QRect load = form->btnFileLoad->geometry();
    const QRect remove = form->btnCommentDelete->geometry();
    const QRect save = form->btnTransFileSave->geometry();
    EXPECT_LE(load.right(), remove.left()) << "load and delete overlap";
    EXPECT_LE(remove.right(), save.left()) << "delete and save overlap";
    // Leaves at least 13 pixels below the top panel, the height of the caption row above the text
    // view.
    EXPECT_GE(form->height(), form->pnlSelectFile->height() + 13);

    // One pixel narrower and the rule would let two of them overlap.
    LayoutInput narrower = test::designSizes(0, minimum.width() - 1);
    // The real button widths replace the design ones, so the computed places match the buttons
    // measured above.
    narrower.deleteButtonOuterWidth = remove.width();
    narrower.saveButtonClientWidth = save.width();
    const LayoutResult place = computeLayout(narrower);
    // Left plus width is the first pixel past a button, so a value greater than the next button's
    // left means overlap. One overlapping pair is enough, since either gap may be the one that
    // sets the minimum.
    EXPECT_TRUE(place.loadButtonLeft + load.width() > place.deleteButtonLeft ||
                place.deleteButtonLeft + remove.width() > place.saveButtonLeft);
}

}  // namespace
}  // namespace norvast
