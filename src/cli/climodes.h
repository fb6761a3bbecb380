#pragma once

#include "cli/clioptions.h"

#include <QByteArray>
#include <QString>

namespace norvast {

class ByteText;
class CodePage;
struct DecodedConversion;
struct RunResult;
struct ShownText;

// What a run counted, for its summary line.
struct RunTotals {
    qint64 filesConverted = 0;  // inputs handled without a failure, but those only copied
    qint64 filesChanged = 0;    // of those, the ones a line of which loses a comment
    qint64 filesWritten = 0;
    qint64 filesCopied = 0;  // --output: copied as they are
    qint64 lines = 0;
    qint64 linesChanged = 0;
    qint64 failures = 0;
};

// What --check or --diff-utf8 prints for one text (a file, or a `module` of an Office
// document in it), made on its bytes or on its decoded lines (both give the same text);
// nothing for a text none of whose lines would change.
struct ChangeReport {
    QByteArray (*onBytes)(const QString& file, const QString& module, CheckFormat format,
                          const ByteText& text, const ShownText& shown, RunResult& run);
    QByteArray (*onDecoded)(const QString& file, const QString& module, CheckFormat format,
                            const DecodedConversion& decoded, const CodePage& codePage);
};

// Where a mode writes the inputs it converts.
enum class SaveTarget {
    None,
    InPlace,  // over each file whose lines change, its original kept in the backup folder
    Copy,     // every file into a new tree below the output folder, the originals untouched
};

// Everything that tells one mode from another, one row per mode (climodes.cpp). Runs read
// their mode's row, never the mode itself.
struct ModeTraits {
    CliMode mode;
    // Each input stands for the versions in its backup folder (--restore), not for its text.
    bool readsBackups = false;
    // "-" (and no PATH) may stand for standard input, which has no name: a mode that changes
    // files or looks up their backups refuses it.
    bool takesStandardInput = false;
    // What it prints is one file's text, so it takes one input at most.
    bool oneInput = false;
    // It changes files: a save target, or a restore.
    bool writesFiles = false;
    SaveTarget save = SaveTarget::None;
    bool printsToOutput = false;
    // What it prints is the files' own bytes (converted text, a patch), not UTF-8 text.
    bool printsFileBytes = false;
    // What it prints for each file whose lines would change, instead of the converted text:
    // a report of the decoded lines, or the patch from the file's bytes to what a save writes.
    const ChangeReport* report = nullptr;
    bool printsPatch = false;
    // Exit code 1 when any file holds a comment.
    bool exitsOneOnComments = false;
    // Its output is one --check report in the run's CheckFormat, with a start and an end.
    bool framesReport = false;
    // Its last line on standard error; none without one.
    QString (*summary)(const RunTotals& totals) = nullptr;
};

const ModeTraits& modeTraits(CliMode mode);

// How many threads handle the files of a run in `mode`.
int workerThreads(const ModeTraits& mode);

}  // namespace norvast
