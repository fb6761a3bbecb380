#include "app/appicon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace norvast {
namespace {

// A page with two lines of code, the lower one struck through: comments taken out.
QImage drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;

    QPainterPath page;
    page.addRoundedRect(QRectF(2 * unit, 1 * unit, 12 * unit, 14 * unit), unit, unit);
    painter.fillPath(page, QColor(255, 255, 255));
    painter.setPen(QPen(QColor(40, 70, 140), qMax(1.0, unit * 0.8)));
    painter.drawPath(page);

    painter.setPen(QPen(QColor(30, 30, 30), qMax(1.0, unit)));
    painter.drawLine(QPointF(4 * unit, 5 * unit), QPointF(12 * unit, 5 * unit));
    painter.drawLine(QPointF(4 * unit, 8 * unit), QPointF(9 * unit, 8 * unit));
    painter.setPen(QPen(QColor(0, 140, 60), qMax(1.0, unit)));
    painter.drawLine(QPointF(4 * unit, 11 * unit), QPointF(12 * unit, 11 * unit));
    painter.setPen(QPen(QColor(210, 30, 30), qMax(1.0, unit * 1.4)));
    painter.drawLine(QPointF(3 * unit, 12.5 * unit), QPointF(13 * unit, 9.5 * unit));
    return image;
}

}  // namespace

QIcon appIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addPixmap(QPixmap::fromImage(drawIcon(size)));
    return icon;
}

}  // namespace norvast
