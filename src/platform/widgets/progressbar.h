#pragma once

#include <QProgressBar>

namespace norvast {

// A progress bar with a minimum, maximum and position of its own, as the window sets them.
// An empty range (minimum equal to maximum) shows an empty bar, not a busy indicator, and
// every change is painted at once, since a conversion run serves no events until it ends.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void setMin(int value);
    void setMax(int value);
    void setPosition(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void display();

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int paints_ = 0;
};

}  // namespace norvast
