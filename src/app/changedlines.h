#pragma once

#include "widgets/textview.h"

namespace norvast {

class Lines;

// The lines a conversion changed, as marks for the two views: each line whose converted text
// differs from its original, marked in the original view from the first column where the two
// part (the text that goes) and in the converted view as a whole row.
struct ChangedLines {
    QList<LineMark> original;
    QList<LineMark> converted;
};
ChangedLines findChangedLines(const Lines& original, const Lines& converted);

}  // namespace norvast
