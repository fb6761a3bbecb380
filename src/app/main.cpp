// Starts the application: one window, served until it is closed, with the file named on the
// command line loaded, if any. --help and --version print and end before a display is opened;
// a command line that cannot be read ends with exit code 2. Otherwise the exit code is 0.
#include "app/formbase.h"
#include "app/qttranslations.h"
#include "app/startoptions.h"
#include "app/startup.h"
#include "files/filenames.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/process.h"
#include "widgets/application.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

constexpr int kExitUsage = 2;

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int failWith(const QString& message) {
    print(stderr,
          QStringLiteral("norvast: %1\nTry 'norvast --help' for more information.\n").arg(message));
    return kExitUsage;
}

// Prints what --help or --version asks for; nullopt when the window is to open.
std::optional<int> answerWithoutWindow(const norvast::StartOptions& options) {
    using Action = norvast::StartOptions::Action;
    if (options.action == Action::ShowHelp) {
        print(stdout, norvast::startHelpText());
        return 0;
    }
    if (options.action == Action::ShowVersion) {
        print(stdout, norvast::startVersionText());
        return 0;
    }
    return std::nullopt;
}

void runMainWindow(const norvast::CodePage& codePage, const QString& program,
                   const QStringList& files) {
    QStringList arguments{program};
    arguments.append(files);
    norvast::TfrmBase* form = norvast::showMainWindow(codePage, arguments);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    norvast::keepRunningOnOversizedWrites();
    // Before the toolkit, which needs a display: the toolkit's own options (-platform, -style)
    // are not known here, so only a request for help or the version is acted on.
    if (const std::optional<int> answered = answerWithoutWindow(
            norvast::parseStartOptions(norvast::commandLineArguments(argc, argv))))
        return *answered;

    QApplication application(argc, argv);
    norvast::Application::setTitle(QStringLiteral("VB 6 Norvast"));
    norvast::installQtTranslations(QLocale::system());
    // The toolkit has taken its own options out; what is left is ours, each name as the
    // system gave it.
    const QStringList arguments = norvast::commandLineArguments(argc, argv);
    const norvast::StartOptions options = norvast::parseStartOptions(arguments);
    if (options.action == norvast::StartOptions::Action::Fail)
        return failWith(options.error);
    if (const std::optional<int> answered = answerWithoutWindow(options))
        return *answered;
    std::optional<norvast::CodePage> codePage;
    try {
        codePage =
            options.codePage ? norvast::CodePage(*options.codePage) : norvast::CodePage::system();
    } catch (const norvast::Exception& failure) {
        return failWith(failure.message());
    }
    return norvast::Application::runGuarded(
        [&] { runMainWindow(*codePage, arguments.value(0), options.files); });
}
