#pragma once

// The parts of standardstreams.h that differ per platform (standardstreams_windows.cpp,
// standardstreams_posix.cpp).

#include <QIODevice>

#include <cstdio>
#include <memory>

namespace norvast {

int fileNumber(FILE* stream);

// A device that shows the UTF-8 text written to it as characters on the Windows console that
// `stream` is; null when `stream` is no console, and on every other platform.
std::unique_ptr<QIODevice> openConsoleText(FILE* stream);

}  // namespace norvast
