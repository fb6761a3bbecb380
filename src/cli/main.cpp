/*
 * Runs the command-line program from its arguments to its exit code. The arguments are parsed
 * before the output stream is opened, because the chosen mode decides whether that stream carries
 * file bytes or text. If parsing yields no options, its texts are printed and its exit code is
 * returned; otherwise the run gets the streams, and its code stands only if standard output can be
 * flushed.
 */
#include "cli/climodes.h"
#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/clirun.h"
#include "cli/exitcodes.h"
#include "cli/standardstreams.h"
#include "files/filenames.h"
#include "platform/messages.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Takes whatever is written and keeps none of it: standard output under --quiet.
class DiscardingDevice final : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Claims the full size as written, so that a quiet run sees no write error.
    qint64 writeData(const char*, qint64 size) override { return size; }
};

// Standard output carries the files' own bytes in the modes that print them, else UTF-8 text.
norvast::StreamContent outputContent(const norvast::ParsedCommandLine& parsed) {
    // Without options there is no mode to ask about, and what is printed is the parser's own text.
    if (parsed.options && norvast::modeTraits(parsed.options->mode).printsFileBytes)
        return norvast::StreamContent::FileBytes;
    return norvast::StreamContent::Utf8Text;
}

}  // namespace

int main(int argc, char* argv[]) {
    norvast::keepRunningOnOversizedWrites();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvast-cli"));
    QCoreApplication::setApplicationVersion(norvast::cliVersion());
    norvast::useBinaryStreams();

    const norvast::ParsedCommandLine parsed = norvast::parseCommandLine(
        norvast::commandLineArguments(argc, argv), norvast::isTerminal(stdin));

    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    // A run writes whole lines; on a terminal each goes out as soon as it is made, before the
    // summary on standard error.
    const std::unique_ptr<QIODevice> outputStream =
        norvast::openStandardStream(stdout, outputContent(parsed), false);
    const std::unique_ptr<QIODevice> errorStream =
        norvast::openStandardStream(stderr, norvast::StreamContent::Utf8Text, true);
    QIODevice& output = *outputStream;
    QIODevice& errors = *errorStream;
    if (!parsed.options) {
        output.write(parsed.standardOutput.toUtf8());
        if (!parsed.errorMessage.isEmpty())
            norvast::CliReport(errors, false).message(parsed.errorMessage);
        errors.write(parsed.usage.toUtf8());
        return parsed.exitCode;
    }

    DiscardingDevice discarded;
    // A QIODevice refuses writes until it is opened, even one that drops them.
    discarded.open(QIODevice::WriteOnly);
    QIODevice& shownOutput = parsed.options->quiet ? static_cast<QIODevice&>(discarded) : output;
    const norvast::CliStreams streams{input, shownOutput, errors, norvast::isTerminal(stderr)};
    try {
        const int exitCode = norvast::runCommandLine(*parsed.options, streams);
        // Buffered output may fail as late as this flush, so the run's own exit code is not
        // returned before it succeeds. The real output is flushed, not the discarding device.
        if (!norvast::flushStandardStream(output)) {
            norvast::CliReport(errors, false).message(norvast::messages::streamWriteError());
            return norvast::kExitFailure;
        }
        return exitCode;
    } catch (const std::exception& error) {
        // What the run wrote before it failed goes out ahead of the message. The result is
        // ignored, as the exit code is a failure either way.
        norvast::flushStandardStream(output);
        norvast::CliReport(errors, false).message(QString::fromUtf8(error.what()));
        return norvast::kExitFailure;
    }
}
