#pragma once

#include <QProgressBar>

#include <optional>

namespace norvast {

// A progress bar with a minimum, maximum and position of its own, as the window sets them.
// An empty range (minimum equal to maximum) shows an empty bar, not a busy indicator, and
// every change that shows is painted at once, since a conversion run serves no events until it
// ends.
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
    // Shows the bar's state, painting at once at least the part `changed`.
    void display(const QRect& changed);
    // The part of the bar whose look differs from what was painted last: nothing while the
    // fill ends on the same pixel, the whole bar after a change of range.
    QRect changeSincePainted() const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int paints_ = 0;
    struct Painted {
        int min;
        int max;
        int position;
    };
    std::optional<Painted> painted_;
};

}  // namespace norvast
