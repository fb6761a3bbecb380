#pragma once

#include <QIcon>

namespace norvast {

// The program's icon, drawn in code at 16, 24, 32, 48 and 256 pixels (32 bits per pixel).
QIcon appIcon();

}  // namespace norvast
