#pragma once

#include <QLayout>
#include <QList>

namespace norvast {

// How a control docks in its parent, as in the class library the window was designed with.
enum class Align { None, Top, Bottom, Left, Right, Client };

// A layout that docks its widgets edge by edge: top ones first, then bottom, left and right,
// each kind in order of addition. Top and bottom widgets keep their height and span the
// remaining width; left and right ones keep their width and span the remaining height; a
// client widget fills what is left. Hidden widgets take no room. Widgets with Align::None keep
// the geometry they were given.
class AlignLayout : public QLayout {
public:
    explicit AlignLayout(QWidget* parent);
    ~AlignLayout() override;

    void addWidget(QWidget* widget, Align align);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Align align;
    };
    QList<Entry> entries_;
};

}  // namespace norvast
