/*
 * Docks widgets by cutting strips off one shrinking rectangle. Entries stay in order of addition,
 * and the layout owns their items but not the widgets inside. Each pass reads a strip's thickness
 * from the widget's present size, so resizing a widget and laying out again changes its strip.
 */
#include "widgets/alignlayout.h"

#include <QWidget>
#include <QWidgetItem>

namespace norvast {

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

// QLayout leaves a subclass's stored items to the subclass; the widgets belong to their parent.
AlignLayout::~AlignLayout() {
    for (const Entry& entry : entries_)
        delete entry.item;
}

void AlignLayout::addWidget(QWidget* widget, Align align) {
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), align});
    invalidate();
}

// setGeometry() has no pass for None, so such an item is held but not placed.
void AlignLayout::addItem(QLayoutItem* item) {
    entries_.append({item, Align::None});
}

QLayoutItem* AlignLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

// The caller takes ownership of the item. Null for a bad index ends the usual loop that takes item
// 0 until none is left.
QLayoutItem* AlignLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size())
        return nullptr;
    return entries_.takeAt(index).item;
}

int AlignLayout::count() const {
    return int(entries_.size());
}

// Zero, so the docked widgets ask no room of the parent.
QSize AlignLayout::sizeHint() const {
    return QSize(0, 0);
}

QSize AlignLayout::minimumSize() const {
    return QSize(0, 0);
}

void AlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    QRect free = contentsRect();
    // Top edges first, then bottom, left, right, each in order of addition; the client area
    // takes what remains.
    for (const Align kind : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (const Entry& entry : entries_) {
            QWidget* widget = entry.item->widget();
            if (entry.align != kind || widget == nullptr || widget->isHidden())
                continue;
            const int width = widget->width();
            const int height = widget->height();
            switch (kind) {
                case Align::Top:
                    widget->setGeometry(free.left(), free.top(), free.width(), height);
                    free.setTop(free.top() + height);
                    break;
                case Align::Bottom:
                    // QRect::bottom() is top + height - 1. With rows 0 to 99 free and a height of
                    // 20, the widget starts at 99 + 1 - 20 = 80, and the new bottom is 79.
                    widget->setGeometry(free.left(), free.bottom() + 1 - height, free.width(),
                                        height);
                    free.setBottom(free.bottom() - height);
                    break;
                case Align::Left:
                    widget->setGeometry(free.left(), free.top(), width, free.height());
                    free.setLeft(free.left() + width);
                    break;
                case Align::Right:
                    widget->setGeometry(free.right() + 1 - width, free.top(), width, free.height());
                    free.setRight(free.right() - width);
                    break;
                case Align::Client:
                    // `free` is not reduced here, so several visible client widgets would share
                    // one rectangle.
                    widget->setGeometry(free);
                    break;
                case Align::None:
                    break;
            }
        }
    }
}

}  // namespace norvast
