#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

namespace norvast {

// Holds back the painting of some widgets while a long task changes them on the window's
// thread. A widget that paints at once meanwhile (repaint()) makes the window paint everything
// that waits for paint at that moment; held widgets wait for nothing, so they are left out,
// however often the task changes them. Each held widget is painted once, whole, after the hold
// ends. Widgets whose painting was already held are left as they are.
class PaintHold {
public:
    explicit PaintHold(std::initializer_list<QWidget*> widgets);
    ~PaintHold();
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

private:
    QList<QPointer<QWidget>> held_;
};

}  // namespace norvast
