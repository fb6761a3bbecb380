#pragma once

namespace norvast {

struct CliOptions;
struct CliStreams;

// --output DIR: writes a converted copy of the inputs into DIR, which must be empty or absent
// and may not lie inside a folder or project tree being copied, and changes nothing outside
// it. Returns the exit code: 2 when DIR is refused or any file failed (what was copied stays),
// else 0.
int runOutputCopy(const CliOptions& options, const CliStreams& streams, int codePage);

}  // namespace norvast
