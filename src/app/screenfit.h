#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace norvast {

// Where a window of client size `wanted` goes on a screen whose free area (without panels and
// docks) is `available`, with its frame `frame` around the client area: centred, and shrunk
// where it would not fit, so that neither its frame nor its client area leaves the area. Never
// below `minimum`; a window that cannot fit even then starts at the area's top-left corner.
// Returns the client area's geometry.
QRect fitOnScreen(QSize wanted, QSize minimum, QMargins frame, const QRect& available);

}  // namespace norvast
