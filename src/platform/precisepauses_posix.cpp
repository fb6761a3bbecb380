#include "platform/precisepauses.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace norvast {

#ifdef __linux__

// A sleeping thread is woken up to its timer slack after its time, so that wake-ups can be
// grouped; 1 ns is the smallest slack there is.
PrecisePauses::PrecisePauses() {
    const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if (slack < 0)
        return;
    previous_ = static_cast<unsigned long>(slack);
    changed_ = prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) == 0;
}

PrecisePauses::~PrecisePauses() {
    if (changed_)
        prctl(PR_SET_TIMERSLACK, previous_, 0, 0, 0);
}

#else

// Other POSIX systems offer no per-thread setting.
PrecisePauses::PrecisePauses() = default;
PrecisePauses::~PrecisePauses() = default;

#endif

}  // namespace norvast
