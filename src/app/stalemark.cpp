/*
 * Switches the converted view between its normal and its stale look. Going stale saves the
 * palettes and the label's alignment, and going back restores them, so changes made to these
 * elsewhere in between are lost. The caption is stored without the mark and put together anew by
 * showCaption, so it can change in either state.
 */
#include "app/stalemark.h"

#include "widgets/textview.h"

#include <QLabel>

namespace norvast {
namespace {

const QColor kStaleTint(255, 190, 60);

// Moves each channel by the given share towards the tint: white with a share of 0.18 becomes about
// (255, 243, 220).
QColor mixed(const QColor& base, const QColor& tint, qreal share) {
    return QColor::fromRgbF(base.redF() + (tint.redF() - base.redF()) * share,
                            base.greenF() + (tint.greenF() - base.greenF()) * share,
                            base.blueF() + (tint.blueF() - base.blueF()) * share);
}

}  // namespace

StaleMark::StaleMark(QLabel& caption, TextView& converted)
    : label_(caption), view_(converted), caption_(caption.text()) {}

QString StaleMark::markText() {
    // "Original edited: press 주석 삭제하기 again" before the caption.
    return QStringLiteral("[원본 수정됨: 주석 삭제하기를 다시 누르세요] ");
}

void StaleMark::setCaption(const QString& caption) {
    caption_ = caption;
    showCaption();
}

void StaleMark::setStale(bool stale) {
    // A second true must stop here: it would save the tinted palettes as the normal ones, and the
    // tint would then stay.
    if (stale == stale_)
        return;
    stale_ = stale;
    if (stale) {
        labelPalette_ = label_.palette();
        viewPalette_ = view_.palette();
        QPalette label = labelPalette_;
        label.setColor(QPalette::Window, kStaleTint);
        label.setColor(QPalette::WindowText, Qt::black);
        label_.setPalette(label);
        // Left-aligned, the mark stays in sight however long the path after it.
        labelAlignment_ = label_.alignment();
        label_.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette view = viewPalette_;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            view.setColor(group, QPalette::Base,
                          mixed(viewPalette_.color(group, QPalette::Base), kStaleTint, 0.18));
        }
        view_.setPalette(view);
    } else {
        label_.setPalette(labelPalette_);
        label_.setAlignment(labelAlignment_);
        view_.setPalette(viewPalette_);
    }
    showCaption();
}

void StaleMark::showCaption() {
    label_.setText(stale_ ? markText() + caption_ : caption_);
}

}  // namespace norvast
