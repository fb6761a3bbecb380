#pragma once

#include <QIcon>

namespace norvast {

// The program's icon, drawn in code at 16, 24, 32, 48 and 256 pixels (32 bits per pixel).
QIcon appIcon();

}  // namespace norvast

namespace norvast {

// The icon as a Windows .ico file: one 32-bit PNG image per size.
QByteArray iconFileBytes();

}  // namespace norvast
