#pragma once

#include <QTest>

namespace norvast::test {

// X's mouse buttons.
constexpr int kLeft = 1;
constexpr int kMiddle = 2;
constexpr int kWheelUp = 4;
constexpr int kWheelDown = 5;

// Waits until `condition` holds, serving the window's events meanwhile.
template <class Condition>
bool eventually(Condition condition) {
    return QTest::qWaitFor(condition, 5000);
}

// Serves events for a while, so that anything still coming (an echo) would have arrived.
inline void settle(int milliseconds = 150) {
    QTest::qWait(milliseconds);
}

}  // namespace norvast::test
