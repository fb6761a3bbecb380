/*
 * Checks the marks that show where a conversion changed a text, and the colours those marks get. A
 * mark pairs a line number with a column, both counted from 0. Two tests compare line lists
 * directly, then a third runs the conversion in the main window and follows the marks through an
 * edit and a fresh load. The palette test needs no window: it asks for the mark colours of four
 * palettes and measures them with the contrast helper.
 */
#include "app/changedlines.h"
#include "app/formbase.h"
#include "platform/lines.h"
#include "support/shownwindow.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>

namespace norvast {
namespace {

// The first line, a comment continued onto the next line and the last line lose comments.
const QStringList kModule = {
    QStringLiteral("' 첫 줄 주석"),   QStringLiteral("Option Explicit"),
    QStringLiteral("Dim a ' 메모 _"), QStringLiteral("    이어지는 주석"),
    QStringLiteral("s = \"it's\""),   QStringLiteral("End Sub ' 끝"),
};

TEST(ChangedLines, MarksEachChangedLineFromWhereTheTextsPart) {
    const StringLines original(kModule);
    const StringLines converted({"", "Option Explicit", "Dim a ", "", "s = \"it's\"", "End Sub "});
    const ChangedLines changed = findChangedLines(original, converted);
    EXPECT_EQ(changed.original, (QList<LineMark>{{0, 0}, {2, 6}, {3, 0}, {5, 8}}));
    EXPECT_EQ(changed.converted, (QList<LineMark>{{0, 0}, {2, 6}, {3, 0}, {5, 8}}));
}

// Line "b" has no partner in the shorter text, so it gets no mark although it is gone from there.
TEST(ChangedLines, ComparesOnlyTheLinesBothHold) {
    const StringLines original({"a ' x", "b"});
    const StringLines converted({"a "});
    EXPECT_EQ(findChangedLines(original, converted).original, (QList<LineMark>{{0, 2}}));
}

TEST(ChangedLines, TheRunMarksTheChangedLinesInBothViewsAndALoadClearsThem) {
    auto form = test::showMainWindow();
    form->rePreFile->setLines(kModule);
    form->btnCommentDeleteClick(form.get());
    const QList<LineMark> marked = {{0, 0}, {2, 6}, {3, 0}, {5, 8}};
    EXPECT_EQ(form->rePreFile->lineMarks(), marked);
    EXPECT_EQ(form->rePostFile->lineMarks(), marked);

    // A line typed above a marked line leaves the mark on its line.
    QTextCursor cursor(form->rePreFile->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("\nnew line"));
    EXPECT_EQ(form->rePreFile->lineMarks(), (QList<LineMark>{{0, 0}, {3, 6}, {4, 0}, {6, 8}}));

    form->rePreFile->setLines({QStringLiteral("' other")});
    form->rePostFile->lines().clear();
    EXPECT_TRUE(form->rePreFile->lineMarks().isEmpty());
    EXPECT_TRUE(form->rePostFile->lineMarks().isEmpty());
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Larger over smaller makes the order of the arguments irrelevant and the result at least 1.
    // White on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct PaletteCase {
    const char* name;
    QColor base, text, highlight;
};

TEST(MarkColors, StayReadableAndVisibleInLightAndDarkPalettes) {
    const std::vector<PaletteCase> cases = {
        {"light", Qt::white, Qt::black, QColor(48, 140, 198)},
        {"light, dark highlight", Qt::white, Qt::black, QColor(0, 0, 128)},
        {"dark", QColor(30, 30, 30), QColor(220, 220, 220), QColor(38, 79, 120)},
        {"dark, bright highlight", QColor(35, 38, 41), QColor(239, 240, 241), QColor(61, 174, 233)},
    };
    for (const PaletteCase& c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Base, c.base);
        palette.setColor(QPalette::Text, c.text);
        palette.setColor(QPalette::Highlight, c.highlight);
        const MarkColors marks = markColorsFor(palette);
        for (const QColor& mark : {marks.row, marks.part}) {
            EXPECT_GE(contrast(mark, c.text), 4.5) << c.name;  // text stays readable
            EXPECT_NE(mark, c.base) << c.name;
        }
        // The changed part must stand out more than the rest of its row, or the two could not be
        // told apart.
        EXPECT_GT(contrast(marks.part, c.base), contrast(marks.row, c.base)) << c.name;
    }
}

}  // namespace
}  // namespace norvast
