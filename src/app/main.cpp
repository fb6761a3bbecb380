// Starts the application: one window, served until it is closed, with the file named on the
// command line loaded, if any. The exit code is always 0.
#include "app/formbase.h"
#include "app/startup.h"
#include "files/filenames.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "widgets/application.h"

#include <QApplication>

namespace {

void runMainWindow(const QStringList& arguments) {
    norvast::TfrmBase* form = norvast::showMainWindow(norvast::CodePage::system(), arguments);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    norvast::keepRunningOnOversizedWrites();
    QApplication application(argc, argv);
    norvast::Application::setTitle(QStringLiteral("VB 6 Norvast"));
    // Read after the application object took out its own options.
    const QStringList arguments = norvast::commandLineArguments(argc, argv);
    return norvast::Application::runGuarded([&arguments] { runMainWindow(arguments); });
}
