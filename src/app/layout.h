#pragma once

namespace norvast {

// The sizes the window's layout rule reads, in pixels.
struct LayoutInput {
    int windowOuterWidth;  // frame included
    int windowClientWidth;
    int titleClientHeight;     // lblFileSelectTitle
    int folderClientHeight;    // lblLoadFolder
    int nameClientHeight;      // lblLoadFileName
    int progressClientHeight;  // pbTransStatus
    int loadButtonClientHeight;
    int groupOuterHeight;  // pnlGroup, counted although it is hidden
    int deleteButtonOuterWidth;
    int saveButtonClientWidth;
};

// Where the rule puts things.
struct LayoutResult {
    int postPanelWidth;
    int buttonsTop;
    int selectPanelHeight;
    int loadButtonLeft;
    int deleteButtonLeft;
    int saveButtonLeft;

    bool operator==(const LayoutResult&) const = default;
};

// The right panel takes half the window's outer width; the buttons sit in one row below the
// progress bar: the first 30 pixels from the left, the second centred, the third 30 pixels
// from the right. Halves truncate toward zero and nothing is clamped, so on a very narrow
// window a button may stand partly outside the panel.
LayoutResult computeLayout(const LayoutInput& in);

// The smallest client width at which the rule sets the three buttons side by side, in their
// order and without overlap, for the sizes in `in` (its widths are not read).
int minimumClientWidth(const LayoutInput& in, int loadButtonWidth);

}  // namespace norvast
