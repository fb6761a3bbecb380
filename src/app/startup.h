#pragma once

#include <QStringList>

class QWidget;

namespace norvast {

class CodePage;
class TfrmBase;

// Centres `window` on the free area of its screen, shrunk where it would not fit there at the
// screen's scale, frame included.
void fitOnItsScreen(QWidget& window);

// Builds the main window, shows it centred on its screen and fitted to it and, when the command
// line names a file (`arguments` as the application received them, the program first), loads that
// file as the load button would. The caller owns the window.
TfrmBase* showMainWindow(const CodePage& codePage, const QStringList& arguments);

}  // namespace norvast
