#pragma once

#include "platform/lines.h"

#include <QColor>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include <memory>

class QPalette;

namespace norvast {

class RowLayout;
class RowMetrics;
class TextView;

// The line list of a text view. Lines are read from the document's blocks, never through
// toPlainText(), which would turn no-break spaces into spaces; a line separator (U+2028)
// typed or pasted into a block ends a line as a paragraph break does.
class ViewLines final : public Lines {
public:
    explicit ViewLines(TextView& view) : view_(view) {}

    int count() const override;
    QString line(int index) const override;
    void add(const QString& line) override;
    void clear() override;

    // Replaces everything the view holds with `lines`.
    void assign(const QStringList& lines);

private:
    const QStringList& snapshot() const;
    void forget() const;

    TextView& view_;
    // Made when first asked for after a change: the lines only when a line is read, the
    // count (the save button asks for it on every change) without making them.
    mutable QStringList snapshot_;
    mutable bool snapshotValid_ = false;
    mutable int count_ = 0;
    mutable bool countValid_ = false;
    friend class TextView;
};

// A marked line of a view: its row gets a light background, and the text from `fromColumn` on
// a stronger one (none when `fromColumn` is past the line's end).
struct LineMark {
    int line = 0;
    int fromColumn = 0;

    bool operator==(const LineMark&) const = default;
};

// The backgrounds of marked lines, mixed from the palette's base and highlight colours, so
// that they stay light against dark text on a light theme and dark against light text on a
// dark one.
struct MarkColors {
    QColor row;
    QColor part;
};
MarkColors markColorsFor(const QPalette& palette);

// An editable text view that never wraps: every line is one row and scrolls sideways. All rows
// have one height, whatever script a line holds. A gutter on the left numbers the lines, from
// 1, beside their rows.
class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    Lines& lines() { return lines_; }
    const Lines& lines() const { return lines_; }
    void setLines(const QStringList& lines) { lines_.assign(lines); }

    // From now on this view and `other` have rows of one height with a common baseline, and
    // the same sideways extent, so the same line stands at the same height in both and both
    // scroll equally far. Their gutters take one width, for the longer of the two texts.
    void shareRowsWith(TextView& other);
    int rowHeight() const;
    // Where the row of line `line` stands in the viewport.
    QRectF rowRect(int line) const;

    // Replaces the marks. They stay with their lines while the text is edited and go with a
    // new text (setLines, clear).
    void setLineMarks(const QList<LineMark>& marks);
    QList<LineMark> lineMarks() const;

    // The line-number gutter and the numbers it shows: each line in sight (from 0) with the
    // place of its number, in the gutter's coordinates.
    QWidget* gutter() const;
    struct LineNumber {
        int line;
        QRectF place;
    };
    QList<LineNumber> lineNumbersInSight() const;

    // Puts the caret at the start of `line` and scrolls so that the line stands near the middle.
    void showLine(int line);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Gutter;
    void paintMarks(const QRect& area);
    // Wide enough for the numbers of this view's and its partner's lines, and of `lines`.
    void fitGutter(int lines = 0);
    void paintGutter(QPaintEvent* event);

    ViewLines lines_;
    std::shared_ptr<RowMetrics> rows_;
    RowLayout* layout_ = nullptr;
    Gutter* gutter_ = nullptr;
    QPointer<TextView> partner_;
    friend class ViewLines;
};

// Makes whatever is done to a view's text while it lives one edit: the view lays out the
// changed lines and fits its scroll bars once, when the edit ends, instead of after every
// change; and one undo takes the whole edit back.
class OneEdit {
public:
    explicit OneEdit(TextView& view);
    ~OneEdit();
    OneEdit(const OneEdit&) = delete;
    OneEdit& operator=(const OneEdit&) = delete;

private:
    QTextCursor cursor_;
};

}  // namespace norvast
