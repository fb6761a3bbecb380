#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/clirun.h"
#include "cli/exitcodes.h"
#include "platform/messages.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool isTerminal(FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

// Source files and the save format are bytes: no newline translation on the way in or out.
void useBinaryStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    norvast::keepRunningOnOversizedWrites();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvast-cli"));
    QCoreApplication::setApplicationVersion(norvast::cliVersion());
    useBinaryStreams();

    QFile input;
    QFile output;
    QFile errors;
    input.open(stdin, QIODevice::ReadOnly);
    output.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);

    const norvast::ParsedCommandLine parsed = norvast::parseCommandLine(app.arguments());
    if (!parsed.options) {
        output.write(parsed.standardOutput.toUtf8());
        if (!parsed.errorMessage.isEmpty())
            norvast::CliReport(errors, false).message(parsed.errorMessage);
        return parsed.exitCode;
    }

    const norvast::CliStreams streams{input, output, errors, isTerminal(stderr)};
    try {
        const int exitCode = norvast::runCommandLine(*parsed.options, streams);
        if (!output.flush()) {
            norvast::CliReport(errors, false).message(norvast::messages::streamWriteError());
            return norvast::kExitFailure;
        }
        return exitCode;
    } catch (const std::exception& error) {
        output.flush();
        norvast::CliReport(errors, false).message(QString::fromUtf8(error.what()));
        return norvast::kExitFailure;
    }
}
