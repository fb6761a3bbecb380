#pragma once

#include "convert/conversionrun.h"

#include <QByteArray>

namespace norvast {

class CodePage;

// What saving a source file's converted text writes.
struct SavedBytes {
    RunResult run;
    // The comment-free text in the saved format: the file's own encoding after its byte-order
    // mark (rich text as 8-bit text in the code page), CR LF after every line.
    QByteArray converted;
};

// Converts a source file's bytes, read in `codePage` where they carry no byte-order mark, on
// the bytes themselves or decoded (see withSourceText); both give the same bytes.
SavedBytes savedBytes(const QByteArray& bytes, const CodePage& codePage);

}  // namespace norvast
