#pragma once

#include "cli/clioptiontable.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace norvast {

enum class CliMode {
    Filter,       // one input, its converted text to standard output
    InPlace,      // back up and replace each file, as the window's save does
    Check,        // list the files that still hold comments; change nothing
    Diff,         // a patch of what --in-place would change, in the files' own bytes
    Utf8Diff,     // the same changes as a unified diff of the decoded lines, in UTF-8
    Restore,      // put backup/NAME back over each file, keeping its current bytes
    RestoreList,  // list the backups kept for each file
    Output,       // a converted copy of the inputs in outputFolder; the originals untouched
};

struct CliOptions {
    CliMode mode = CliMode::Filter;
    std::optional<int> codePage;  // the system's code page when unset
    QStringList paths;            // "-" is standard input; none at all means standard input
    QString outputFolder;         // for CliMode::Output
    QStringList excludes;         // globs: copied unconverted with --output, else skipped
    bool quiet = false;           // nothing on standard output and no summary; failures still
    CheckFormat checkFormat = CheckFormat::Text;
    // An Office document with a signed VBA project is converted without its signature rather
    // than refused.
    bool dropSignature = false;
    // Folder walks take Office documents too, and --output converts them in folder copies.
    bool officeDocuments = false;
};

// What the command line asks for: either a run, or text to print and an exit code (help,
// version, usage errors).
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    QString standardOutput;
    QString errorMessage;  // one line, without the program's name
    QString usage;         // for standard error after the message; may be empty
    int exitCode = 0;
};

// The version --version prints.
QString cliVersion();

// `arguments` includes the program name first, as QCoreApplication::arguments() gives it.
// Without a PATH the run would read standard input; when that is a terminal, nobody is about
// to pipe a file in, so the usage is printed instead of waiting in silence.
ParsedCommandLine parseCommandLine(const QStringList& arguments,
                                   bool standardInputIsTerminal = false);

}  // namespace norvast
