#include "platform/precisepauses.h"

#include <windows.h>

#include <timeapi.h>  // after windows.h, which it needs

namespace norvast {

// The system clock ticks every millisecond while a process asks for it.
PrecisePauses::PrecisePauses() : changed_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

PrecisePauses::~PrecisePauses() {
    if (changed_)
        timeEndPeriod(1);
}

}  // namespace norvast
