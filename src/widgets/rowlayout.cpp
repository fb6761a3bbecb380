/*
 * Gives the lines of several documents one row height and one baseline through a shared
 * RowMetrics. Laying out a block reports the extent of its lines there, and the lines are then
 * moved into rows of the resulting height. When an extent or the common width changes, RowMetrics
 * queues a signal, and the connected layouts refresh, so blocks measured earlier take the new
 * height too.
 */
#include "widgets/rowlayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace norvast {
namespace {

// A line's extent above its baseline: the layout puts the leading above the ascent.
qreal baseOf(const QTextLine& line) {
    return line.ascent() + (line.leadingIncluded() ? std::max<qreal>(0, line.leading()) : 0);
}

}  // namespace

int RowMetrics::rowHeight() const {
    // Rounded up so that no line is cut: 12.3 above and 3.4 below give 16. The minimum of 1 holds
    // before anything has been measured.
    return std::max(1, int(std::ceil(base_ + below_)));
}

qreal RowMetrics::width() const {
    qreal widest = 0;
    for (const qreal width : widths_)
        widest = std::max(widest, width);
    return widest;
}

void RowMetrics::includeLine(qreal base, qreal below) {
    // Stopping here when nothing grows ends the circle of refresh, new layout and new report.
    if (base <= base_ && below <= below_)
        return;
    // The two maxima are independent: lines of 12 + 3 and 10 + 5 make a row of 17, taller than
    // either.
    base_ = std::max(base_, base);
    below_ = std::max(below_, below);
    announce();
}

void RowMetrics::includeFont(const QFont& font) {
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    for (const QString& family : families) {
        if (!QFontDatabase::hasFamily(family))
            continue;  // a missing family would measure whatever stands in for it
        QFont single = font;
        single.setFamilies({family});
        const QFontMetricsF metrics(single);
        includeLine(metrics.ascent() + std::max<qreal>(0, metrics.leading()), metrics.descent());
    }
    // The font as a whole is measured too, which covers a list with no installed family.
    const QFontMetricsF metrics(font);
    includeLine(metrics.ascent() + std::max<qreal>(0, metrics.leading()), metrics.descent());
}

void RowMetrics::setWidth(const QObject* owner, qreal width) {
    // Compares the widest line overall, so a view that grows but stays narrower than another
    // causes no signal.
    const qreal before = this->width();
    widths_[owner] = width;
    if (this->width() != before)
        announce();
}

void RowMetrics::forget(const QObject* owner) {
    widths_.remove(owner);
}

void RowMetrics::announce() {
    if (announcing_)
        return;
    // Further changes before the event loop runs share this one signal. The flag is cleared before
    // the emit, so a change made by a slot queues another.
    announcing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_ = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

RowLayout::RowLayout(QTextDocument* document, std::shared_ptr<RowMetrics> metrics)
    : QPlainTextDocumentLayout(document) {
    setMetrics(std::move(metrics));
    // The natural width changes as lines are laid out; the views sharing it must know.
    connect(this, &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { metrics_->setWidth(this, QPlainTextDocumentLayout::documentSize().width()); });
}

RowLayout::~RowLayout() {
    metrics_->forget(this);
}

void RowLayout::setMetrics(std::shared_ptr<RowMetrics> metrics) {
    if (metrics_ != nullptr) {
        // The old metrics may live on in another view and would otherwise keep refreshing this
        // layout.
        disconnect(connection_);
        metrics_->forget(this);
    }
    metrics_ = std::move(metrics);
    connection_ = connect(metrics_.get(), &RowMetrics::changed, this, &RowLayout::refresh);
    metrics_->setWidth(this, QPlainTextDocumentLayout::documentSize().width());
    refresh();
}

void RowLayout::refresh() {
    emit documentSizeChanged(documentSize());
    requestUpdate();
}

QRectF RowLayout::blockBoundingRect(const QTextBlock& block) const {
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);  // lays the block out
    if (!block.isValid() || !block.isVisible())
        return rect;
    QTextLayout* layout = block.layout();
    const int lineCount = layout->lineCount();
    for (int i = 0; i < lineCount; ++i) {
        const QTextLine line = layout->lineAt(i);
        metrics_->includeLine(baseOf(line), line.descent());
    }
    // Read after all lines are reported, so a tall line already counts in its own block.
    const int row = metrics_->rowHeight();
    for (int i = 0; i < lineCount; ++i) {
        QTextLine line = layout->lineAt(i);
        // With rows of 16 and a base of 12, a second line whose own base is 10 goes to 16 + 12 -
        // 10 = 18, which puts its baseline at 28, 12 below its row's top.
        line.setPosition(QPointF(line.position().x(), i * row + metrics_->base() - baseOf(line)));
    }
    qreal height = qreal(row) * lineCount;
    if (!block.next().isValid())
        height += document()->documentMargin();
    rect.setHeight(height);
    return rect;
}

QSizeF RowLayout::documentSize() const {
    const QSizeF own = QPlainTextDocumentLayout::documentSize();
    // Lines laid out while the view adjusts its scroll bars widen the document without a
    // signal; the view asks for the size right after.
    metrics_->setWidth(this, own.width());
    return {std::max(own.width(), metrics_->width()), own.height()};
}

}  // namespace norvast
