#include "cli/outputrun.h"

#include "cli/climessages.h"
#include "cli/climodes.h"
#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/clirun.h"
#include "cli/excludepatterns.h"
#include "cli/exitcodes.h"
#include "cli/officeconversion.h"
#include "cli/orderedrun.h"
#include "cli/outputtree.h"
#include "convert/savedbytes.h"
#include "files/filenames.h"
#include "files/filestamp.h"
#include "files/filesystem.h"
#include "files/sourceloader.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace norvast {

namespace {

struct FileOutcome {
    QString failure;
    QString note;  // what the user should know of a file copied without a failure
    RunResult run;
};

// The code page a worker converts with, made on its first use.
using WorkerCodePage = std::optional<CodePage>;

bool isSameOrInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// `path` with its links resolved as far as it exists: the folder a not yet existing output
// folder would be made in decides where it lies.
QString resolvedPath(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    for (const QString& name : missing)
        resolved = QDir::cleanPath(resolved + u'/' + name);
    return resolved;
}

// Makes `path` and the folders above it that are missing, top down.
void makeFolderChain(const QString& path) {
    QStringList missing;
    for (QString folder = path; !entryExists(folder); folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        if (QFileInfo(folder).path() == folder)
            break;
    }
    for (const QString& folder : missing)
        makeFolder(folder);
}

class OutputCopy {
public:
    OutputCopy(const CliOptions& options, const CliStreams& streams, int codePage)
        : options_(options),
          mode_(modeTraits(CliMode::Output)),
          codePage_(codePage),
          report_(streams.errors, streams.errorsIsTerminal && !options.quiet) {}

    int run() {
        const CodePage codePage(codePage_);
        const OutputTree tree = planOutputTree(options_.paths, ExcludePatterns(options_.excludes),
                                               codePage, options_.officeDocuments);
        const std::optional<QString> folder = prepareOutputFolder(tree);
        if (!folder)
            return kExitFailure;
        output_ = *folder;

        for (const OutputProblem& problem : tree.problems)
            fail(problem.where, problem.message);
        makeFolders(tree.folders);

        const int count = int(tree.files.size());
        report_.setTotal(count);
        report_.progress(0);
        runInOrder<FileOutcome, WorkerCodePage>(
            count, workerThreads(mode_),
            [&](int i, WorkerCodePage& codePage) {
                return writeCopy(tree.files[size_t(i)], codePage);
            },
            [&](int i, FileOutcome& outcome) {
                record(tree.files[size_t(i)], outcome);
                report_.progress(i + 1);
            },
            WhileWaiting<int>{CliReport::kSlowFile, [&](int i, const int&) {
                                  report_.working(i, tree.files[size_t(i)].displayPath);
                              }});
        report_.finish();
        if (!options_.quiet)
            report_.message(mode_.summary(totals_));
        return totals_.failures > 0 ? kExitFailure : kExitSuccess;
    }

private:
    // Checks the output folder and makes it; its path with links resolved, or nothing when
    // it is refused (a message has been given).
    std::optional<QString> prepareOutputFolder(const OutputTree& tree) {
        if (!isEncodableFileName(options_.outputFolder)) {
            report_.message(undecodableNameMessage(options_.outputFolder));
            return std::nullopt;
        }
        const QString given = QFileInfo(options_.outputFolder).absoluteFilePath();
        const QString resolved = resolvedPath(options_.outputFolder);
        for (const QString& copied : tree.copiedTrees) {
            const QString resolvedTree = resolvedPath(copied);
            if (isSameOrInside(resolved, resolvedTree) || isSameOrInside(given, copied)) {
                report_.message(climessages::outputInsideInput(given, copied));
                return std::nullopt;
            }
        }
        const QFileInfo info(resolved);
        if (info.exists() && !info.isDir()) {
            report_.message(climessages::outputNotAFolder(given));
            return std::nullopt;
        }
        if (info.exists() &&
            !QDir(resolved)
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                 .isEmpty()) {
            report_.message(climessages::outputNotEmpty(given));
            return std::nullopt;
        }
        try {
            makeFolderChain(resolved);
        } catch (const Exception& error) {
            report_.message(error.message());
            return std::nullopt;
        }
        return resolved;
    }

    // Every folder of the copy, made here and nowhere else, so that a link can never stand
    // in its place: a file is only ever written into a folder this run made.
    void makeFolders(const QStringList& folders) {
        for (const QString& relative : folders) {
            const QString path = output_ + u'/' + relative;
            try {
                if (entryExists(path))
                    throw Exception(messages::unableToCreateDirectory(
                        path, systemerror::text(systemerror::Failure::AlreadyExists)));
                makeFolder(path);
            } catch (const Exception& error) {
                fail(path, error.message());
            }
        }
    }

    // Runs on a worker thread.
    FileOutcome writeCopy(const OutputFile& file, WorkerCodePage& workerCodePage) const {
        FileOutcome outcome;
        try {
            const FileStamp stamp = readFileStamp(file.source);
            QByteArray bytes;
            if (file.convert) {
                if (!workerCodePage)
                    workerCodePage.emplace(codePage_);
                const CodePage& codePage = *workerCodePage;
                InputContent content = readInputContent(file.source);
                bytes = std::move(content.bytes);
                // As --in-place writes it, and a file it keeps keeps its bytes.
                if (content.document) {
                    const OfficeConversion conversion =
                        convertModules(*content.document, codePage_);
                    outcome.run = conversion.run;
                    bool signatureDropped = false;
                    if (conversion.run.linesChanged > 0)
                        bytes = savedDocument(*content.document, conversion, options_.dropSignature,
                                              signatureDropped);
                    if (signatureDropped)
                        outcome.note = climessages::vbaSignatureDropped();
                } else {
                    SavedBytes saved = savedBytes(bytes, codePage);
                    outcome.run = saved.run;
                    if (!saved.kept())
                        bytes = std::move(saved.converted);
                }
            } else {
                const std::optional<QByteArray> read = readExistingFile(file.source);
                if (!read)
                    throw Exception(messages::cannotOpenFile(
                        file.source, systemerror::text(systemerror::Failure::NoSuchFile)));
                bytes = *read;
            }
            const QString target = output_ + u'/' + file.relativePath;
            if (!isPlainFolder(QFileInfo(target).path()))
                throw Exception(messages::cannotCreateFile(
                    target, systemerror::text(systemerror::Failure::NotAFolder)));
            // A new file in a new tree, like a copy by cp: nothing to protect from a crash, so
            // the system writes it to disk in its own time.
            PendingFile copy(QFileInfo(target).path(), target, bytes, ownAccess(stamp),
                             Durability::Unflushed);
            copy.publishAsNew(target);
            applyFileTimes(target, stamp);
        } catch (const Exception& error) {
            outcome.failure = error.message();
        } catch (const std::exception& error) {
            outcome.failure = QString::fromLocal8Bit(error.what());
        }
        return outcome;
    }

    // The output folder itself, or a folder below it none of whose parts is a link.
    bool isPlainFolder(const QString& folder) const {
        for (QString path = folder; path != output_; path = QFileInfo(path).path()) {
            const QFileInfo info(path);
            if (!isSameOrInside(path, output_) || info.isSymLink() || !info.isDir())
                return false;
        }
        return true;
    }

    // Runs on the main thread, in input order.
    void record(const OutputFile& file, const FileOutcome& outcome) {
        if (!outcome.note.isEmpty() && !options_.quiet)
            report_.failure(file.displayPath, outcome.note);
        if (!outcome.failure.isEmpty()) {
            fail(file.displayPath, outcome.failure);
            return;
        }
        if (!file.convert) {
            ++totals_.filesCopied;
            return;
        }
        ++totals_.filesConverted;
        totals_.lines += outcome.run.lines;
        totals_.linesChanged += outcome.run.linesChanged;
    }

    void fail(const QString& where, const QString& message) {
        if (where.isEmpty())
            report_.message(message);
        else
            report_.failure(where, message);
        ++totals_.failures;
    }

    const CliOptions& options_;
    const ModeTraits& mode_;
    const int codePage_;
    CliReport report_;
    QString output_;
    RunTotals totals_;
};

}  // namespace

int runOutputCopy(const CliOptions& options, const CliStreams& streams, int codePage) {
    return OutputCopy(options, streams, codePage).run();
}

}  // namespace norvast
