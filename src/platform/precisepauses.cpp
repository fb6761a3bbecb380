#include "platform/precisepauses.h"

#if defined(_WIN32)
#include <windows.h>

#include <timeapi.h>  // after windows.h, which it needs
#elif defined(__linux__)
#include <sys/prctl.h>
#endif

namespace norvast {

#if defined(_WIN32)

// The system clock ticks every millisecond while a process asks for it.
PrecisePauses::PrecisePauses() : changed_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

PrecisePauses::~PrecisePauses() {
    if (changed_)
        timeEndPeriod(1);
}

#elif defined(__linux__)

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

PrecisePauses::PrecisePauses() = default;
PrecisePauses::~PrecisePauses() = default;

#endif

}  // namespace norvast
