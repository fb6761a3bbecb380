/*
 * Describes each command line mode as one row of a constant table, which the rest of a run
 * consults instead of testing the mode. A row holds flags, a save target, and pointers to the
 * functions that make its report and its summary line; modeTraits finds the row, and workerThreads
 * derives the thread count from it. The summary functions only format the counts of a finished
 * RunTotals, and the report functions adapt the check and diff code to the two signatures of
 * ChangeReport. Nothing here changes after start.
 */
#include "cli/climodes.h"

#include "cli/bytemodes.h"
#include "cli/checkreport.h"
#include "cli/linediff.h"
#include "cli/savenotes.h"
#include "convert/sourcetext.h"
#include "platform/codepage.h"

#include <algorithm>
#include <thread>

namespace norvast {

namespace {

// A save waits for the disk (each file and its backup are flushed before they replace
// anything), and the waits of several threads overlap.
constexpr int kWorkerThreads = 8;

QString plural(qint64 count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular: 0 gives "0 files", 1 "1 file", 2 "2 files".
    // Both words are read as Latin-1.
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString files(qint64 count) {
    return plural(count, "file", "files");
}

QString lines(qint64 count) {
    return plural(count, "line", "lines");
}

QString failures(qint64 count) {
    return plural(count, "failure", "failures");
}

// "N files converted, N lines, N lines changed, N failures": how the summary of every mode
// that converts files in place or shows what would change begins.
QString convertedSummary(const RunTotals& totals) {
    // With 2 files converted, 120 lines, 1 line changed and no failure this gives "2 files
    // converted, 120 lines, 1 line changed, 0 failures".
    return QStringLiteral("%1 converted, %2, %3 changed, %4")
        .arg(files(totals.filesConverted), lines(totals.lines), lines(totals.linesChanged),
             failures(totals.failures));
}

// Converted and written are separate counts: a file none of whose lines change is converted but
// not saved over.
QString inPlaceSummary(const RunTotals& totals) {
    return convertedSummary(totals) +
           QStringLiteral("; %1 written").arg(files(totals.filesWritten));
}

QString checkSummary(const RunTotals& totals) {
    return convertedSummary(totals) +
           QStringLiteral("; %1 with comments").arg(files(totals.filesChanged));
}

QString diffSummary(const RunTotals& totals) {
    return convertedSummary(totals) +
           QStringLiteral("; %1 would change").arg(files(totals.filesChanged));
}

// A restore converts nothing, so its count of files comes from filesWritten.
QString restoreSummary(const RunTotals& totals) {
    return QStringLiteral("%1 restored, %2")
        .arg(files(totals.filesWritten), failures(totals.failures));
}

// Listing writes nothing, so the files it handled are counted in filesConverted, although the word
// shown is "listed".
QString listSummary(const RunTotals& totals) {
    return QStringLiteral("%1 listed, %2")
        .arg(files(totals.filesConverted), failures(totals.failures));
}

// Does not start with convertedSummary because the copied files, which filesConverted leaves out,
// go between the lines changed and the failures.
QString outputSummary(const RunTotals& totals) {
    return QStringLiteral("%1 converted, %2, %3 changed; %4 copied; %5")
        .arg(files(totals.filesConverted), lines(totals.lines), lines(totals.linesChanged),
             files(totals.filesCopied), failures(totals.failures));
}

QByteArray checkDecoded(const QString& file, const QString& module, CheckFormat format,
                        const DecodedConversion& decoded, const CodePage& codePage) {
    // The code page passed on is worked out from the format the text was read in and the run's
    // code page; json reports it as "codePage".
    return checkReport(file, decoded.original.lines, decoded.converted, format,
                       encodingCodePage(decoded.original.format, codePage.number()), module);
}

// The format parameter is unnamed because --format is accepted only with --check; it stays in the
// signature so that the function fits ChangeReport::onBytes.
QByteArray diffOnBytes(const QString& file, const QString& module, CheckFormat,
                       const ByteText& text, const ShownText& shown, RunResult& run) {
    return unifiedDiff(moduleLabel(file, module), text, shown, run);
}

QByteArray diffDecoded(const QString& file, const QString& module, CheckFormat,
                       const DecodedConversion& decoded, const CodePage& codePage) {
    // The notes, made from the original text and the code page, are handed to the diff here, while
    // diffOnBytes passes `run` instead.
    return unifiedDiff(moduleLabel(file, module), decoded.original.lines, decoded.converted,
                       saveChangeNotes(decoded.original, codePage));
}

// checkReport is overloaded. The type of onBytes selects the overload that takes ByteText; the one
// taking line lists is reached through checkDecoded.
constexpr ChangeReport kCheckReport{&checkReport, &checkDecoded};
constexpr ChangeReport kDiffReport{&diffOnBytes, &diffDecoded};

// Fields a row leaves out keep the defaults of ModeTraits: false, SaveTarget::None or a null
// pointer. Designated initializers must follow the order in which the struct declares its fields.
// Filter has no summary, and Diff sets printsPatch where Utf8Diff has a report.
constexpr ModeTraits kModes[] = {
    {.mode = CliMode::Filter,
     .takesStandardInput = true,
     .oneInput = true,
     .printsToOutput = true,
     .printsFileBytes = true},
    {.mode = CliMode::InPlace,
     .writesFiles = true,
     .save = SaveTarget::InPlace,
     .summary = &inPlaceSummary},
    {.mode = CliMode::Check,
     .takesStandardInput = true,
     .printsToOutput = true,
     .report = &kCheckReport,
     .exitsOneOnComments = true,
     .framesReport = true,
     .summary = &checkSummary},
    {.mode = CliMode::Diff,
     .takesStandardInput = true,
     .printsToOutput = true,
     .printsFileBytes = true,
     .printsPatch = true,
     .summary = &diffSummary},
    {.mode = CliMode::Utf8Diff,
     .takesStandardInput = true,
     .printsToOutput = true,
     .report = &kDiffReport,
     .summary = &diffSummary},
    {.mode = CliMode::Restore,
     .readsBackups = true,
     .writesFiles = true,
     .summary = &restoreSummary},
    {.mode = CliMode::RestoreList,
     .readsBackups = true,
     .printsToOutput = true,
     .summary = &listSummary},
    {.mode = CliMode::Output,
     .writesFiles = true,
     .save = SaveTarget::Copy,
     .summary = &outputSummary},
};

}  // namespace

// Each CliMode value needs a row in kModes, because the search result is dereferenced without a
// test for the end. The reference points into the constant table and stays valid for the whole
// program.
const ModeTraits& modeTraits(CliMode mode) {
    return *std::find_if(std::begin(kModes), std::end(kModes),
                         [mode](const ModeTraits& row) { return row.mode == mode; });
}

// Modes that write files get all 8 threads whatever the number of cores. For the others 4 cores
// give 4 threads and 16 give 8; hardware_concurrency may return 0 when the number is unknown,
// which the lower bound turns into 1.
int workerThreads(const ModeTraits& mode) {
    if (mode.writesFiles)
        return kWorkerThreads;
    // The modes that only read and print keep every core busy without waiting: one thread
    // each.
    return std::clamp(int(std::thread::hardware_concurrency()), 1, kWorkerThreads);
}

}  // namespace norvast
