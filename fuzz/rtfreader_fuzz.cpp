// libFuzzer target for the rich-text reader: any input must either give text or fail with
// norvast::Exception, without crashes, leaks, undefined behaviour or runaway time.
#include "files/rtfreader.h"
#include "platform/codepage.h"
#include "platform/exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const norvast::CodePage codePage(1252);
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)norvast::readRichText(input, codePage);
    } catch (const norvast::Exception&) {
        // Malformed rich text is an expected outcome.
    }
    return 0;
}
