#pragma once

#include <QHash>
#include <QObject>
#include <QPlainTextDocumentLayout>

#include <memory>

class QFont;

namespace norvast {

// What the rows of text views read side by side have in common: one row height, tall enough
// for every line any of them has laid out (the views' font and each fallback font that a
// script brought in), with the baseline at the same depth in every row; and the width of the
// widest line among them, so that they scroll equally far sideways. The row height only grows.
// A change is announced once the event that caused it has been served, never in the middle of
// a layout.
class RowMetrics final : public QObject {
    Q_OBJECT
public:
    // From a row's top to its baseline.
    qreal base() const { return base_; }
    // One row, in whole pixels.
    int rowHeight() const;
    qreal width() const;

    // A laid-out line reaching `base` above its baseline and `below` under it.
    void includeLine(qreal base, qreal below);
    // The font and every installed family of its fallback list.
    void includeFont(const QFont& font);
    // The natural width of the widest line of the view that `owner` lays out.
    void setWidth(const QObject* owner, qreal width);
    void forget(const QObject* owner);

signals:
    void changed();

private:
    void announce();

    qreal base_ = 0;
    qreal below_ = 0;
    QHash<const QObject*, qreal> widths_;
    bool announcing_ = false;
};

// The plain-text layout of a TextView with rows of one height: every line is placed in a row of
// the shared RowMetrics, on the common baseline, so rows holding different scripts stand at the
// same places in every view that shares them. Scrolling, paging and hit tests all measure
// blocks through blockBoundingRect, so they follow.
class RowLayout final : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    RowLayout(QTextDocument* document, std::shared_ptr<RowMetrics> metrics);
    ~RowLayout() override;

    void setMetrics(std::shared_ptr<RowMetrics> metrics);
    RowMetrics& metrics() const { return *metrics_; }

    QRectF blockBoundingRect(const QTextBlock& block) const override;
    QSizeF documentSize() const override;

private:
    void refresh();

    std::shared_ptr<RowMetrics> metrics_;
    QMetaObject::Connection connection_;
};

}  // namespace norvast
