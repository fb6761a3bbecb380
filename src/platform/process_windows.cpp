#include "platform/process.h"

namespace norvast {

// Windows has no file-size limit signal: an oversized write fails with an error already.
void keepRunningOnOversizedWrites() {}

}  // namespace norvast
