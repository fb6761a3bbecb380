#pragma once

#include <chrono>

namespace norvast {

class CodePage;
class Lines;

// Where a run reports how far it has come; the window's progress bar, or nothing.
class ConversionProgress {
public:
    virtual ~ConversionProgress() = default;
    // Called once before the first line: the minimum first, then the maximum.
    virtual void setRange(int minimum, int maximum) = 0;
    // Called after each line with the index of the line just converted.
    virtual void setPosition(int position) = 0;
    // The pause after each line; by default the thread sleeps. A window may serve its paint
    // meanwhile.
    virtual void pause(std::chrono::milliseconds duration);
    // Asked after each pause: true ends the run there, with the lines converted so far.
    virtual bool stopRequested() { return false; }
};

struct RunResult {
    int lines = 0;         // lines converted and appended
    int linesChanged = 0;  // lines whose text lost a comment (or was emptied as its continuation)

    // A text changes only when one of its lines loses a comment: what else a save would
    // change (line ends, the encoding) is no reason to write it.
    bool changes() const { return linesChanged > 0; }
};

// Converts every line of `source` into `target`, which is emptied first: line i of the
// target is the comment-free form of line i of the source. Each line goes to the code page's
// 8-bit text and through DeleteLineComment, with the continuation flag carried from line to
// line; the part of the line before the cut is then taken from the line itself, so no kept
// character changes. The run pauses `pausePerLine` after each line (through the progress's
// pause, if any); the window uses this to pace its progress bar, the command line passes zero.
RunResult runConversion(const Lines& source, Lines& target, const CodePage& codePage,
                        ConversionProgress* progress = nullptr,
                        std::chrono::milliseconds pausePerLine = std::chrono::milliseconds(0));

}  // namespace norvast
