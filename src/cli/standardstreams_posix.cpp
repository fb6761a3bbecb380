#include "cli/standardstreams.h"
#include "cli/standardstreams_platform.h"

#include <unistd.h>

namespace norvast {

// A terminal here takes UTF-8 bytes as they are.
void useBinaryStreams() {}

int fileNumber(FILE* stream) {
    return ::fileno(stream);
}

bool isTerminal(FILE* stream) {
    return ::isatty(fileNumber(stream)) != 0;
}

std::unique_ptr<QIODevice> openConsoleText(FILE*) {
    return nullptr;
}

}  // namespace norvast
