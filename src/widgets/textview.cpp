/*
 * Extends a plain-text editor with numbered rows, marked lines and a cached line list. The
 * document's layout places the rows, and both the gutter and the mark painting walk the blocks
 * from the first visible one down, using that same geometry. Marks are kept as user data on the
 * blocks, while any change of the contents voids the cached lines and count. Two views joined by
 * shareRowsWith use one RowMetrics and take each other's line count into account for the gutter
 * width.
 */
#include "widgets/textview.h"

#include "platform/linebreaks.h"
#include "widgets/rowlayout.h"

#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace norvast {
namespace {

// A block's mark; block data follows the block while the text around it is edited.
class MarkData final : public QTextBlockUserData {
public:
    explicit MarkData(int fromColumn) : fromColumn(fromColumn) {}
    int fromColumn;
};

// Moves each channel the given share of the way to the tint: from 1.0 towards 0.0 with a share of
// 0.2 gives 0.8.
QColor mix(const QColor& base, const QColor& tint, qreal share) {
    return QColor::fromRgbF(base.redF() + (tint.redF() - base.redF()) * share,
                            base.greenF() + (tint.greenF() - base.greenF()) * share,
                            base.blueF() + (tint.blueF() - base.blueF()) * share);
}

// The share of the highlight in `base`, lowered where the text would no longer read well on it.
QColor tintFor(const QColor& base, const QColor& tint, const QColor& text, qreal share) {
    // Relative luminance as WCAG defines it: the sRGB channels are made linear first, then
    // weighted.
    auto luminance = [](const QColor& c) {
        auto channel = [](qreal v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    auto contrast = [&](const QColor& a, const QColor& b) {
        const qreal la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    QColor mark = mix(base, tint, share);
    // Steps the share down until the text reaches a contrast of 4.5, or the share is 0.1 or less.
    // Where base and text are themselves too close, the result can therefore still be under 4.5.
    while (share > 0.1 && contrast(mark, text) < 4.5) {
        share -= 0.05;
        mark = mix(base, tint, share);
    }
    return mark;
}

}  // namespace

MarkColors markColorsFor(const QPalette& palette) {
    // The active group is named explicitly, so the marks keep their colours when the window loses
    // the focus.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor tint = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // A dark theme's highlight lies close to its base; it needs a larger share to show.
    const bool dark = base.lightnessF() < 0.5;
    return {tintFor(base, tint, text, dark ? 0.4 : 0.2),
            tintFor(base, tint, text, dark ? 0.75 : 0.42)};
}

// The strip left of the viewport where the line numbers stand.
class TextView::Gutter final : public QWidget {
public:
    // A child of the view and not of its viewport, so it can stand in the viewport's left margin
    // and does not move with sideways scrolling.
    explicit Gutter(TextView& view) : QWidget(&view), view_(view) {
        setObjectName(QStringLiteral("gutter"));
    }

protected:
    void paintEvent(QPaintEvent* event) override { view_.paintGutter(event); }

private:
    TextView& view_;
};

TextView::TextView(QWidget* parent)
    : QPlainTextEdit(parent), lines_(*this), rows_(std::make_shared<RowMetrics>()) {
    auto* document = new QTextDocument(this);
    // The layout must be in place before setDocument, because QPlainTextEdit accepts only
    // documents with a QPlainTextDocumentLayout.
    layout_ = new RowLayout(document, rows_);
    document->setDocumentLayout(layout_);
    setDocument(document);
    document->setDefaultFont(font());
    rows_->includeFont(font());

    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(document, &QTextDocument::contentsChanged, this, [this] { lines_.forget(); });

    gutter_ = new Gutter(*this);
    // The partner's gutter depends on this view's line count as well, so both are fitted.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] {
        fitGutter();
        if (partner_ != nullptr)
            partner_->fitGutter();
    });
    // A scroll moves the pixels already painted and repaints just the strip it uncovers; other
    // requests repaint the same vertical range at the gutter's full width.
    connect(this, &QPlainTextEdit::updateRequest, gutter_, [this](const QRect& area, int dy) {
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, area.y(), gutter_->width(), area.height());
    });
    fitGutter();
}

QWidget* TextView::gutter() const {
    return gutter_;
}

void TextView::fitGutter(int lines) {
    // The longer text decides: 1200 lines here and 90 in the partner need four digits, so with a
    // digit 7 pixels wide both gutters are 4 * 7 + 8 = 36. Short texts get room for three digits,
    // which keeps the width steady up to 999 lines.
    lines = std::max({lines, blockCount(), partner_ != nullptr ? partner_->blockCount() : 0});
    const int digits = std::max(3, int(QString::number(lines).size()));
    const int width = fontMetrics().horizontalAdvance(u'9') * digits + 8;
    // Setting the margins resizes the viewport, so it is skipped when the width already fits.
    if (width == gutter_->width() && viewportMargins().left() == width)
        return;
    setViewportMargins(width, 0, 0, 0);
    const QRect inner = contentsRect();
    gutter_->setGeometry(inner.left(), inner.top(), width, inner.height());
}

void TextView::resizeEvent(QResizeEvent* event) {
    // The width stays as fitGutter chose it; the height has to follow the view.
    QPlainTextEdit::resizeEvent(event);
    const QRect inner = contentsRect();
    gutter_->setGeometry(inner.left(), inner.top(), gutter_->width(), inner.height());
}

QList<TextView::LineNumber> TextView::lineNumbersInSight() const {
    QList<LineNumber> numbers;
    // The rows' own geometry places each number, so the numbers follow the rows wherever they
    // stand; the gutter starts where the viewport does.
    const int shift = viewport()->y() - gutter_->y();
    // Numbers are centred in one row, not in the block's whole height: the last block also
    // includes the document margin, which would push its number down.
    const int row = rows_->rowHeight();
    const QTextDocument* document = this->document();
    const QTextBlock last = document->lastBlock();
    const int right = gutter_->width() - 4;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        // Block geometry is in document coordinates; the content offset turns it into viewport
        // coordinates, which the shift then turns into the gutter's.
        const QRectF bounds = blockBoundingGeometry(block).translated(contentOffset());
        if (bounds.top() >= viewport()->height())
            break;
        // An empty last line after a final line break is no line of the text.
        if (block == last && block.text().isEmpty())
            break;
        if (block.isVisible())
            numbers.append({block.blockNumber(), QRectF(0, bounds.top() + shift, right, row)});
    }
    return numbers;
}

void TextView::paintGutter(QPaintEvent* event) {
    QPainter painter(gutter_);
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::PlaceholderText));
    painter.setFont(font());
    for (const LineNumber& number : lineNumbersInSight()) {
        if (number.place.intersects(event->rect()))
            painter.drawText(number.place, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(number.line + 1));
    }
}

void TextView::showLine(int line) {
    // A line past the end leaves caret and scroll position alone.
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    setTextCursor(QTextCursor(block));
    centerCursor();
}

TextView::~TextView() = default;

void TextView::shareRowsWith(TextView& other) {
    // The other view's font is counted before its layout switches over, so that layout's first
    // refresh already sees a row tall enough for it.
    rows_->includeFont(other.font());
    // The view and its layout each hold the metrics, and both must be switched: the layout places
    // the text by its own pointer, while marks and numbers are painted by the view's.
    other.rows_ = rows_;
    other.layout_->setMetrics(rows_);
    partner_ = &other;
    other.partner_ = this;
    fitGutter();
    other.fitGutter();
}

int TextView::rowHeight() const {
    return rows_->rowHeight();
}

QRectF TextView::rowRect(int line) const {
    // A line out of sight gives a rectangle outside the viewport; a line that does not exist gives
    // an empty one.
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return {};
    return blockBoundingGeometry(block).translated(contentOffset());
}

void TextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The shared height only grows, so a return to a smaller font keeps the taller rows. The
        // gutter is fitted again because its width is measured in digits of the font.
        rows_->includeFont(font());
        fitGutter();
    }
}

namespace {

// A dragged file is for the window to open, not a path to type into the text.
bool carriesLocalFile(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    if (data == nullptr || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // One local file among the URLs is enough; a drag of web links alone is still handled as text.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

void TextView::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesLocalFile(*event))
        event->ignore();  // the window under the view takes it
    else
        QPlainTextEdit::dragEnterEvent(event);
}

void TextView::dragMoveEvent(QDragMoveEvent* event) {
    // Moves arrive as events of their own, so the refusal made on entering is repeated here and on
    // the drop.
    if (carriesLocalFile(*event))
        event->ignore();
    else
        QPlainTextEdit::dragMoveEvent(event);
}

void TextView::dropEvent(QDropEvent* event) {
    if (carriesLocalFile(*event))
        event->ignore();
    else
        QPlainTextEdit::dropEvent(event);
}

const QStringList& ViewLines::snapshot() const {
    if (!snapshotValid_) {
        // The blocks are joined first and split afterwards, so that breaks inside a block count as
        // well and a CR at a block's end forms one break with the line feed after it. A line's
        // index can therefore be higher than the number of its block, which is what marks and the
        // gutter go by.
        QString text;
        const QTextDocument* document = view_.document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block != document->begin())
                text += u'\n';
            text += block.text();
        }
        snapshot_ = splitLines(text);
        snapshotValid_ = true;
    }
    return snapshot_;
}

void ViewLines::forget() const {
    snapshotValid_ = false;
    countValid_ = false;
}

int ViewLines::count() const {
    // A valid snapshot already knows the count; otherwise the raw text is scanned without building
    // a string for each line.
    if (snapshotValid_)
        return int(snapshot_.size());
    if (!countValid_) {
        // The raw text separates blocks with U+2029 where the lines' text has a line feed, so a
        // CR at a block's end and the next block's start are one CR LF, as in snapshot().
        const QString text = view_.document()->toRawText();
        const auto unitAt = [&text](qsizetype i) {
            const char16_t unit = text[i].unicode();
            return unit == kParagraphSeparator ? u'\n' : unit;
        };
        count_ = 0;
        // Stops once the start reaches the end, so a final break opens no further line: "a" plus a
        // break moves the start to 2, the size, and counts 1. An empty text counts 0.
        for (qsizetype start = 0; start < text.size(); ++count_) {
            const LineBreak lineBreak = nextLineBreak(start, text.size(), unitAt);
            start = lineBreak.at + lineBreak.length;
        }
        countValid_ = true;
    }
    return count_;
}

QString ViewLines::line(int index) const {
    // The index must lie within 0 and count() - 1; at() does not handle others.
    return snapshot().at(index);
}

void ViewLines::add(const QString& line) {
    QTextDocument* document = view_.document();
    const QString last = document->lastBlock().text();
    // A single empty block is an empty text. In a longer document an empty last block means that
    // the text ends with a break.
    const bool empty = document->blockCount() == 1 && last.isEmpty();
    const bool endsWithBreak = !empty && (last.isEmpty() || isLineBreak(last.back().unicode()));

    QString insertion;
    // Separates the new line from an unfinished one: adding "b" to "a" inserts a break, "b" and a
    // break, but after a finished line just "b" and a break.
    if (!empty && !endsWithBreak)
        insertion += u'\n';
    insertion += line;
    insertion += u'\n';

    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(insertion);
    // Inside a OneEdit the document holds contentsChanged back until the edit ends, so the cache
    // is voided here for reads made before that.
    forget();
}

void ViewLines::clear() {
    view_.clear();
    forget();
}

void ViewLines::assign(const QStringList& lines) {
    // Starts with one unit for each line's break: "ab" and "c" need 2 + 3 = 5.
    qsizetype size = lines.size();
    for (const QString& line : lines)
        size += line.size();
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += u'\n';
    }
    // The gutter made wide enough first: widened after, it would lay out every line again.
    view_.fitGutter(int(lines.size()) + 1);
    // The final break leaves an empty block behind the last line, hence the one more given to
    // fitGutter: 999 lines make 1000 blocks and need four digits. The old blocks go, and their
    // marks with them.
    view_.setPlainText(text);
    forget();
}

OneEdit::OneEdit(TextView& view) : cursor_(view.document()) {
    // Edit blocks nest, so with one OneEdit inside another the edit ends with the outer one.
    cursor_.beginEditBlock();
}

OneEdit::~OneEdit() {
    cursor_.endEditBlock();
}

void TextView::setLineMarks(const QList<LineMark>& marks) {
    QTextDocument* document = this->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The block owns its data; setting null deletes the old mark.
        if (block.userData() != nullptr)
            block.setUserData(nullptr);
    }
    for (const LineMark& mark : marks) {
        QTextBlock block = document->findBlockByNumber(mark.line);
        // A second mark for the same line replaces the first, and a mark past the last line is
        // dropped.
        if (block.isValid())
            block.setUserData(new MarkData(mark.fromColumn));
    }
    // Changing user data triggers no paint by itself.
    viewport()->update();
}

QList<LineMark> TextView::lineMarks() const {
    QList<LineMark> marks;
    const QTextDocument* document = this->document();
    // Walks the document, so the marks come back in line order with their present line numbers,
    // whatever order they were set in.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (const auto* data = dynamic_cast<const MarkData*>(block.userData()))
            marks.append({block.blockNumber(), data->fromColumn});
    }
    return marks;
}

void TextView::paintEvent(QPaintEvent* event) {
    // Must come first, or the marks would cover the text. Its painter is gone when it returns,
    // before the base class opens one on the same viewport.
    paintMarks(event->rect());
    QPlainTextEdit::paintEvent(event);
}

// Paints the backgrounds of the marked rows in sight; the text is painted over them.
void TextView::paintMarks(const QRect& area) {
    const MarkColors colors = markColorsFor(palette());
    const QPointF offset = contentOffset();
    const int row = rows_->rowHeight();
    QPainter painter(viewport());
    painter.setClipRect(area);
    qreal top = offset.y();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && top <= area.bottom();
         block = block.next()) {
        // Also lays the block out, which has to happen before its lines are read below.
        const QRectF bounds = blockBoundingRect(block);
        if (const auto* mark = dynamic_cast<const MarkData*>(block.userData());
            mark != nullptr && block.isVisible()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal rowTop = top + i * row;
                painter.fillRect(QRectF(0, rowTop, viewport()->width(), row), colors.row);
                // With 10 characters and a mark from column 4, columns 4 to 10 get the stronger
                // colour; from column 10 the range is empty and just the row's background stays. A
                // later line of the same block begins at its own start when the mark began before
                // it.
                const int from = std::max(mark->fromColumn, line.textStart());
                const int to = line.textStart() + line.textLength();
                if (from >= to)
                    continue;
                // cursorToX knows nothing of scrolling, so the sideways offset is added.
                const qreal left = offset.x() + line.cursorToX(from);
                const qreal right = offset.x() + line.cursorToX(to);
                painter.fillRect(QRectF(left, rowTop, right - left, row), colors.part);
            }
        }
        // Unmarked blocks are added too, since the next block's top is the sum of the heights
        // before it.
        top += bounds.height();
    }
}

}  // namespace norvast
