#include "cli/standardstreams.h"

#include "cli/standardstreams_platform.h"

#include <QFile>

namespace norvast {

std::unique_ptr<QIODevice> openStandardStream(FILE* stream, StreamContent content,
                                              bool unbuffered) {
    if (content == StreamContent::Utf8Text) {
        if (std::unique_ptr<QIODevice> console = openConsoleText(stream))
            return console;
    }
    auto file = std::make_unique<QFile>();
    // On a terminal every report goes out as soon as it is made, past the C library's buffer.
    if (isTerminal(stream))
        file->open(fileNumber(stream), QIODevice::WriteOnly | QIODevice::Unbuffered);
    else if (unbuffered)
        file->open(stream, QIODevice::WriteOnly | QIODevice::Unbuffered);
    else
        file->open(stream, QIODevice::WriteOnly);
    return file;
}

bool flushStandardStream(QIODevice& stream) {
    auto* file = qobject_cast<QFileDevice*>(&stream);
    return file == nullptr || file->flush();
}

}  // namespace norvast
