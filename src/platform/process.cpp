/*
 * Has the process ignore SIGXFSZ; on Windows it does nothing.
 */
#include "platform/process.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace norvast {

void keepRunningOnOversizedWrites() {
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace norvast
