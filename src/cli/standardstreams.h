#pragma once

#include <QIODevice>

#include <cstdio>
#include <memory>

namespace norvast {

// What a standard stream carries: UTF-8 text (reports, listings, messages, the help), or the
// files' own bytes (converted text, a patch), whatever their encoding.
enum class StreamContent { Utf8Text, FileBytes };

// Makes the standard streams carry bytes as they are (no newline translation on Windows):
// source files and the save format are bytes, and messages end in LF on every platform.
void useBinaryStreams();

bool isTerminal(FILE* stream);

// Opens standard output or error for writing `content`. UTF-8 text to a Windows console is
// written as characters (the console's code page could not show it); everything else goes out
// as bytes, at once on a terminal and when `unbuffered`, else buffered.
std::unique_ptr<QIODevice> openStandardStream(FILE* stream, StreamContent content, bool unbuffered);

// Writes out what a buffered stream still holds; false when that fails.
bool flushStandardStream(QIODevice& stream);

}  // namespace norvast
