#include "widgets/notice.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace norvast {
namespace {

constexpr int kGap = 12;  // between the strip's caption and the notice

}  // namespace

Notice::Notice(QLabel* strip) : QLabel(strip), strip_(strip) {
    setObjectName(QStringLiteral("notice"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAutoFillBackground(true);
    setContentsMargins(4, 0, 4, 0);
    strip->installEventFilter(this);
    QLabel::hide();
}

void Notice::display(const QString& text, Kind kind) {
    text_ = text;
    kind_ = kind;
    QPalette colours = strip_->palette();
    QFont font = strip_->font();
    if (kind == Kind::Warning) {
        colours.setColor(QPalette::Window, QColor(255, 214, 102));
        colours.setColor(QPalette::WindowText, Qt::black);
        font.setBold(true);
    }
    setPalette(colours);
    setFont(font);
    setToolTip(text);
    place();
    QLabel::show();
    raise();
}

void Notice::dismiss() {
    text_.clear();
    QLabel::setText(QString());
    setToolTip(QString());
    QLabel::hide();
}

bool Notice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == strip_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                              event->type() == QEvent::FontChange))
        place();
    return QLabel::eventFilter(watched, event);
}

void Notice::place() {
    // A warning must be read whole, so it takes the strip's caption's place as well.
    const int caption = strip_->fontMetrics().horizontalAdvance(strip_->text());
    const int left = kind_ == Kind::Warning ? 0 : (strip_->width() + caption) / 2 + kGap;
    setGeometry(left, 0, std::max(0, strip_->width() - left), strip_->height());
    const int room = contentsRect().width();
    // A notice leads with its point (a warning comes first), so the end gives way.
    QLabel::setText(fontMetrics().elidedText(text_, Qt::ElideRight, room));
}

}  // namespace norvast
