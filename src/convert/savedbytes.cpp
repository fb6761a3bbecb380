/*
 * Gives the bytes a save would write together with the line counts, by whichever route
 * withSourceText picks.
 */
#include "convert/savedbytes.h"

#include "convert/sourcetext.h"
#include "files/sourceformat.h"

namespace norvast {

SavedBytes savedBytes(const QByteArray& bytes, const CodePage& codePage) {
    return withSourceText(
        bytes, codePage,
        [](const ByteText& text) {
            SavedBytes saved;
            // The counts come from the same pass that writes the bytes, so the lines are run once.
            saved.converted = text.converted(&saved.run);
            return saved;
        },
        [&](const DecodedConversion& decoded) {
            return SavedBytes{decoded.run, encodeSaveFormat(decoded.converted,
                                                            decoded.original.format, codePage)};
        });
}

}  // namespace norvast
