#include "widgets/painthold.h"

namespace norvast {

PaintHold::PaintHold(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) {
        if (widget == nullptr || !widget->updatesEnabled())
            continue;
        widget->setUpdatesEnabled(false);
        held_.append(widget);
    }
}

PaintHold::~PaintHold() {
    // Enabling updates again schedules a paint of the whole widget.
    for (const QPointer<QWidget>& widget : held_) {
        if (widget != nullptr)
            widget->setUpdatesEnabled(true);
    }
}

}  // namespace norvast
