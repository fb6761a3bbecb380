#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/clirun.h"
#include "cli/exitcodes.h"
#include "files/filenames.h"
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

int fileNumber(FILE* stream) {
#ifdef _WIN32
    return _fileno(stream);
#else
    return ::fileno(stream);
#endif
}

bool isTerminal(FILE* stream) {
#ifdef _WIN32
    return _isatty(fileNumber(stream)) != 0;
#else
    return ::isatty(fileNumber(stream)) != 0;
#endif
}

// Takes whatever is written and keeps none of it: standard output under --quiet.
class DiscardingDevice final : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override { return size; }
};

// Source files and the save format are bytes, and the messages end in LF as on every other
// platform: no newline translation on the way in or out.
void useBinaryStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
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
    // On a terminal every report goes out as soon as it is made, before the summary on standard
    // error; a run writes whole lines. Elsewhere the output is buffered.
    if (isTerminal(stdout))
        output.open(fileNumber(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    else
        output.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);

    const norvast::ParsedCommandLine parsed =
        norvast::parseCommandLine(norvast::commandLineArguments(argc, argv), isTerminal(stdin));
    if (!parsed.options) {
        output.write(parsed.standardOutput.toUtf8());
        if (!parsed.errorMessage.isEmpty())
            norvast::CliReport(errors, false).message(parsed.errorMessage);
        errors.write(parsed.usage.toUtf8());
        return parsed.exitCode;
    }

    DiscardingDevice discarded;
    discarded.open(QIODevice::WriteOnly);
    QIODevice& shownOutput = parsed.options->quiet ? static_cast<QIODevice&>(discarded) : output;
    const norvast::CliStreams streams{input, shownOutput, errors, isTerminal(stderr)};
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
