#pragma once

#include <QFont>

namespace norvast {

// The design's font, Tahoma at 11 pixels, with faces that stand in where Tahoma is missing:
// the window's own, for its captions and buttons.
QFont tahoma();

// The same for the views, which show Korean text: a Hangul face comes right after Tahoma.
QFont tahomaHangeul();

}  // namespace norvast
