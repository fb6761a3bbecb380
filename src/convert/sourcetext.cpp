/*
 * Decodes the whole input, passes its lines through runConversion and keeps the original beside
 * the result, so callers still have its format.
 */
#include "convert/sourcetext.h"

#include "platform/lines.h"

namespace norvast {

DecodedConversion convertDecoded(const QByteArray& bytes, const CodePage& codePage) {
    DecodedConversion decoded;
    decoded.original = decodeSource(bytes, codePage);
    StringLines converted;
    decoded.run = runConversion(StringLines(decoded.original.lines), converted, codePage);
    decoded.converted = converted.list();
    return decoded;
}

}  // namespace norvast
