/*
 * Turns the argument list into a ParsedCommandLine that carries either the options of a run, a
 * help or version text for standard output, or an error message with its exit code. The accepted
 * options come from the table behind cliOptionSpecs(), which feeds both Qt's parser and the scan
 * for single-dash words made before it. After Qt's parsing, help and version are answered first,
 * then the mode is settled, and only then the options whose validity depends on the mode. Nothing
 * is printed here and the process is not ended; both are left to the caller.
 */
#include "cli/clioptions.h"

#include "cli/climessages.h"
#include "cli/clioptiontable.h"
#include "cli/exitcodes.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <utility>
#include <vector>

namespace norvast {

namespace {

// Given to Qt as the application description, so it appears inside Qt's help text, ahead of the
// option list; kEpilogue is appended after that text by hand.
const QString kDescription = QStringLiteral(
    "Removes apostrophe comments from Visual Basic 6 sources.\n"
    "\n"
    "A PATH is a file, a folder (searched for .bas .frm .cls .ctl .pag .dob; folders named\n"
    "backup are skipped), a .vbp project (the modules it lists) or - for standard input.\n"
    "Without a PATH, standard input is read.\n"
    "\n"
    "Without a mode, the converted text of the one input goes to standard output.\n"
    "\n"
    "Reports, listings and messages are UTF-8 text on pipes and in files; a Windows console\n"
    "shows them as characters. Converted text and --diff are the files' own bytes.");

// Qt's help begins "Usage: " and the program as it was started, which may be a full path
// ("C:\\tools\\norvast-cli.exe"); the help names the program instead.
QString helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    const QStringList arguments = QCoreApplication::arguments();
    // The name is taken from QCoreApplication, as Qt's help does, not from the list given to
    // parseCommandLine. If the help does not start as expected, for instance because "Usage: " is
    // translated, the text is left as it is.
    if (!arguments.isEmpty() && text.startsWith(usage + arguments.constFirst()))
        text.replace(usage.size(), arguments.constFirst().size(),
                     QCoreApplication::applicationName());
    return text;
}

// After the options: what comes out, what happens to the originals, and the exit codes.
const QString kEpilogue = QStringLiteral(
    "\n"
    "Output:\n"
    "  Converted text is written in the code page (--code-page N, else the system's 8-bit\n"
    "  code page, 949 on a Korean system), every line followed by CR LF. A file read with a\n"
    "  byte-order mark (UTF-8, UTF-16) is written in that encoding with its mark; any other\n"
    "  file in the code page without a mark, under 65001 too. Bytes the code page cannot\n"
    "  decode are written back unchanged.\n"
    "  --check prints one line per comment: FILE:LINE:COLUMN: COMMENT, LINE and COLUMN\n"
    "  counted from 1, COLUMN in characters of the decoded line. --check and --diff-utf8\n"
    "  print UTF-8; --diff prints the files' own bytes, so that patch -p1 or git apply\n"
    "  run in the same folder write what --in-place would (UTF-16 files are left out).\n"
    "  Failures go to standard error as \"norvast-cli: PATH: MESSAGE\" and the other files\n"
    "  go on; the modes end with a summary line on standard error.\n"
    "\n"
    "Office documents:\n"
    "  A named Office document with a VBA project (.xlsm .xlam .xls .docm .dotm .doc .pptm\n"
    "  ...) has each module converted in the project's code page; --check prints\n"
    "  FILE:MODULE:LINE:COLUMN: COMMENT, --diff one patch per module (for reading: it does\n"
    "  not apply to the document), --in-place and --output write the whole document with\n"
    "  nothing else changed. Folder walks take only Visual Basic sources unless\n"
    "  --office-documents is given: name documents to convert them, or give it. A signed\n"
    "  project is refused unless --drop-signature is given.\n"
    "\n"
    "Backups:\n"
    "  After a save, the original bytes of NAME are in backup/NAME beside it. An older\n"
    "  backup/NAME with other bytes is kept first as backup/NAME.~N~ (N = 1, 2, ...), so no\n"
    "  version is lost. --restore puts a backup back.\n"
    "\n"
    "Exit status:\n"
    "  0  every input handled; with --check, no comment found\n"
    "  1  --check found comments\n"
    "  2  wrong options, or an input that could not be handled (the others are still\n"
    "     handled)\n");

// "Usage: norvast-cli [options] [PATH...]" and where to read more, for standard error.
QString usageLine(const QCommandLineParser& parser) {
    // Only the first line of the help is kept; section() drops its line break, so one is added
    // back.
    return helpText(parser).section(u'\n', 0, 0) + u'\n' +
           QStringLiteral("Try '%1 --help' for more information.\n")
               .arg(QCoreApplication::applicationName());
}

// The first argument before "--" that is a word after a single dash ("-weird.bas"): Qt would
// take it for the short options w, e, i, ... of which there are none, and a name that starts
// with "-" is what it most likely is. The values of options are skipped.
QString singleDashWord(const QStringList& arguments) {
    // Starts at 1 because the first entry is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // What follows "--" is a name even if it starts with a dash, so the scan ends here.
        if (argument == QStringLiteral("--"))
            break;
        if (argument.startsWith(QStringLiteral("--"))) {
            const QString name = argument.mid(2);
            for (const CliOptionSpec& spec : cliOptionSpecs()) {
                // An option with a value name takes the next argument, so in "--exclude -old" the
                // word "-old" is not reported. In "--code-page=949" the name compared is
                // "code-page=949", which matches no option, and rightly nothing is skipped since
                // the value is already in the argument.
                if (spec.name == name && !spec.valueName.isEmpty())
                    ++i;  // its value follows
            }
            continue;
        }
        // The length test lets "-" (standard input) and single letters such as "-h" through to
        // Qt's parser.
        if (argument.startsWith(u'-') && argument.size() > 2)
            return argument.mid(1);
    }
    // Empty means nothing was found; a word that is found has at least two characters, so the two
    // cannot be confused.
    return {};
}

// The options that choose a mode, at most one a run, and the mode each chooses; without one
// the run filters.
const std::vector<std::pair<QString, CliMode>>& modeOptions() {
    using namespace option;
    // Built on the first call and reused afterwards. --list is not in it, since it turns Restore
    // into RestoreList only after the modes have been counted.
    static const std::vector<std::pair<QString, CliMode>> kModes = {
        {kInPlace, CliMode::InPlace},   {kCheck, CliMode::Check},     {kDiff, CliMode::Diff},
        {kDiffUtf8, CliMode::Utf8Diff}, {kRestore, CliMode::Restore}, {kOutput, CliMode::Output},
    };
    return kModes;
}

}  // namespace

// NORVAST_VERSION has to expand to a string literal, because QStringLiteral accepts nothing else.
QString cliVersion() {
    return QStringLiteral(NORVAST_VERSION);
}

// The first problem found ends the parsing and is the only one reported. `standardInputIsTerminal`
// matters only when no PATH is given.
ParsedCommandLine parseCommandLine(const QStringList& arguments, bool standardInputIsTerminal) {
    using namespace option;
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    parser.addHelpOption();
    parser.addVersionOption();
    for (const CliOptionSpec& spec : cliOptionSpecs()) {
        // The help and version options were added just above, and Qt refuses a second option of
        // the same name, so the table's built-in entries are skipped. An empty value name makes
        // the option a plain switch.
        if (!spec.builtIn)
            parser.addOption(QCommandLineOption(spec.name, spec.description, spec.valueName));
    }
    parser.addPositionalArgument(
        QStringLiteral("PATH"),
        QStringLiteral("Files, folders, .vbp projects, Office documents, or -."),
        QStringLiteral("[PATH...]"));

    ParsedCommandLine parsed;
    // Fills the shared `parsed` and returns a copy of it, so that each check can fail in one
    // statement.
    auto fail = [&parsed](const QString& message) {
        parsed.errorMessage = message;
        parsed.exitCode = kExitFailure;
        return parsed;
    };
    if (const QString word = singleDashWord(arguments); !word.isEmpty())
        return fail(climessages::unknownSingleDashOption(word));
    // parse() reports a problem by returning false, where process() would print and exit by
    // itself. For that reason help and version also have to be answered here.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Qt lists --help-all beside --help; without Qt's own options to add, both print the same.
    if (parser.isSet(kHelp) || parser.isSet(kHelpAll)) {
        // Answered before the mode checks, so "--help --check --diff" still prints the help; an
        // option Qt does not know has already failed by then.
        parsed.standardOutput = helpText(parser) + kEpilogue;
        return parsed;
    }
    if (parser.isSet(kVersion)) {
        // The version printed is the one set on QCoreApplication, not cliVersion(), so the
        // application has to set it before the output is used.
        parsed.standardOutput = QStringLiteral("%1 %2\n").arg(
            QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        return parsed;
    }

    CliOptions options;
    int modes = 0;
    // With several mode options set the last match stays in options.mode, but the count then
    // rejects the command line before it is used.
    for (const auto& [name, mode] : modeOptions()) {
        if (parser.isSet(name)) {
            options.mode = mode;
            ++modes;
        }
    }
    if (modes > 1)
        return fail(climessages::conflictingModes());
    // Has to come before the switch to RestoreList below, while options.mode is still the plain
    // Restore.
    if (parser.isSet(kList) && options.mode != CliMode::Restore)
        return fail(climessages::listNeedsRestore());
    if (options.mode == CliMode::Restore) {
        if (parser.isSet(kList))
            options.mode = CliMode::RestoreList;
        // Checked for a listing as well, since both variants of the mode pass through this branch.
        if (parser.positionalArguments().isEmpty())
            return fail(climessages::restoreNeedsFiles());
    } else if (options.mode == CliMode::Output) {
        options.outputFolder = parser.value(kOutput);
        if (options.outputFolder == u'-')
            return fail(climessages::outputToStandardOutput());
        if (parser.positionalArguments().isEmpty())
            return fail(climessages::outputNeedsInputs());
    }
    // --exclude may be repeated, and values() collects all the patterns, where value() would
    // return only the last.
    options.excludes = parser.values(kExclude);
    if (parser.isSet(kFormat)) {
        if (options.mode != CliMode::Check)
            return fail(climessages::formatNeedsCheck());
        // The position in kCheckFormatNames is later cast to CheckFormat, so the names must stand
        // in the order of the enumerators. The comparison is case-sensitive.
        const qsizetype format = kCheckFormatNames.indexOf(parser.value(kFormat));
        if (format < 0)
            return fail(climessages::unknownFormat(parser.value(kFormat), kCheckFormatNames));
        options.checkFormat = CheckFormat(format);
    }

    if (parser.isSet(kCodePage)) {
        const QString value = parser.value(kCodePage);
        bool ok = false;
        const int number = value.toInt(&ok);
        // toInt() reads base 10 and also clears `ok` when the number does not fit an int, so "949"
        // passes while "utf8", "0x3B5" and "99999999999" fail. Whether the system has that code
        // page is not checked here.
        if (!ok || number <= 0)
            return fail(climessages::invalidCodePage(value));
        options.codePage = number;
    }
    options.paths = parser.positionalArguments();
    options.quiet = parser.isSet(kQuiet);
    options.dropSignature = parser.isSet(kDropSignature);
    options.officeDocuments = parser.isSet(kOfficeDocuments);
    // Reading would otherwise wait for someone to type. With a pipe or a file as standard input,
    // the empty list is accepted and stands for standard input. --restore and --output have
    // already failed without a PATH.
    if (options.paths.isEmpty() && standardInputIsTerminal) {
        parsed.errorMessage = climessages::noInput();
        parsed.usage = usageLine(parser);
        parsed.exitCode = kExitFailure;
        return parsed;
    }
    // The only place that hands the options out; the earlier returns leave parsed.options as it
    // was, so half-checked settings do not reach the caller.
    parsed.options = options;
    return parsed;
}

}  // namespace norvast
