/*
 * Draws whole lines from a small table with a fixed seed, so the same line count gives the same
 * bytes.
 */
#include "generatedmodule.h"

#include <iterator>
#include <random>

namespace norvast::bench {

std::vector<QByteArray> generateModule(int lineCount) {
    const char* const shapes[] = {
        "    Dim strName As String",
        "    strName = \"it's \" & strOther ' \xC0\xCC\xB8\xA7 \xBC\xB3\xC1\xA4",
        "' \xC1\xD6\xBC\xAE: \xB8\xF0\xB5\xE2 \xBC\xB3\xB8\xED _",
        "  \xB0\xE8\xBC\xD3\xB5\xC8 \xC1\xD6\xBC\xAE",
        "    MsgBox \"\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF\xE4\", vbOKOnly ' greet",
        "    If x = \"a'b\" Then y = 1",
        "    s = \"He said \"\"hi\"\"\"  ' quote",
        "End Sub",
    };
    // The standard fixes this generator's sequence, and a plain remainder avoids distributions,
    // whose results differ between libraries.
    std::mt19937 random(7);
    std::vector<QByteArray> lines;
    lines.reserve(size_t(lineCount));
    // Each line is drawn independently, so a comment ending in " _" may precede any shape.
    for (int i = 0; i < lineCount; ++i)
        lines.emplace_back(shapes[random() % std::size(shapes)]);
    return lines;
}

}  // namespace norvast::bench
