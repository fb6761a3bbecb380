#pragma once

#include <QIcon>
#include <QImage>

namespace norvast {

// The program's icon, drawn in code at 16, 24, 32, 48 and 256 pixels (32 bits per pixel).
QIcon appIcon();

// The icon drawn at `size` x `size` pixels, 32 bits per pixel with alpha.
QImage appIconImage(int size);

// The icon as a Windows .ico file: one 32-bit PNG image per size.
QByteArray iconFileBytes();

}  // namespace norvast
