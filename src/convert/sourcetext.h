#pragma once

#include "convert/bytetext.h"
#include "convert/conversionrun.h"
#include "files/sourceformat.h"
#include "files/sourceloader.h"
#include "platform/codepage.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace norvast {

// A source file decoded whole and converted line by line, as the window converts it.
struct DecodedConversion {
    LoadedSource original;
    QStringList converted;
    RunResult run;
};

// Decodes `bytes` as loading does (decodeSource) and converts every line (runConversion).
DecodedConversion convertDecoded(const QByteArray& bytes, const CodePage& codePage);

// Where a source file's text is worked on, decided once for every caller: on its own bytes
// wherever textUnitsFor allows it, since the rule finds the same cuts there without decoding;
// else (rich text, a code page that is not scanned) decoded whole. Calls either
// onBytes(const ByteText&), whose lines are still to be run, or
// onDecoded(const DecodedConversion&), and returns what it returns. `bytes` must outlive the
// call.
template <typename OnBytes, typename OnDecoded>
auto withSourceText(const QByteArray& bytes, const CodePage& codePage, OnBytes&& onBytes,
                    OnDecoded&& onDecoded) {
    const SourceFormat format = detectSourceFormat(bytes);
    if (const std::optional<TextUnits> units = textUnitsFor(format, codePage.number())) {
        const ByteText text(bytes, format, *units);
        return onBytes(text);
    }
    const DecodedConversion decoded = convertDecoded(bytes, codePage);
    return onDecoded(decoded);
}

}  // namespace norvast
