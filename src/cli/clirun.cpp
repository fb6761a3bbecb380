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
#include "cli/orderedrun.h"
#include "cli/outputcopy.h"
#include "cli/outputtree.h"
#include "cli/versionlisting.h"
#include "convert/inputconversion.h"
#include "convert/sourcetext.h"
#include "files/backupversions.h"
#include "files/filestamp.h"
#include "files/filesystem.h"
#include "files/paths.h"
#include "files/savebatch.h"
#include "files/sourceloader.h"
#include "files/versionedsave.h"
#include "platform/codepage.h"
#include "platform/codepagetable.h"
#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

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

// One input of a run; with --output also where its copy goes, and whether it is converted or
// copied as it is.
struct RunInput {
    CliInput input;
    QString copyPath;
    bool convert = true;
};

// Workers keep nothing of their own between inputs.
struct NoWorkerState {};

// The file's folder and name as the window's open dialog would give them: an absolute path in
// the platform's separators, cut after its last separator.
SplitPath chosenPath(const QString& filePath) {
    return splitChosenPath(QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath()));
}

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
        if (mode_.save == SaveTarget::Copy)
            return runCopy(excluded);

        // Everything standard input holds is read before any file is converted.
        if (options_.paths.isEmpty() || options_.paths.contains(QStringLiteral("-")))
            standardInput_ = streams_.input.readAll();
        report_.setTotal(0);
        if (mode_.framesReport)
            write(checkReportStart(options_.checkFormat));
        // The folders are walked on a thread of their own while the files found so far are
        // converted.
        runAll([&](const std::function<void(RunInput)>& add) {
            collectInputs(options_.paths, codePage_, excluded, options_.officeDocuments,
                          [&](CliInput input) {
                              ++found_;
                              add({std::move(input), QString()});
                          });
        });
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
        for (const CliInput& input : inputs) {
            const RunInput item{input, QString()};
            Outcome outcome = handle(item);
            record(item, outcome);
        }
        return finish();
    }

    // A mode that writes into a copy: everything the copy holds is known, and its folders
    // made, before the first file is written.
    int runCopy(const ExcludePatterns& excluded) {
        const OutputTree tree =
            planOutputTree(options_.paths, excluded, codePage_, options_.officeDocuments);
        try {
            copy_.emplace(options_.outputFolder, tree);
        } catch (const Exception& error) {
            report_.message(error.message());
            return kExitFailure;
        }
        for (const OutputProblem& problem : tree.problems)
            fail(problem.where, problem.message);
        copy_->makeFolders(tree.folders, [this](const QString& folder, const QString& message) {
            fail(folder, message);
        });

        found_ = int(tree.files.size());
        report_.setTotal(found_);
        report_.progress(0);
        runAll([&](const std::function<void(RunInput)>& add) {
            for (const OutputFile& file : tree.files)
                add({{file.displayPath, file.source, QString()}, file.relativePath, file.convert});
        });
        return finish();
    }

    // Handles the inputs `produce` adds on the worker threads and records them here, in order.
    void runAll(const std::function<void(const std::function<void(RunInput)>&)>& produce) {
        runInOrderAsFound<RunInput, Outcome, NoWorkerState>(
            workerThreads(mode_), produce,
            [&](const RunInput& item, NoWorkerState&) { return handle(item); },
            [&](int i, const RunInput& item, Outcome& outcome) {
                record(item, outcome);
                report_.setTotal(found_);
                report_.progress(i + 1);
            },
            WhileWaiting<RunInput>{CliReport::kSlowFile, [&](int i, const RunInput& item) {
                                       report_.setTotal(found_);
                                       report_.working(i, item.input.displayPath);
                                   }});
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
    Outcome handle(const RunInput& item) const {
        Outcome outcome;
        const CliInput& input = item.input;
        try {
            if (!input.error.isEmpty())
                throw Exception(input.error);
            if (input.isStandardInput() && !mode_.takesStandardInput)
                throw Exception(climessages::standardInputInPlace());
            if (mode_.readsBackups)
                restoreOrList(input, outcome);
            else if (!item.convert)
                copyAsItIs(item);
            else
                convert(item, outcome);
        } catch (const office::SignedProjectError&) {
            outcome.failure = climessages::signedVbaProject();
        } catch (const Exception& error) {
            outcome.failure = error.message();
        } catch (const std::exception& error) {
            outcome.failure = QString::fromLocal8Bit(error.what());
        }
        return outcome;
    }

    // Where an input is read: a copy names its original as the tree found it, the other modes
    // as the window's open dialog would.
    QString readPath(const CliInput& input) const {
        if (mode_.save == SaveTarget::Copy)
            return input.filePath;
        const SplitPath chosen = chosenPath(input.filePath);
        return LoadPath(chosen.folder, chosen.name);
    }

    void convert(const RunInput& item, Outcome& outcome) const {
        const CliInput& input = item.input;
        // A copy takes its original's access and times, as they were before it was read.
        std::optional<FileStamp> stamp;
        if (mode_.save == SaveTarget::Copy)
            stamp = readFileStamp(input.filePath);
        const InputConversion conversion =
            input.isStandardInput() ? InputConversion(standardInput_, codePage_, QString())
                                    : InputConversion::read(readPath(input), codePage_);
        if (mode_.report != nullptr) {
            outcome.output = changeReport(*mode_.report, input, conversion, outcome.run);
            return;
        }
        const ConvertedInput converted = conversion.convert();
        outcome.run = converted.run;
        if (mode_.printsPatch) {
            outcome.output = patches(input, conversion, converted);
            return;
        }
        if (mode_.printsToOutput)
            outcome.output =
                withNote(conversion.converted(converted, options_.dropSignature), outcome);
        switch (mode_.save) {
            case SaveTarget::None:
                break;
            case SaveTarget::InPlace:
                if (converted.run.changes())
                    save(chosenPath(input.filePath), conversion.bytes(),
                         withNote(conversion.saved(converted, options_.dropSignature), outcome),
                         outcome);
                break;
            case SaveTarget::Copy:
                copy_->write(item.copyPath,
                             withNote(conversion.saved(converted, options_.dropSignature), outcome),
                             *stamp);
                outcome.written = true;
                break;
        }
    }

    // The converted bytes; what the user should know of them goes into the outcome's note.
    static QByteArray withNote(ConvertedBytes converted, Outcome& outcome) {
        if (converted.signatureDropped)
            outcome.note = climessages::vbaSignatureDropped();
        return std::move(converted.bytes);
    }

    // A file a copy takes as it is, byte for byte.
    void copyAsItIs(const RunInput& item) const {
        const QString& source = item.input.filePath;
        const FileStamp stamp = readFileStamp(source);
        const std::optional<QByteArray> bytes = readExistingFile(source);
        if (!bytes)
            throw Exception(messages::cannotOpenFile(
                source, systemerror::text(systemerror::Failure::NoSuchFile)));
        copy_->write(item.copyPath, *bytes, stamp);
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

    // What stands between the entries of two files, or of two modules of a document.
    QByteArray entrySeparator() const {
        return mode_.framesReport ? checkReportSeparator(options_.checkFormat) : QByteArray();
    }

    // The entries of every text of an input that changes, joined as the entries of files are.
    template <typename Entry>
    QByteArray eachText(const InputConversion& conversion, Entry&& entry) const {
        QByteArray all;
        for (size_t i = 0; i < conversion.texts().size(); ++i) {
            const QByteArray one = entry(i, conversion.texts()[i]);
            if (one.isEmpty())
                continue;
            if (!all.isEmpty())
                all += entrySeparator();
            all += one;
        }
        return all;
    }

    // --diff: the patch from each changed text's bytes to what a save writes for it.
    QByteArray patches(const CliInput& input, const InputConversion& conversion,
                       const ConvertedInput& converted) const {
        return eachText(conversion, [&](size_t i, const InputText& text) {
            const SavedBytes& saved = converted.texts[i];
            if (!saved.run.changes())
                return QByteArray();
            return savePatch(moduleLabel(input.displayPath, text.module), text.bytes,
                             saved.converted, conversion.codePage().number());
        });
    }

    // On a text's bytes, it is decoded only where it is shown.
    QByteArray changeReport(const ChangeReport& report, const CliInput& input,
                            const InputConversion& conversion, RunResult& run) const {
        const CodePage& codePage = conversion.codePage();
        return eachText(conversion, [&](size_t, const InputText& text) {
            RunResult textRun;
            QByteArray entries = withSourceText(
                text.bytes, codePage,
                [&](const ByteText& bytes) {
                    const CodePageTable* table =
                        bytes.units() == TextUnits::Bytes && codePage.number() == codePage_.number()
                            ? &codePageTable()
                            : nullptr;
                    // Only UTF-8 text is shown through the UTF-8 code page.
                    const CodePage& utf8 =
                        bytes.units() == TextUnits::Utf8 ? utf8CodePage_ : codePage;
                    return report.onBytes(input.displayPath, text.module, options_.checkFormat,
                                          bytes, {codePage, utf8, table}, textRun);
                },
                [&](const DecodedConversion& decoded) {
                    textRun = decoded.run;
                    if (!decoded.run.changes())
                        return QByteArray();
                    return report.onDecoded(input.displayPath, text.module, options_.checkFormat,
                                            decoded, codePage);
                });
            run.lines += textRun.lines;
            run.linesChanged += textRun.linesChanged;
            return entries;
        });
    }

    const CodePageTable& codePageTable() const {
        std::call_once(tableMade_, [&] { table_.emplace(codePage_); });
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

    // A failure the run finds before it converts anything: `where` is a path, or empty.
    void fail(const QString& where, const QString& message) {
        if (where.isEmpty())
            report_.message(message);
        else
            report_.failure(where, message);
        ++totals_.failures;
    }

    // Runs on the main thread, in input order.
    void record(const RunInput& item, const Outcome& outcome) {
        const CliInput& input = item.input;
        if (outcome.failure.isEmpty() && !outcome.output.isEmpty()) {
            const bool written =
                (!mode_.framesReport || !wroteReport_ || write(entrySeparator())) &&
                write(outcome.output);
            wroteReport_ = true;
            if (!written) {
                fail(input.displayPath, messages::streamWriteError());
                return;
            }
        }
        if (!outcome.note.isEmpty() && !options_.quiet)
            report_.failure(input.displayPath, outcome.note);
        if (!outcome.failure.isEmpty()) {
            fail(input.displayPath, outcome.failure);
            return;
        }
        if (!item.convert) {
            ++totals_.filesCopied;
            return;
        }
        ++totals_.filesConverted;
        totals_.lines += outcome.run.lines;
        totals_.linesChanged += outcome.run.linesChanged;
        // One rule for every mode: a file changes only when one of its lines loses a comment.
        if (outcome.run.changes())
            ++totals_.filesChanged;
        if (outcome.written)
            ++totals_.filesWritten;
    }

    const CliOptions& options_;
    const ModeTraits& mode_;
    const CliStreams& streams_;
    const CodePage codePage_;
    const CodePage utf8CodePage_{CodePage::kUtf8};
    // The code page's table for the many short pieces --check and --diff show: made once, by
    // the first worker that needs it, and only read after that.
    mutable std::once_flag tableMade_;
    mutable std::optional<CodePageTable> table_;
    // The --in-place saves, made durable folder by folder; used by every worker.
    mutable SaveBatch saves_;
    // Where --output writes, once its folder is made.
    std::optional<OutputCopy> copy_;
    CliReport report_;
    QByteArray standardInput_;
    std::atomic<int> found_ = 0;  // inputs found so far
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
    return CliRun(options, streams, *codePage).run();
}

}  // namespace norvast
