// Starts the application: one window, served until it is closed, with the file named on the
// command line loaded, if any. The exit code is always 0.
#include "app/formbase.h"
#include "app/startup.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "widgets/application.h"

#include <QApplication>

namespace {

void runMainWindow() {
    norvast::TfrmBase* form =
        norvast::showMainWindow(norvast::CodePage::system(), QCoreApplication::arguments());
    form->setAttribute(Qt::WA_DeleteOnClose);
    QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    norvast::keepRunningOnOversizedWrites();
    QApplication application(argc, argv);
    norvast::Application::setTitle(QStringLiteral("VB 6 Norvast"));
    return norvast::Application::runGuarded(runMainWindow);
}
