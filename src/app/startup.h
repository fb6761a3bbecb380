#pragma once

#include <QStringList>

namespace norvast {

class CodePage;
class TfrmBase;

// Builds the main window, shows it centred on its screen and, when the command line names a
// file (`arguments` as the application received them, the program first), loads that file as
// the load button would. The caller owns the window.
TfrmBase* showMainWindow(const CodePage& codePage, const QStringList& arguments);

}  // namespace norvast
