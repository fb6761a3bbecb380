#pragma once

namespace norvast {

class TfrmBase;

// The window's keys beyond the toolkit's own: Ctrl+O presses the load button, Ctrl+S the save
// button (only while it is enabled), and Enter presses the button that has the focus.
void installKeyboard(TfrmBase& form);

}  // namespace norvast
