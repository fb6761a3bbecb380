#pragma once

#include <QPalette>
#include <QString>

class QLabel;

namespace norvast {

class TextView;

// The converted view's sign that it no longer shows the conversion of the original view: once
// the original view is edited after a run, the caption over the converted view says so and
// the caption and the view are tinted, until the next run or load. A save still writes what
// the converted view holds; the mark only lets the user see it.
class StaleMark {
public:
    StaleMark(QLabel& caption, TextView& converted);

    // The caption as the handlers set it (the backup path); while stale it is shown after the
    // mark.
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setStale(bool stale);
    bool isStale() const { return stale_; }

    static QString markText();

private:
    void showCaption();

    QLabel& label_;
    TextView& view_;
    QString caption_;
    bool stale_ = false;
    QPalette labelPalette_;
    QPalette viewPalette_;
    Qt::Alignment labelAlignment_;
};

}  // namespace norvast
