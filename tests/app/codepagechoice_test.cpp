// Reading a file in another code page than the system's: the hint when the bytes do not fit,
// the original view's menu, and a conversion and save in the chosen code page.
#include "app/codepagehint.h"
#include "app/formbase.h"
#include "platform/codepage.h"
#include "support/recordingerrorbox.h"
#include "support/testsupport.h"
#include "widgets/notice.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace norvast {
namespace {

// The tests below rely on the positions: index 1 is a comment and nothing else, index 2 is code
// followed by a comment.
const QStringList kJapanese = {
    QStringLiteral("Attribute VB_Name = \"Module1\""),
    QStringLiteral("' 日本語のコメントです。カタカナとひらがな"),
    QStringLiteral("Dim s As String ' 文字列の説明です。"),
    QStringLiteral("s = \"表示する文字列\" ' 表示します。"),
};
const QStringList kKorean = {
    QStringLiteral("' 모듈 설명: 한글 주석입니다"),
    QStringLiteral("Dim s As String ' 문자열 변수입니다"),
    QStringLiteral("s = \"한글 문자열\" ' 화면에 보여 줍니다"),
};

// Ends every line with CR LF, the last one too, so the result can be compared directly with the
// bytes of a saved file.
QByteArray encoded(const QStringList& lines, int codePage) {
    return CodePage(codePage).encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

struct HintCase {
    const char* name;
    QByteArray bytes;
    int current;
    bool invalid;
    // Empty when no other code page should be suggested. It is compared only where a detector is
    // available; invalid is checked everywhere.
    std::optional<int> likelyWithDetector;
};

TEST(CodePageHint, TellsWhenBytesDoNotFitOrAnotherCodePageIsFarMoreLikely) {
    const std::vector<HintCase> cases = {
        {"Korean read as Korean", encoded(kKorean, 949), 949, false, {}},
        {"plain ASCII anywhere", "x = 1 ' note\r\n", 932, false, {}},
        // 0x81 leads the full stop of Shift-JIS and is no character of 1252.
        {"Japanese on a Western system", encoded(kJapanese, 932), 1252, true, 932},
        {"Korean on a Japanese system", encoded(kKorean, 949), 932, true, 949},
        {"UTF-8 on a Korean system", kKorean.join(u'\n').toUtf8(), 949, true, CodePage::kUtf8},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CodePageHint hint = hintForBytes(c.bytes, c.current);
        EXPECT_EQ(hint.invalid, c.invalid);
        if (hasCodePageDetector()) {
            EXPECT_EQ(hint.likely, c.likelyWithDetector);
        }
        // Without a detector only invalid bytes are worth a hint. With one, any suggestion is
        // enough as well, even for bytes that are all valid.
        EXPECT_EQ(hint.worthTelling(),
                  c.invalid || (hasCodePageDetector() && c.likelyWithDetector));
    }
}

class CodePageChoice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // A system whose code page is 1252, as an English or Western European one.
        form = std::make_unique<TfrmBase>(CodePage(1252));
        // Takes out the pause for each line, so that a conversion does not slow the tests down.
        form->setPausePerLineForTesting(std::chrono::milliseconds(0));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        path = QDir::toNativeSeparators(folder.filePath(QStringLiteral("Module1.bas")));
        original = encoded(kJapanese, 932);
        test::writeBytes(path, original);
    }

    // Members are destroyed in reverse order, so the window is gone before the folder that holds
    // its file. The error box is built before SetUp creates the window and so records from the
    // start.
    QTemporaryDir folder;
    std::unique_ptr<TfrmBase> form;
    QString path;
    QByteArray original;
    test::RecordingErrorBox errors;
};

TEST_F(CodePageChoice, AJapaneseModuleUnderAWesternSystemIsReadConvertedAndSavedAs932) {
    form->loadChosenFile(path);
    // Under 1252 the same bytes give other characters, and the file still loads: the misreading is
    // reported by a notice, not by an error.
    EXPECT_NE(form->rePreFile->lines().toStringList(), kJapanese);
    ASSERT_TRUE(form->notice()->isVisible()) << "no hint at the mojibake";
    EXPECT_EQ(form->notice()->kind(), Notice::Kind::Warning);
    EXPECT_TRUE(form->notice()->fullText().contains(QStringLiteral("1252")));
    if (hasCodePageDetector()) {
        EXPECT_TRUE(form->notice()->fullText().contains(QStringLiteral("932")));
    }

    // The menu offers the code pages, the current one checked; choosing 932 reads it again.
    std::unique_ptr<QMenu> menu(form->createPreFileMenu());
    auto* codePages = menu->findChild<QMenu*>(QStringLiteral("codePageMenu"));
    ASSERT_NE(codePages, nullptr);
    QList<int> offered;
    QAction* japanese = nullptr;
    for (QAction* action : codePages->actions()) {
        offered.append(action->data().toInt());
        // Holds for each action in turn, so 1252 is checked and no other entry is.
        EXPECT_EQ(action->isChecked(), action->data().toInt() == 1252);
        if (action->data().toInt() == 932)
            japanese = action;
    }
    // Compares the order as well as the numbers, so a code page added to the menu has to be added
    // here in its place.
    EXPECT_EQ(offered, QList<int>({932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256,
                                   1257, 1258, CodePage::kUtf8}));
    ASSERT_NE(japanese, nullptr);
    japanese->trigger();

    EXPECT_EQ(form->codePage().number(), 932);
    EXPECT_EQ(form->rePreFile->lines().toStringList(), kJapanese);
    EXPECT_FALSE(form->notice()->isVisible());

    form->btnCommentDeleteClick(nullptr);
    // Line numbers start at 0. A line that was only a comment stays as an empty line, so later
    // lines keep their numbers, and the space before a removed comment is kept.
    EXPECT_EQ(form->rePostFile->lines().line(1), QString());
    EXPECT_EQ(form->rePostFile->lines().line(2), QStringLiteral("Dim s As String "));
    form->btnTransFileSaveClick(nullptr);
    EXPECT_TRUE(errors.texts.isEmpty());
    const QStringList converted = form->rePostFile->lines().toStringList();
    // The saved file must be the converted view encoded in 932, the page chosen from the menu, and
    // not in the 1252 the window started with.
    EXPECT_TRUE(test::readBytes(path) == encoded(converted, 932));
    // The backup holds the bytes as they were before the save, not a re-encoded copy of the text.
    EXPECT_TRUE(test::readBytes(form->BackupFilePath()) == original);
}

TEST_F(CodePageChoice, AReloadThatFailsKeepsTheCodePageAndTheText) {
    form->loadChosenFile(path);
    // Taken before the file is removed, as the text that the failed reload must leave in place.
    const QStringList shown = form->rePreFile->lines().toStringList();
    ASSERT_TRUE(QFile::remove(path));
    std::unique_ptr<QMenu> menu(form->createPreFileMenu());
    for (QAction* action : menu->findChild<QMenu*>(QStringLiteral("codePageMenu"))->actions()) {
        if (action->data().toInt() == 932)
            action->trigger();
    }
    // A failure that starts from the menu ends in one error box, and the window stays on 1252
    // although 932 was chosen.
    EXPECT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(form->codePage().number(), 1252);
    EXPECT_EQ(form->rePreFile->lines().toStringList(), shown);
}

TEST_F(CodePageChoice, WithNoFileLoadedOnlyTheCodePageChanges) {
    // With nothing to read again, the call only switches the page, and the label keeps its
    // placeholder text.
    form->reloadInCodePage(949);
    EXPECT_EQ(form->codePage().number(), 949);
    EXPECT_EQ(form->lblLoadFileName->text(), QStringLiteral("파일명"));
    // Called directly, the failure reaches the caller as an exception. The check after it shows
    // that the 949 set before is still in force, so a refused number changes nothing.
    EXPECT_THROW(form->reloadInCodePage(424242), std::exception);
    EXPECT_EQ(form->codePage().number(), 949);
}

}  // namespace
}  // namespace norvast
