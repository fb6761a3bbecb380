#include "app/designfonts.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace norvast {
namespace {

// Lines in several scripts; some bring in fallback fonts with other heights than the first.
const QStringList kScripts = {
    QStringLiteral("Dim a As Integer"),
    QStringLiteral("' 한글 주석"),
    QStringLiteral("' ひらがな カタカナ 日本語"),
    QStringLiteral("' 简体中文 繁體中文"),
    QStringLiteral("' עברית العربية ქართული Ελληνικά"),
    QStringLiteral("' ∑∫√ ☃ ♞ ⌘"),
    QString(),
    QStringLiteral("End Sub"),
};

class Rows : public ::testing::Test {
protected:
    void SetUp() override {
        for (TextView* view : {&left, &right}) {
            view->setFont(tahomaHangeul());
            view->resize(300, 200);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        left.shareRowsWith(right);
    }

    static qreal baseline(const TextView& view, int line) {
        const QTextBlock block = view.document()->findBlockByNumber(line);
        const QTextLine first = block.layout()->lineAt(0);
        return view.rowRect(line).top() + first.y() + first.ascent() +
               (first.leadingIncluded() ? std::max<qreal>(0, first.leading()) : 0);
    }

    TextView left;
    TextView right;
};

TEST_F(Rows, EveryRowOfBothViewsHasOneHeightAndBaseline) {
    left.setLines(kScripts);
    QStringList plain;
    for (int i = 0; i < kScripts.size(); ++i)
        plain << QStringLiteral("x");
    right.setLines(plain);
    QTest::qWait(50);  // a taller line found while painting is announced afterwards

    const int row = left.rowHeight();
    EXPECT_EQ(right.rowHeight(), row);
    for (int line = 0; line < kScripts.size(); ++line) {
        EXPECT_EQ(left.rowRect(line).height(), row) << kScripts[line].toStdString();
        EXPECT_EQ(right.rowRect(line).top(), left.rowRect(line).top()) << line;
        EXPECT_EQ(right.rowRect(line).height(), row) << line;
        EXPECT_DOUBLE_EQ(baseline(left, line), baseline(right, line)) << line;
    }
    // The row holds the tallest line it has to show.
    for (int line = 0; line < kScripts.size(); ++line) {
        const QTextLine text = left.document()->findBlockByNumber(line).layout()->lineAt(0);
        EXPECT_LE(text.y() + text.height(), row + 0.5) << kScripts[line].toStdString();
        EXPECT_GE(text.y(), 0) << line;
    }
}

// Which fallback fonts a machine has decides how tall a script's line is; a part of a line set in
// a taller font stands in for one that is taller than every font the view names.
TEST_F(Rows, ALineTallerThanTheRestMakesEveryRowOfBothViewsThatTall) {
    left.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    right.setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QTest::qWait(50);
    const int before = left.rowHeight();

    QTextCursor cursor(left.document()->findBlockByNumber(1));
    QTextCharFormat tall;
    QFont font = tahomaHangeul();
    font.setPixelSize(30);
    tall.setFont(font);
    cursor.insertText(QStringLiteral("TALL "), tall);
    const qreal natural = left.document()->findBlockByNumber(1).layout()->lineAt(0).height();
    ASSERT_TRUE(QTest::qWaitFor([&] { return left.rowHeight() > before; }));

    EXPECT_GE(left.rowHeight(), natural);
    for (const TextView* view : {&left, &right}) {
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(view->rowRect(line).height(), left.rowHeight()) << line;
    }
    EXPECT_EQ(right.rowRect(2).top(), left.rowRect(2).top());
    EXPECT_DOUBLE_EQ(baseline(left, 0), baseline(right, 0));
    EXPECT_DOUBLE_EQ(baseline(left, 1) - left.rowRect(1).top(),
                     baseline(right, 1) - right.rowRect(1).top());
}

TEST_F(Rows, BothViewsScrollEquallyFarSideways) {
    left.setLines({QStringLiteral("x = 1 ' ") + QString(200, u'a')});
    right.setLines({QStringLiteral("x = 1 ")});
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return left.horizontalScrollBar()->maximum() > 0 &&
               right.horizontalScrollBar()->maximum() == left.horizontalScrollBar()->maximum();
    }));

    // When the wide line goes, so does the extent of both.
    left.setLines({QStringLiteral("x = 1 ")});
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return left.horizontalScrollBar()->maximum() == 0 &&
               right.horizontalScrollBar()->maximum() == 0;
    }));
}

}  // namespace
}  // namespace norvast
