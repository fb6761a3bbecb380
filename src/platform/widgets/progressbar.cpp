#include "platform/widgets/progressbar.h"

#include <algorithm>

namespace norvast {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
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
    if (min_ == max_) {
        setRange(0, 1);  // QProgressBar shows a busy indicator for an empty range
        setValue(0);
    } else {
        setRange(min_, max_);
        setValue(position_);
    }
    if (isVisible())
        repaint();
}

}  // namespace norvast
