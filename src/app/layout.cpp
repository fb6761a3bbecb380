/*
 * Does the window's layout arithmetic on plain numbers, without touching a widget;
 * minimumClientWidth finds its answer by running computeLayout on trial widths.
 */
#include "app/layout.h"

namespace norvast {

LayoutResult computeLayout(const LayoutInput& in) {
    LayoutResult out{};
    out.postPanelWidth = static_cast<int>(in.windowOuterWidth * 0.5);
    out.buttonsTop = in.titleClientHeight + in.folderClientHeight + in.nameClientHeight +
                     in.progressClientHeight + 5;
    out.selectPanelHeight = in.loadButtonClientHeight + out.buttonsTop + in.groupOuterHeight + 5;
    out.loadButtonLeft = 30;
    // The fraction is cut after the subtraction: 765 wide with a 97 pixel button gives 382.5 -
    // 48.5 = 334.
    out.deleteButtonLeft =
        static_cast<int>(in.windowClientWidth * 0.5 - in.deleteButtonOuterWidth * 0.5);
    out.saveButtonLeft = in.windowClientWidth - in.saveButtonClientWidth - 30;
    return out;
}

int minimumClientWidth(const LayoutInput& in, int loadButtonWidth) {
    // The halves truncate, so the gaps do not grow evenly with the width; try each width.
    for (int width = 0;; ++width) {
        // Widths are tried upwards, so the first that passes is the smallest.
        LayoutInput sized = in;
        sized.windowClientWidth = width;
        const LayoutResult place = computeLayout(sized);
        if (place.loadButtonLeft + loadButtonWidth <= place.deleteButtonLeft &&
            place.deleteButtonLeft + in.deleteButtonOuterWidth <= place.saveButtonLeft)
            return width;
    }
}

}  // namespace norvast
