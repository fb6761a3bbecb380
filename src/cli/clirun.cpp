#include "cli/clirun.h"

#include "cli/bytemodes.h"
#include "cli/checkreport.h"
#include "cli/climessages.h"
#include "cli/climodes.h"
#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/excludepatterns.h"
#include "cli/exitcodes.h"
#include "cli/filepatch.h"
#include "cli/inputlist.h"
#include "cli/officeconversion.h"
#include "cli/orderedrun.h"
#include "cli/outputrun.h"
#include "cli/versionlisting.h"
#include "convert/savedbytes.h"
#include "convert/sourcetext.h"
#include "files/backupversions.h"
#include "files/paths.h"
#include "files/savebatch.h"
#include "files/sourcecontent.h"
#include "files/sourceloader.h"
#include "files/versionedsave.h"
#include "platform/codepage.h"
#include "platform/codepagetable.h"
#include "platform/exception.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace norvast {

namespace {

// What became of one input; made on a worker thread, reported on the main thread.
struct Outcome {
    QString failure;  // the message, when the input failed
    RunResult run;
    bool written = false;
    QByteArray output;  // for standard output: the converted text, a --check line or a diff
    QString note;       // what the user should know of a file handled without a failure
};

// The file's folder and name as the window's open dialog would give them: an absolute path in
// the platform's separators, cut after its last separator.
SplitPath chosenPath(const QString& filePath) {
    return splitChosenPath(QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath()));
}

// The code pages a worker converts with, made on its first use: the run's, and the UTF-8 one
// for files in UTF-8. (A CodePage may be shared between threads; a worker pool that passes no
// state to its workers can replace this with two members of the run.)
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

// Runs one mode over its inputs; what the mode does is read from its row of the mode table.
class CliRun {
public:
    CliRun(const CliOptions& options, const CliStreams& streams, const CodePage& codePage)
        : options_(options),
          mode_(modeTraits(options.mode)),
          streams_(streams),
          codePage_(codePage),
          report_(streams.errors, streams.errorsIsTerminal && !options.quiet) {}

    int run() {
        const ExcludePatterns excluded(options_.excludes);
        if (mode_.oneInput)
            return runOne(excluded);

        // Everything standard input holds is read before any file is converted.
        if (options_.paths.isEmpty() || options_.paths.contains(QStringLiteral("-")))
            standardInput_ = streams_.input.readAll();
        report_.setTotal(0);
        if (mode_.framesReport)
            write(checkReportStart(options_.checkFormat));
        // The folders are walked on a thread of their own while the files found so far are
        // converted; the walk has a code page of its own for the projects it reads.
        const CodePage walkCodePage(codePage_.number());
        std::atomic<int> found = 0;
        runInOrderAsFound<CliInput, Outcome, WorkerCodePages>(
            workerThreads(mode_),
            [&](const std::function<void(CliInput)>& add) {
                collectInputs(options_.paths, walkCodePage, excluded, options_.officeDocuments,
                              [&](CliInput input) {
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
            },
            WhileWaiting<CliInput>{CliReport::kSlowFile, [&](int i, const CliInput& input) {
                                       report_.setTotal(found);
                                       report_.working(i, input.displayPath);
                                   }});
        return finish();
    }

private:
    // A mode whose output is one file's text: one input at most, on this thread.
    int runOne(const ExcludePatterns& excluded) {
        const std::vector<CliInput> inputs =
            collectInputs(options_.paths, codePage_, excluded, options_.officeDocuments);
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
        // Every file written is durable under its name before the run reports.
        saves_.finish();
        if (mode_.framesReport)
            write(checkReportEnd(options_.checkFormat, wroteReport_, totals_.failures == 0));
        report_.finish();
        if (mode_.summary != nullptr && !options_.quiet)
            report_.message(mode_.summary(totals_));

        if (totals_.failures > 0)
            return kExitFailure;
        if (mode_.exitsOneOnComments && totals_.filesChanged > 0)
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
            if (input.isStandardInput() && !mode_.takesStandardInput)
                throw Exception(climessages::standardInputInPlace());
            if (mode_.readsBackups)
                restoreOrList(input, outcome);
            else
                convert(input, codePages, outcome);
        } catch (const Exception& error) {
            outcome.failure = error.message();
        } catch (const std::exception& error) {
            outcome.failure = QString::fromLocal8Bit(error.what());
        }
        return outcome;
    }

    void convert(const CliInput& input, WorkerCodePages& codePages, Outcome& outcome) const {
        SplitPath chosen;
        InputContent content;
        if (input.isStandardInput()) {
            content = inputContentOf(standardInput_);
        } else {
            chosen = chosenPath(input.filePath);
            content = readInputContent(LoadPath(chosen.folder, chosen.name));
        }
        if (content.document) {
            convertDocument(input, chosen, content, outcome);
            return;
        }
        const QByteArray& bytes = content.bytes;
        if (mode_.report != nullptr) {
            outcome.output = changeReport(*mode_.report, input, bytes, codePages, outcome.run);
            return;
        }
        const SavedBytes saved = savedBytes(bytes, *codePages.codePage);
        outcome.run = saved.run;
        if (mode_.printsPatch) {
            if (!saved.kept())
                outcome.output =
                    savePatch(input.displayPath, bytes, saved.converted, codePage_.number());
            return;
        }
        if (mode_.printsToOutput)
            outcome.output = saved.converted;
        if (mode_.writesFiles && !saved.kept())
            save(chosen, bytes, saved.converted, outcome);
    }

    void save(const SplitPath& chosen, const QByteArray& bytes, const QByteArray& converted,
              Outcome& outcome) const {
        const SaveReport save =
            saveWithBackup(savePlanFor(chosen.folder, chosen.name, bytes, converted), &saves_);
        outcome.written = true;
        // What was read is the backup: other bytes on disk came after the read.
        const QString changedBy = !save.changedDuringSaveKeptAs.isEmpty()
                                      ? save.changedDuringSaveKeptAs
                                      : save.otherBytesKeptAs;
        if (!changedBy.isEmpty())
            throw Exception(climessages::changedWhileConverted(messages::absolutePath(changedBy)));
    }

    // An Office document: its modules are converted, each reported under FILE:MODULE, and what
    // is written or printed as the converted file is the whole document.
    void convertDocument(const CliInput& input, const SplitPath& chosen,
                         const InputContent& content, Outcome& outcome) const {
        const OfficeConversion conversion = convertModules(*content.document, codePage_.number());
        outcome.run = conversion.run;
        const bool changes = conversion.run.linesChanged > 0;
        if (mode_.report != nullptr) {
            outcome.output =
                mode_.mode == CliMode::Check
                    ? officeCheckReport(input.displayPath, options_.checkFormat, conversion)
                    : officeUtf8Diff(input.displayPath, conversion);
            return;
        }
        if (mode_.printsPatch) {
            outcome.output = officePatch(input.displayPath, conversion);
            return;
        }
        if (!changes) {
            if (mode_.printsToOutput)
                outcome.output = content.bytes;
            return;
        }
        bool signatureDropped = false;
        const QByteArray converted =
            savedDocument(*content.document, conversion, options_.dropSignature, signatureDropped);
        if (signatureDropped)
            outcome.note = climessages::vbaSignatureDropped();
        if (mode_.printsToOutput)
            outcome.output = converted;
        if (mode_.writesFiles)
            save(chosen, content.bytes, converted, outcome);
    }

    // On the file's bytes, text is decoded only where it is shown.
    QByteArray changeReport(const ChangeReport& report, const CliInput& input,
                            const QByteArray& bytes, WorkerCodePages& codePages,
                            RunResult& run) const {
        const CodePage& codePage = *codePages.codePage;
        return withSourceText(
            bytes, codePage,
            [&](const ByteText& text) {
                const CodePageTable* table =
                    text.units() == TextUnits::Bytes ? &codePageTable(codePage) : nullptr;
                // Only UTF-8 text is shown through the UTF-8 code page: no other opens one.
                const CodePage& utf8 =
                    text.units() == TextUnits::Utf8 ? codePages.utf8CodePage() : codePage;
                return report.onBytes(input.displayPath, options_.checkFormat, text,
                                      {codePage, utf8, table}, run);
            },
            [&](const DecodedConversion& decoded) {
                run = decoded.run;
                if (decoded.run.linesChanged == 0)
                    return QByteArray();
                return report.onDecoded(input.displayPath, options_.checkFormat, decoded, codePage);
            });
    }

    const CodePageTable& codePageTable(const CodePage& workerCodePage) const {
        std::call_once(tableMade_, [&] { table_.emplace(workerCodePage); });
        return *table_;
    }

    void restoreOrList(const CliInput& input, Outcome& outcome) const {
        const SplitPath chosen = chosenPath(input.filePath);
        if (mode_.writesFiles) {
            outcome.written = restoreFromBackup(chosen.folder, chosen.name).changedDisk;
        }
        if (mode_.printsToOutput)
            outcome.output = versionListing(
                input.displayPath, listBackupVersions(BackupFilePath(chosen.folder, chosen.name)));
    }

    // Standard output, made to reach a terminal at once.
    bool write(const QByteArray& bytes) {
        return bytes.isEmpty() || streams_.output.write(bytes) == bytes.size();
    }

    // Runs on the main thread, in input order.
    void record(const CliInput& input, const Outcome& outcome) {
        if (outcome.failure.isEmpty() && !outcome.output.isEmpty()) {
            const bool written = (!mode_.framesReport || !wroteReport_ ||
                                  write(checkReportSeparator(options_.checkFormat))) &&
                                 write(outcome.output);
            wroteReport_ = true;
            if (!written) {
                report_.failure(input.displayPath, messages::streamWriteError());
                ++totals_.failures;
                return;
            }
        }
        if (!outcome.note.isEmpty() && !options_.quiet)
            report_.failure(input.displayPath, outcome.note);
        if (!outcome.failure.isEmpty()) {
            report_.failure(input.displayPath, outcome.failure);
            ++totals_.failures;
            return;
        }
        ++totals_.filesConverted;
        totals_.lines += outcome.run.lines;
        totals_.linesChanged += outcome.run.linesChanged;
        // One rule for every mode: a file changes only when one of its lines loses a comment.
        if (outcome.run.linesChanged > 0)
            ++totals_.filesChanged;
        if (outcome.written)
            ++totals_.filesWritten;
    }

    const CliOptions& options_;
    const ModeTraits& mode_;
    const CliStreams& streams_;
    const CodePage& codePage_;
    // The code page's table for the many short pieces --check and --diff show: made once, by
    // the first worker that needs it, and only read after that.
    mutable std::once_flag tableMade_;
    mutable std::optional<CodePageTable> table_;
    // The --in-place saves, made durable folder by folder; used by every worker.
    mutable SaveBatch saves_;
    CliReport report_;
    QByteArray standardInput_;
    RunTotals totals_;
    bool wroteReport_ = false;  // a file's report is on standard output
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
