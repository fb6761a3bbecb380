#pragma once

namespace norvast {

class TfrmBase;

// The window's keys beyond the toolkit's own: Ctrl+O presses the load button, Ctrl+S the save
// button (only while it is enabled), Enter presses the button that has the focus, and
// Alt+Down or F7 and Alt+Up or Shift+F7 go to the next and previous changed line.
void installKeyboard(TfrmBase& form);

}  // namespace norvast
