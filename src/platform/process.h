#pragma once

namespace norvast {

// Makes a write beyond the file-size limit fail with an error (EFBIG), which the save reports,
// instead of ending the process by a signal in the middle of a save. Call once at start-up.
void keepRunningOnOversizedWrites();

}  // namespace norvast
