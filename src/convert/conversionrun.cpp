#include "convert/conversionrun.h"

#include "convert/linecomment.h"
#include "platform/codepage.h"
#include "platform/lines.h"
#include "platform/precisepauses.h"

#include <optional>
#include <thread>

namespace norvast {

namespace {

// The number of characters of `line` whose 8-bit form is the first `keptBytes` of `bytes`.
// The cut always falls on a character boundary (at an apostrophe or after a double quote),
// so the 8-bit prefix decodes to the prefix of the line wherever the code page holds every
// character; otherwise (a character that became a best fit or "?") the prefix is searched.
qsizetype keptCharacters(const QString& line, QByteArrayView bytes, qsizetype keptBytes,
                         const CodePage& codePage) {
    const QString prefix = codePage.decode(bytes.first(keptBytes));
    if (line.startsWith(prefix))
        return prefix.size();
    // The 8-bit length of a prefix grows with the prefix: the shortest one that reaches
    // `keptBytes` ends where the cut is.
    qsizetype low = 0;
    qsizetype high = line.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (codePage.encode(QStringView(line).first(middle)).size() < keptBytes)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

}  // namespace

void ConversionProgress::pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

RunResult runConversion(const Lines& source, Lines& target, const CodePage& codePage,
                        ConversionProgress* progress, std::chrono::milliseconds pausePerLine) {
    const int startLine = 0;
    const int lineCount = source.count();  // read once, before the first line
    if (progress != nullptr)
        progress->setRange(startLine, lineCount);
    target.clear();

    // Without it each pause would last up to a clock tick longer than asked for.
    std::optional<PrecisePauses> precise;
    if (pausePerLine.count() > 0)
        precise.emplace();

    RunResult result;
    bool CommentContinues = false;
    for (int i = startLine; i < lineCount; ++i) {
        const QString line = source.line(i);
        const QByteArray bytes = codePage.encode(line);
        const QByteArrayView kept = DeleteLineComment(bytes, CommentContinues);
        // The kept part is taken from the line itself, so every character that was not cut
        // off stays as it was, also one the code page cannot hold.
        if (kept.size() == bytes.size()) {
            target.add(line);
        } else {
            target.add(line.left(keptCharacters(line, bytes, kept.size(), codePage)));
            ++result.linesChanged;
        }
        ++result.lines;
        if (progress != nullptr)
            progress->setPosition(i);
        if (pausePerLine.count() > 0) {
            if (progress != nullptr)
                progress->pause(pausePerLine);
            else
                std::this_thread::sleep_for(pausePerLine);
        }
        if (progress != nullptr && progress->stopRequested())
            break;
    }
    return result;
}

}  // namespace norvast
