/*
 * Ignores SIGXFSZ for the whole process, as threads share signal dispositions.
 */
#include "platform/process.h"

#include <csignal>

namespace norvast {

void keepRunningOnOversizedWrites() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace norvast
