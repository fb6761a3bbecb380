#include "cli/clirun.h"

#include "cli/bytemodes.h"
#include "cli/checkreport.h"
#include "cli/climessages.h"
#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/excludepatterns.h"
#include "cli/exitcodes.h"
#include "cli/inputlist.h"
#include "cli/linediff.h"
#include "cli/orderedrun.h"
#include "cli/outputrun.h"
#include "cli/savenotes.h"
#include "convert/bytetext.h"
#include "convert/conversionrun.h"
#include "files/backupversions.h"
#include "files/paths.h"
#include "files/sourceformat.h"
#include "files/sourceloader.h"
#include "files/versionedsave.h"
#include "platform/codepage.h"
#include "platform/codepagetable.h"
#include "platform/exception.h"
#include "platform/lines.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace norvast {

namespace {

// Files are handled on several threads: a save waits for the disk (each file and its backup
// are flushed before they replace anything), and waits overlap.
constexpr int kWorkerThreads = 8;

// The modes that only read and print keep every core busy without waiting: one thread each.
int workerThreads(CliMode mode) {
    if (mode == CliMode::InPlace || mode == CliMode::Restore)
        return kWorkerThreads;
    return std::clamp(int(std::thread::hardware_concurrency()), 1, kWorkerThreads);
}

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

// A converter serves one thread at a time, so each worker opens its own on first use: the
// code page of the run, and the UTF-8 one for files in UTF-8.
struct WorkerCodePages {
    std::optional<CodePage> codePage;
    std::optional<CodePage> utf8;

    const CodePage& utf8CodePage() {
        if (codePage && codePage->number() == CodePage::kUtf8)
            return *codePage;
        if (!utf8)
            utf8.emplace(CodePage::kUtf8);
        return *utf8;
    }
};

// "PATH" and then one indented line per kept version: its path, size and time.
QByteArray versionListing(const QString& displayPath, const std::vector<BackupVersion>& versions) {
    QByteArray out = messages::printablePath(displayPath).toUtf8() + '\n';
    if (versions.empty())
        return out + "  (no backup)\n";
    for (const BackupVersion& version : versions) {
        out += "  " + messages::printablePath(QDir::toNativeSeparators(version.path)).toUtf8() +
               "  " + QByteArray::number(version.size) + " bytes  " +
               version.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + '\n';
    }
    return out;
}

QString plural(qint64 count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

class CliRun {
public:
    CliRun(const CliOptions& options, const CliStreams& streams, const CodePage& codePage)
        : options_(options),
          streams_(streams),
          codePage_(codePage),
          report_(streams.errors, streams.errorsIsTerminal && !options.quiet) {}

    int run() {
        const ExcludePatterns excluded(options_.excludes);
        if (options_.mode == CliMode::Filter)
            return runFilter(excluded);

        // Everything standard input holds is read before any file is converted.
        if (options_.paths.isEmpty() || options_.paths.contains(QStringLiteral("-")))
            standardInput_ = streams_.input.readAll();
        report_.setTotal(0);
        // The folders are walked on a thread of their own while the files found so far are
        // converted; the walk has a code page of its own for the projects it reads.
        const CodePage walkCodePage(codePage_.number());
        std::atomic<int> found = 0;
        runInOrderAsFound<CliInput, Outcome, WorkerCodePages>(
            workerThreads(options_.mode),
            [&](const std::function<void(CliInput)>& add) {
                collectInputs(options_.paths, walkCodePage, excluded, [&](CliInput input) {
                    ++found;
                    add(std::move(input));
                });
            },
            [&](const CliInput& input, WorkerCodePages& codePages) {
                return handle(input, codePages);
            },
            [&](int i, const CliInput& input, Outcome& outcome) {
                record(input, outcome);
                report_.setTotal(found);
                report_.progress(i + 1);
            });
        return finish();
    }

private:
    // Standard output takes one converted text: one input at most.
    int runFilter(const ExcludePatterns& excluded) {
        const std::vector<CliInput> inputs = collectInputs(options_.paths, codePage_, excluded);
        if (inputs.size() > 1) {
            report_.message(climessages::severalInputsNeedMode());
            return kExitFailure;
        }
        for (const CliInput& input : inputs) {
            if (input.isStandardInput())
                standardInput_ = streams_.input.readAll();
        }
        WorkerCodePages codePages;
        for (const CliInput& input : inputs) {
            Outcome outcome = handle(input, codePages);
            record(input, outcome);
        }
        return finish();
    }

    int finish() {
        report_.finish();
        if (options_.mode != CliMode::Filter && !options_.quiet)
            report_.message(summary());

        if (failures_ > 0)
            return kExitFailure;
        if (options_.mode == CliMode::Check && filesChanged_ > 0)
            return kExitCommentsFound;
        return kExitSuccess;
    }

    // Runs on a worker thread.
    Outcome handle(const CliInput& input, WorkerCodePages& codePages) const {
        Outcome outcome;
        try {
            if (!codePages.codePage)
                codePages.codePage.emplace(codePage_.number());
            if (!input.error.isEmpty())
                throw Exception(input.error);
            const bool changesFiles = options_.mode == CliMode::InPlace ||
                                      options_.mode == CliMode::Restore ||
                                      options_.mode == CliMode::RestoreList;
            if (changesFiles && input.isStandardInput())
                throw Exception(climessages::standardInputInPlace());
            if (options_.mode == CliMode::Restore || options_.mode == CliMode::RestoreList)
                restoreOrList(input, outcome);
            else
                convertAndApply(input, codePages, outcome);
        } catch (const Exception& error) {
            outcome.failure = error.message();
        } catch (const std::exception& error) {
            outcome.failure = QString::fromLocal8Bit(error.what());
        }
        return outcome;
    }

    void convertAndApply(const CliInput& input, WorkerCodePages& codePages,
                         Outcome& outcome) const {
        const CodePage& codePage = *codePages.codePage;
        SplitPath chosen;
        QByteArray bytes;
        if (input.isStandardInput()) {
            bytes = standardInput_;
        } else {
            chosen = chosenPath(input.filePath);
            bytes = readSourceBytes(LoadPath(chosen.folder, chosen.name));
        }
        const SourceFormat format = detectSourceFormat(bytes);
        if (const std::optional<TextUnits> units = textUnitsFor(format, codePage.number())) {
            const ByteText text(bytes, format, *units);
            const bool shows = options_.mode == CliMode::Check || options_.mode == CliMode::Diff;
            const CodePageTable* table =
                shows && *units == TextUnits::Bytes ? &codePageTable(codePage) : nullptr;
            // Only UTF-8 text is shown through the UTF-8 code page: no other opens one.
            const CodePage& utf8 = *units == TextUnits::Utf8 ? codePages.utf8CodePage() : codePage;
            convertBytes(input, chosen, bytes, text, {codePage, utf8, table}, outcome);
        } else {
            convertText(input, chosen, decodeSource(std::move(bytes), codePage), codePage, outcome);
        }
    }

    // The file's lines and cuts found on its bytes; text is decoded only where it is shown.
    void convertBytes(const CliInput& input, const SplitPath& chosen, const QByteArray& bytes,
                      const ByteText& text, const ShownText& shown, Outcome& outcome) const {
        switch (options_.mode) {
            case CliMode::Filter:
                outcome.output = text.converted(&outcome.run);
                break;
            case CliMode::InPlace: {
                const QByteArray converted = text.converted(&outcome.run);
                if (outcome.run.linesChanged == 0)
                    break;
                saveWithBackup(savePlanFor(chosen.folder, chosen.name, bytes, converted));
                outcome.written = true;
                break;
            }
            case CliMode::Check:
                outcome.output = checkReport(input.displayPath, text, shown, outcome.run);
                break;
            case CliMode::Diff:
                outcome.output = unifiedDiff(input.displayPath, text, shown, outcome.run);
                break;
            case CliMode::Restore:
            case CliMode::RestoreList:
            case CliMode::Output:
                break;
        }
        // One rule for every mode: a file changes only when one of its lines loses a comment,
        // and then it is written whole in its own encoding with CR LF line ends.
        outcome.changesText = outcome.run.linesChanged > 0;
    }

    // Rich text, and 8-bit text in a code page that is not scanned as bytes: decoded whole.
    void convertText(const CliInput& input, const SplitPath& chosen, const LoadedSource& original,
                     const CodePage& codePage, Outcome& outcome) const {
        const StringLines source(original.lines);
        StringLines converted;
        outcome.run = runConversion(source, converted, codePage);
        outcome.changesText = outcome.run.linesChanged > 0;

        switch (options_.mode) {
            case CliMode::Filter:
                outcome.output = encodeSaveFormat(converted.list(), original.format, codePage);
                break;
            case CliMode::InPlace:
                if (!outcome.changesText)
                    break;
                saveWithBackup(
                    savePlanFor(chosen.folder, chosen.name, original.bytes,
                                encodeSaveFormat(converted.list(), original.format, codePage)));
                outcome.written = true;
                break;
            case CliMode::Check:
                if (outcome.changesText)
                    outcome.output =
                        checkReport(input.displayPath, original.lines, converted.list());
                break;
            case CliMode::Diff:
                if (outcome.changesText)
                    outcome.output =
                        unifiedDiff(input.displayPath, original.lines, converted.list(),
                                    saveChangeNotes(original, codePage));
                break;
            case CliMode::Restore:
            case CliMode::RestoreList:
            case CliMode::Output:
                break;
        }
    }

    const CodePageTable& codePageTable(const CodePage& workerCodePage) const {
        std::call_once(tableMade_, [&] { table_.emplace(workerCodePage); });
        return *table_;
    }

    void restoreOrList(const CliInput& input, Outcome& outcome) const {
        const SplitPath chosen = chosenPath(input.filePath);
        if (options_.mode == CliMode::Restore) {
            restoreFromBackup(chosen.folder, chosen.name);
            outcome.written = true;
            return;
        }
        outcome.output = versionListing(
            input.displayPath, listBackupVersions(BackupFilePath(chosen.folder, chosen.name)));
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
            case CliMode::Restore:
                return QStringLiteral("%1 restored, %2")
                    .arg(plural(filesWritten_, "file", "files"),
                         plural(failures_, "failure", "failures"));
            case CliMode::RestoreList:
                return QStringLiteral("%1 listed, %2")
                    .arg(plural(filesConverted_, "file", "files"),
                         plural(failures_, "failure", "failures"));
            case CliMode::Filter:
            case CliMode::Output:
                break;
        }
        return text;
    }

    const CliOptions& options_;
    const CliStreams& streams_;
    const CodePage& codePage_;  // the main thread's
    // The code page's table for the many short pieces --check and --diff show: made once, by
    // the first worker that needs it, and only read after that.
    mutable std::once_flag tableMade_;
    mutable std::optional<CodePageTable> table_;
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
    std::optional<CodePage> codePage;
    try {
        codePage.emplace(options.codePage ? *options.codePage : CodePage::systemNumber());
    } catch (const Exception& error) {
        CliReport(streams.errors, false).message(error.message());
        return kExitFailure;
    }
    if (options.mode == CliMode::Output)
        return runOutputCopy(options, streams, codePage->number());
    return CliRun(options, streams, *codePage).run();
}

}  // namespace norvast
