#pragma once

class QIODevice;

namespace norvast {

struct CliOptions;

// Where a run reads and writes; the program passes its standard streams.
struct CliStreams {
    QIODevice& input;
    QIODevice& output;
    QIODevice& errors;
    bool errorsIsTerminal = false;
};

// Converts the inputs of `options` in its mode and returns the exit code: 2 when the options
// cannot be used or any input failed (the others are still converted), 1 when --check found
// comments, else 0.
int runCommandLine(const CliOptions& options, const CliStreams& streams);

}  // namespace norvast
