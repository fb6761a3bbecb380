#include "platform/widgets/progressbar.h"

#include <algorithm>

namespace norvast {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    // The bar fills its own background, so painting it at once leaves the widgets under it
    // alone: they would otherwise be painted first, on every step of a run.
    setAutoFillBackground(true);
    display();
}

void ProgressBar::setMin(int value) {
    min_ = value;
    max_ = std::max(max_, value);
    position_ = std::clamp(position_, min_, max_);
    display();
}

void ProgressBar::setMax(int value) {
    max_ = value;
    min_ = std::min(min_, value);
    position_ = std::clamp(position_, min_, max_);
    display();
}

void ProgressBar::setPosition(int value) {
    position_ = std::clamp(value, min_, max_);
    display();
}

void ProgressBar::display() {
    // QProgressBar paints at once by itself only when it deems a change visible; every change
    // is painted, once.
    const int paintsBefore = paints_;
    if (min_ == max_) {
        setRange(0, 1);  // QProgressBar shows a busy indicator for an empty range
        setValue(0);
    } else {
        setRange(min_, max_);
        setValue(position_);
    }
    if (isVisible() && paints_ == paintsBefore)
        repaint();
}

void ProgressBar::paintEvent(QPaintEvent* event) {
    ++paints_;
    QProgressBar::paintEvent(event);
}

}  // namespace norvast
