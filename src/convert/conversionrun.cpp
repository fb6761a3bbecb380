#include "convert/conversionrun.h"

#include "convert/linecomment.h"
#include "platform/codepage.h"
#include "platform/lines.h"

#include <thread>

namespace norvast {

RunResult runConversion(const Lines& source, Lines& target, const CodePage& codePage,
                        ConversionProgress* progress, std::chrono::milliseconds pausePerLine) {
    const int startLine = 0;
    const int lineCount = source.count();  // read once, before the first line
    if (progress != nullptr)
        progress->setRange(startLine, lineCount);
    target.clear();

    RunResult result;
    bool CommentContinues = false;
    for (int i = startLine; i < lineCount; ++i) {
        const QByteArray bytes = codePage.encode(source.line(i));
        const QByteArrayView kept = DeleteLineComment(bytes, CommentContinues);
        target.add(codePage.decode(kept));
        ++result.lines;
        if (kept.size() != bytes.size())
            ++result.linesChanged;
        if (progress != nullptr)
            progress->setPosition(i);
        if (pausePerLine.count() > 0)
            std::this_thread::sleep_for(pausePerLine);
    }
    return result;
}

}  // namespace norvast
