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
#include "convert/savedbytes.h"
#include "convert/sourcetext.h"
#include "files/backupversions.h"
#include "files/paths.h"
#include "files/sourceloader.h"
#include "files/versionedsave.h"
#include "platform/codepage.h"
#include "platform/codepagetable.h"
#include "platform/exception.h"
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
        SplitPath chosen;
        QByteArray bytes;
        if (input.isStandardInput()) {
            bytes = standardInput_;
        } else {
            chosen = chosenPath(input.filePath);
            bytes = readSourceBytes(LoadPath(chosen.folder, chosen.name));
        }
        if (options_.mode == CliMode::Check || options_.mode == CliMode::Diff) {
            outcome.output = changeReport(input, bytes, codePages, outcome.run);
        } else {
            const SavedBytes saved = savedBytes(bytes, *codePages.codePage);
            outcome.run = saved.run;
            if (options_.mode == CliMode::Filter)
                outcome.output = saved.converted;
            if (options_.mode == CliMode::InPlace && !saved.kept()) {
                saveWithBackup(savePlanFor(chosen.folder, chosen.name, bytes, saved.converted));
                outcome.written = true;
            }
        }
        // One rule for every mode: a file changes only when one of its lines loses a comment.
        outcome.changesText = outcome.run.linesChanged > 0;
    }

    // What --check or --diff prints for a file. On the file's bytes, text is decoded only
    // where it is shown.
    QByteArray changeReport(const CliInput& input, const QByteArray& bytes,
                            WorkerCodePages& codePages, RunResult& run) const {
        const CodePage& codePage = *codePages.codePage;
        const bool check = options_.mode == CliMode::Check;
        return withSourceText(
            bytes, codePage,
            [&](const ByteText& text) {
                const CodePageTable* table =
                    text.units() == TextUnits::Bytes ? &codePageTable(codePage) : nullptr;
                // Only UTF-8 text is shown through the UTF-8 code page: no other opens one.
                const CodePage& utf8 =
                    text.units() == TextUnits::Utf8 ? codePages.utf8CodePage() : codePage;
                const ShownText shown{codePage, utf8, table};
                return check ? checkReport(input.displayPath, text, shown, run)
                             : unifiedDiff(input.displayPath, text, shown, run);
            },
            [&](const DecodedConversion& decoded) {
                run = decoded.run;
                if (decoded.run.linesChanged == 0)
                    return QByteArray();
                if (check)
                    return checkReport(input.displayPath, decoded.original.lines,
                                       decoded.converted);
                return unifiedDiff(input.displayPath, decoded.original.lines, decoded.converted,
                                   saveChangeNotes(decoded.original, codePage));
            });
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
