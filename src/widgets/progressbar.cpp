#include "widgets/progressbar.h"

#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace norvast {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    // The bar fills its own background, so painting it at once leaves the widgets under it
    // alone: they would otherwise be painted first, on every step of a run.
    setAutoFillBackground(true);
    display(rect());
}

void ProgressBar::setMin(int value) {
    min_ = value;
    max_ = std::max(max_, value);
    position_ = std::clamp(position_, min_, max_);
    display(rect());
}

void ProgressBar::setMax(int value) {
    max_ = value;
    min_ = std::min(min_, value);
    position_ = std::clamp(position_, min_, max_);
    display(rect());
}

void ProgressBar::setPosition(int value) {
    position_ = std::clamp(value, min_, max_);
    display(changeSincePainted());
}

QRect ProgressBar::changeSincePainted() const {
    if (!painted_ || painted_->min != min_ || painted_->max != max_ || min_ == max_ ||
        orientation() != Qt::Horizontal)
        return rect();
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    const auto end = [&](int value) {
        return contents.left() +
               int(qint64(value - min_) * contents.width() / (qint64(max_) - min_));
    };
    const int from = end(painted_->position);
    const int to = end(position_);
    if (from == to)
        return {};
    // A style rounds or shades the end of the fill: the bar's height either side covers that.
    const int margin = height();
    QRect strip(QPoint(std::min(from, to) - margin, 0),
                QPoint(std::max(from, to) + margin, height() - 1));
    // A bar that fills from the right has the strip mirrored.
    if (invertedAppearance() != (layoutDirection() == Qt::RightToLeft))
        strip.moveLeft(width() - 1 - strip.right());
    return strip & rect();
}

void ProgressBar::display(const QRect& changed) {
    // QProgressBar paints the whole bar at once by itself only when it deems a change large
    // enough. Every change that shows is painted at once, and once: a step of a run only where
    // the fill moved, which costs a fraction of painting the whole bar, and not at all while the
    // fill ends on the same pixel.
    const int paintsBefore = paints_;
    if (min_ == max_) {
        setRange(0, 1);  // QProgressBar shows a busy indicator for an empty range
        setValue(0);
    } else {
        setRange(min_, max_);
        setValue(position_);
    }
    if (isVisible() && paints_ == paintsBefore && !changed.isEmpty())
        repaint(changed);
}

void ProgressBar::paintEvent(QPaintEvent* event) {
    ++paints_;
    painted_ = Painted{min_, max_, position_};
    QProgressBar::paintEvent(event);
}

}  // namespace norvast
