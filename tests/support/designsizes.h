#pragma once

#include "app/layout.h"

namespace norvast::test {

// What the layout rule reads from the window at its design's sizes (96 pixels per inch), for a
// window of the given widths.
inline LayoutInput designSizes(int outerWidth, int clientWidth) {
    return {
        .windowOuterWidth = outerWidth,
        .windowClientWidth = clientWidth,
        .titleClientHeight = 13,
        .folderClientHeight = 20,
        .nameClientHeight = 20,
        .progressClientHeight = 15,
        .loadButtonClientHeight = 33,
        .groupOuterHeight = 1,
        .deleteButtonOuterWidth = 97,
        .saveButtonClientWidth = 89,
    };
}

}  // namespace norvast::test
