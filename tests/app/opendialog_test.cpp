// The real file dialog, answered from inside its own modal loop.
#include "widgets/opendialog.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace norvast {
namespace {

// Runs `answer` on the dialog once it is shown.
void whenDialogShows(std::function<void(QFileDialog&)> answer) {
    // The timer can fire only once an event loop runs, here the modal loop inside Execute. So this
    // must be called before Execute, which blocks until the answer closes the dialog.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST(FileOpenDialog, OffersTheFilterAndKeepsTheLastFileAndEntry) {
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("README"));
    test::writeBytes(plain, "no extension\r\n");

    FileOpenDialog dialog(nullptr);
    dialog.setFilter(QStringLiteral("BAS|*.bas|FRM|*.frm|All File|*.*"));
    dialog.setInitialDir(folder.path());

    QStringList filters;
    QString firstSelected;
    whenDialogShows([&](QFileDialog& shown) {
        filters = shown.nameFilters();
        firstSelected = shown.selectedNameFilter();
        // The third entry has list index 2, while filterIndex counts from 1 and so reports 3
        // below.
        shown.selectNameFilter(filters.value(2));
        shown.selectFile(plain);
        // QFileDialog declares accept as protected, so the call goes through QDialog. It is
        // virtual and still reaches the file dialog's own version.
        static_cast<QDialog&>(shown).accept();  // the file dialog's own accept checks the name
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(filters, QStringList({"BAS (*.bas)", "FRM (*.frm)", "All File (*)"}));
    EXPECT_TRUE(firstSelected.startsWith(u"BAS")) << firstSelected.toStdString();
    EXPECT_EQ(dialog.fileName(), plain);
    EXPECT_EQ(dialog.filterIndex(), 3);

    // The second Execute on the same object must open with the entry and file chosen in the first
    // one. The lambda may fill these locals by reference because Execute returns only after the
    // dialog has closed.
    QString offeredFilter;
    QStringList offeredFiles;
    whenDialogShows([&](QFileDialog& shown) {
        offeredFilter = shown.selectedNameFilter();
        offeredFiles = shown.selectedFiles();
        shown.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(offeredFilter.startsWith(u"All File")) << offeredFilter.toStdString();
    EXPECT_EQ(offeredFiles, QStringList({plain}));
    EXPECT_EQ(dialog.fileName(), plain);  // a cancel keeps the last choice
}

}  // namespace
}  // namespace norvast
