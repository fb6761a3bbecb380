#include "app/screenfit.h"

#include <algorithm>

namespace norvast {

QRect fitOnScreen(QSize wanted, QSize minimum, QMargins frame, const QRect& available) {
    const QRect room = available.marginsRemoved(frame);
    const QSize size(std::max(minimum.width(), std::min(wanted.width(), room.width())),
                     std::max(minimum.height(), std::min(wanted.height(), room.height())));
    QRect client(QPoint(0, 0), size);
    client.moveCenter(room.center());
    // A window larger than the room keeps its top-left corner, and so its caption, in sight.
    client.moveLeft(std::max(client.left(), room.left()));
    client.moveTop(std::max(client.top(), room.top()));
    return client;
}

}  // namespace norvast
