// Starts the application: one window, served until it is closed. The program reads no
// arguments, environment or configuration of its own, and its exit code is always 0.
#include "app/formbase.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "platform/widgets/application.h"

#include <QApplication>
#include <QScreen>

namespace {

void runMainWindow() {
    auto* form = new norvast::TfrmBase(norvast::CodePage::system());
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen* screen = form->screen()) {
        const QRect area = screen->availableGeometry();
        form->move(area.center() - form->rect().center());
    }
    form->show();
    QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    norvast::keepRunningOnOversizedWrites();
    QApplication application(argc, argv);
    norvast::Application::setTitle(QStringLiteral("VB 6 Norvast"));
    return norvast::Application::runGuarded(runMainWindow);
}
