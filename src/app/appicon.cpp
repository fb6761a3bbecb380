/*
 * Paints the program's icon from vector shapes and hands it out in three forms. One drawing
 * routine feeds the in-memory icon, the single image and the icon file, so they show the same
 * picture. For the file, each size is first encoded to PNG in memory, because the directory
 * written ahead of the images needs their byte counts.
 */
#include "app/appicon.h"

#include <QBuffer>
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
    // Shapes are placed on a 16 x 16 grid: at size 24 a unit is 1.5 pixels, so the page's left
    // edge lies at 3. Pen widths have a floor of one pixel; at size 16 the outline's 0.8 becomes
    // 1.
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

QImage appIconImage(int size) {
    return drawIcon(size).convertToFormat(QImage::Format_ARGB32);
}

constexpr int kSizes[] = {16, 24, 32, 48, 256};

// Writes the low byte first whatever the host's byte order: 0x0120 becomes 20 01.
void appendLittleEndian16(QByteArray& bytes, quint16 value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

void appendLittleEndian32(QByteArray& bytes, quint32 value) {
    appendLittleEndian16(bytes, quint16(value & 0xFFFF));
    appendLittleEndian16(bytes, quint16(value >> 16));
}

QIcon appIcon() {
    QIcon icon;
    for (const int size : kSizes)
        icon.addPixmap(QPixmap::fromImage(drawIcon(size)));
    return icon;
}

QByteArray iconFileBytes() {
    QList<QByteArray> images;
    for (const int size : kSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        appIconImage(size).save(&buffer, "PNG");
        images.append(png);
    }
    // ICONDIR, then one ICONDIRENTRY per image, then the images.
    QByteArray file;
    appendLittleEndian16(file, 0);
    appendLittleEndian16(file, 1);
    appendLittleEndian16(file, quint16(images.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry, for five sizes at 6 + 80 =
    // 86. Each entry records the running offset, which then moves past its image.
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        // The images were appended in the order of kSizes, so one index serves both.
        const int size = kSizes[i];
        file.append(char(size >= 256 ? 0 : size));  // 0 means 256
        file.append(char(size >= 256 ? 0 : size));
        file.append(char(0));  // no palette
        file.append(char(0));
        appendLittleEndian16(file, 1);   // planes
        appendLittleEndian16(file, 32);  // bits per pixel
        appendLittleEndian32(file, quint32(images[i].size()));
        appendLittleEndian32(file, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        file += image;
    return file;
}

}  // namespace norvast
