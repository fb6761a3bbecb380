/*
 * Compares two texts row by row at equal line numbers, so a line inserted or removed would shift
 * every later comparison; rows beyond the shorter text are ignored.
 */
#include "app/changedlines.h"

#include "platform/lines.h"

#include <algorithm>

namespace norvast {

ChangedLines findChangedLines(const Lines& original, const Lines& converted) {
    ChangedLines changed;
    const int count = std::min(original.count(), converted.count());
    for (int i = 0; i < count; ++i) {
        const QString before = original.line(i);
        const QString after = converted.line(i);
        if (before == after)
            continue;
        // Stops at the shorter end: "x = 1 'a" against "x = 1" parts at column 5.
        const auto parting =
            std::mismatch(before.begin(), before.end(), after.begin(), after.end());
        changed.original.append({i, int(parting.first - before.begin())});
        changed.converted.append({i, int(after.size())});
    }
    return changed;
}

}  // namespace norvast
