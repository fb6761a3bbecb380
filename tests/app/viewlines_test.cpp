#include "platform/codepage.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QTextCursor>

namespace norvast {
namespace {

struct CountCase {
    QString text;
    QStringList lines;
};

// The count leaves out an empty line after a final break; every break kind ends a line.
TEST(ViewLines, ReadsLinesWithTheLineListSemantics) {
    const std::vector<CountCase> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {QString("a") + QChar(0x2028) + "b", {"a", "b"}},
        {QString("x") + QChar(0x00A0) + "y", {QString("x") + QChar(0x00A0) + "y"}},
        // A CR that ends a block and the break after it are one line end; a lone CR is one.
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a"}},
        {"a\rb\r", {"a", "b"}},
        {"\r\r\n\n", {"", "", ""}},
        {QString("a") + QChar(0x2028), {"a"}},
    };
    for (const CountCase& c : cases) {
        TextView view;
        view.setPlainText(c.text);
        // Counted before the lines are read (as the save button does), and after.
        EXPECT_EQ(view.lines().count(), c.lines.size()) << c.text.toStdString();
        EXPECT_EQ(view.lines().toStringList(), c.lines) << c.text.toStdString();
        EXPECT_EQ(view.lines().count(), c.lines.size()) << c.text.toStdString();
        // And again after an edit, which the count must not miss.
        QTextCursor cursor(view.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\nz"));
        EXPECT_EQ(view.lines().count(), view.lines().toStringList().size()) << c.text.toStdString();
    }
}

TEST(ViewLines, AddAppendsOneLineWhateverTheTextEndsWith) {
    for (const QString& start : {QString(), QString("a"), QString("a\n"), QString("\n")}) {
        TextView view;
        view.setPlainText(start);
        const int before = view.lines().count();
        view.lines().add(QString());
        view.lines().add(QStringLiteral("z"));
        EXPECT_EQ(view.lines().count(), before + 2) << start.toStdString();
        EXPECT_EQ(view.lines().line(before), QString()) << start.toStdString();
        EXPECT_EQ(view.lines().line(before + 1), QStringLiteral("z")) << start.toStdString();
    }
}

TEST(ViewLines, TypedLineSeparatorEndsALine) {
    TextView view;
    view.setPlainText(QStringLiteral("first"));
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(QChar(0x2028)) + QStringLiteral("second"));
    EXPECT_EQ(view.lines().toStringList(), QStringList({"first", "second"}));
}

TEST(ViewLines, KeepsLongLinesAndUndecodableBytesWhole) {
    const QString longLine = QString(70000, u'x') + QStringLiteral(" ' end");
    QByteArray raw("x = \"\x81\" ' \x9D");
    const QString escaped = CodePage(1252).decode(raw);
    TextView view;
    view.setLines({longLine, escaped});
    EXPECT_EQ(view.lines().line(0), longLine);
    EXPECT_EQ(view.lines().line(1), escaped);
    view.lines().clear();
    EXPECT_EQ(view.lines().count(), 0);
}

}  // namespace
}  // namespace norvast
