#pragma once

#include <QLabel>

namespace norvast {

// A short message that the window shows without asking anything: what a save did, how many
// lines a run changed, a hint about the file's code page. It sits in the right part of a strip
// that holds a centred caption (beside that caption; a warning over the whole strip), so that
// showing it takes no room from anything else. Too long a text is cut at its end with an ellipsis;
// the whole text is its tooltip. A warning stands out in a stronger colour.
class Notice : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Info, Warning };

    // `strip` is the label whose right part the notice takes; it becomes the notice's parent.
    explicit Notice(QLabel* strip);

    void display(const QString& text, Kind kind = Kind::Info);
    void dismiss();

    QString fullText() const { return text_; }
    Kind kind() const { return kind_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* strip_;
    QString text_;
    Kind kind_ = Kind::Info;
};

}  // namespace norvast
