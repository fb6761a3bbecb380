#include "cli/clirun.h"

#include "cli/checkreport.h"
#include "cli/climessages.h"
#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/exitcodes.h"
#include "cli/inputlist.h"
#include "cli/linediff.h"
#include "cli/orderedrun.h"
#include "convert/conversionrun.h"
#include "files/backupsave.h"
#include "files/paths.h"
#include "files/sourceloader.h"
#include "files/textsave.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/lines.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <optional>

namespace norvast {

namespace {

// Files are handled on several threads: a save waits for the disk (each file and its backup
// are flushed before they replace anything), and waits overlap.
constexpr int kWorkerThreads = 8;

// What became of one input; made on a worker thread, reported on the main thread.
struct Outcome {
    QString failure;  // the message, when the input failed
    RunResult run;
    bool changesText = false;
    bool written = false;
    QByteArray output;  // for standard output: the converted text, a --check line or a diff
};

// The file's folder and name as the window's open dialog would give them: an absolute path in
// the platform's separators, cut after its last separator.
SplitPath chosenPath(const QString& filePath) {
    return splitChosenPath(QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath()));
}

// A converter serves one thread at a time, so each thread opens its own.
const CodePage& threadCodePage(int number) {
    thread_local std::optional<CodePage> codePage;
    if (!codePage || codePage->number() != number)
        codePage.emplace(number);
    return *codePage;
}

// Whether the file at `path` holds exactly `bytes`.
bool holdsExactly(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == bytes.size() && file.readAll() == bytes;
}

QString plural(qint64 count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

class CliRun {
public:
    CliRun(const CliOptions& options, const CliStreams& streams, int codePage)
        : options_(options),
          streams_(streams),
          codePage_(codePage),
          report_(streams.errors, streams.errorsIsTerminal && !options.quiet) {}

    int run() {
        const std::vector<CliInput> inputs =
            collectInputs(options_.paths, threadCodePage(codePage_));
        if (options_.mode == CliMode::Filter && inputs.size() > 1) {
            report_.message(climessages::severalInputsNeedMode());
            return kExitFailure;
        }
        for (const CliInput& input : inputs) {
            if (input.isStandardInput())
                standardInput_ = streams_.input.readAll();
        }

        const int count = int(inputs.size());
        report_.setTotal(count);
        report_.progress(0);
        runInOrder<Outcome>(
            count, kWorkerThreads, [&](int i) { return handle(inputs[size_t(i)]); },
            [&](int i, Outcome& outcome) {
                record(inputs[size_t(i)], outcome);
                report_.progress(i + 1);
            });
        report_.finish();
        if (options_.mode != CliMode::Filter && !options_.quiet)
            report_.message(summary());

        if (failures_ > 0)
            return kExitFailure;
        if (options_.mode == CliMode::Check && filesChanged_ > 0)
            return kExitCommentsFound;
        return kExitSuccess;
    }

private:
    // Runs on a worker thread.
    Outcome handle(const CliInput& input) const {
        Outcome outcome;
        try {
            if (!input.error.isEmpty())
                throw Exception(input.error);
            if (options_.mode == CliMode::InPlace && input.isStandardInput())
                throw Exception(climessages::standardInputInPlace());
            convertAndApply(input, threadCodePage(codePage_), outcome);
        } catch (const Exception& error) {
            outcome.failure = error.message();
        } catch (const std::exception& error) {
            outcome.failure = QString::fromLocal8Bit(error.what());
        }
        return outcome;
    }

    void convertAndApply(const CliInput& input, const CodePage& codePage, Outcome& outcome) const {
        StringLines original;
        if (input.isStandardInput()) {
            original = StringLines(splitLines(decodeSourceBytes(standardInput_, codePage)));
        } else {
            const SplitPath chosen = chosenPath(input.filePath);
            original = StringLines(loadSourceLines(LoadPath(chosen.folder, chosen.name), codePage));
        }
        StringLines converted;
        outcome.run = runConversion(original, converted, codePage);
        outcome.changesText = converted.list() != original.list();

        if (options_.mode == CliMode::Filter) {
            outcome.output = encodeSaveFormat(converted.list(), codePage);
            return;
        }
        switch (options_.mode) {
            case CliMode::InPlace: {
                // A file that already holds exactly what the save would write is left alone:
                // running again over converted files must not replace their backups (the
                // original text) with the converted text.
                const SplitPath chosen = chosenPath(input.filePath);
                const QString path = LoadPath(chosen.folder, chosen.name);
                if (!outcome.changesText &&
                    holdsExactly(path, encodeSaveFormat(converted.list(), codePage)))
                    return;
                saveWithBackup(savePathsFor(chosen.folder, chosen.name), original, converted,
                               codePage);
                outcome.written = true;
                break;
            }
            case CliMode::Check:
                outcome.output = checkReport(input.displayPath, original.list(), converted.list());
                break;
            case CliMode::Diff:
                if (outcome.changesText)
                    outcome.output =
                        unifiedDiff(input.displayPath, original.list(), converted.list());
                break;
            case CliMode::Filter:
                break;
        }
    }

    // Runs on the main thread, in input order.
    void record(const CliInput& input, const Outcome& outcome) {
        if (outcome.failure.isEmpty() && !outcome.output.isEmpty() &&
            streams_.output.write(outcome.output) != outcome.output.size()) {
            report_.failure(input.displayPath, messages::streamWriteError());
            ++failures_;
            return;
        }
        if (!outcome.failure.isEmpty()) {
            report_.failure(input.displayPath, outcome.failure);
            ++failures_;
            return;
        }
        ++filesConverted_;
        lines_ += outcome.run.lines;
        linesChanged_ += outcome.run.linesChanged;
        if (outcome.changesText)
            ++filesChanged_;
        if (outcome.written)
            ++filesWritten_;
    }

    QString summary() const {
        const QString text =
            QStringLiteral("%1 converted, %2, %3 changed, %4")
                .arg(plural(filesConverted_, "file", "files"), plural(lines_, "line", "lines"),
                     plural(linesChanged_, "line", "lines"),
                     plural(failures_, "failure", "failures"));
        const QString changed = plural(filesChanged_, "file", "files");
        switch (options_.mode) {
            case CliMode::InPlace:
                return text +
                       QStringLiteral("; %1 written").arg(plural(filesWritten_, "file", "files"));
            case CliMode::Check:
                return text + QStringLiteral("; %1 with comments").arg(changed);
            case CliMode::Diff:
                return text + QStringLiteral("; %1 would change").arg(changed);
            case CliMode::Filter:
                break;
        }
        return text;
    }

    const CliOptions& options_;
    const CliStreams& streams_;
    const int codePage_;
    CliReport report_;
    QByteArray standardInput_;
    qint64 filesConverted_ = 0;
    qint64 filesChanged_ = 0;
    qint64 filesWritten_ = 0;
    qint64 lines_ = 0;
    qint64 linesChanged_ = 0;
    qint64 failures_ = 0;
};

}  // namespace

int runCommandLine(const CliOptions& options, const CliStreams& streams) {
    int codePage = 0;
    try {
        codePage =
            options.codePage ? CodePage(*options.codePage).number() : CodePage::systemNumber();
        threadCodePage(codePage);
    } catch (const Exception& error) {
        CliReport(streams.errors, false).message(error.message());
        return kExitFailure;
    }
    return CliRun(options, streams, codePage).run();
}

}  // namespace norvast
