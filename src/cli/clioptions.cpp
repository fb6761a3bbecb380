#include "cli/clioptions.h"

#include "cli/climessages.h"
#include "cli/exitcodes.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace norvast {

namespace {

const QString kDescription = QStringLiteral(
    "Removes apostrophe comments from Visual Basic 6 sources.\n"
    "\n"
    "A PATH is a file, a folder (searched for .bas .frm .cls .ctl .pag .dob; folders named\n"
    "backup are skipped), a .vbp project (the modules it lists) or - for standard input.\n"
    "Without a PATH, standard input is read.\n"
    "\n"
    "Without a mode, the converted text of the one input goes to standard output.");

// Qt's help begins "Usage: " and the program as it was started, which may be a full path
// ("C:\\tools\\norvast-cli.exe"); the help names the program instead.
QString helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    const QStringList arguments = QCoreApplication::arguments();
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
    return helpText(parser).section(u'\n', 0, 0) + u'\n' +
           QStringLiteral("Try '%1 --help' for more information.\n")
               .arg(QCoreApplication::applicationName());
}

// The first argument before "--" that is a word after a single dash ("-weird.bas"): Qt would
// take it for the short options w, e, i, ... of which there are none, and a name that starts
// with "-" is what it most likely is. The values of `takingValues` are skipped.
QString singleDashWord(const QStringList& arguments,
                       std::initializer_list<QCommandLineOption> takingValues) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--"))
            break;
        if (argument.startsWith(QStringLiteral("--"))) {
            const QString name = argument.mid(2);
            for (const QCommandLineOption& option : takingValues) {
                if (option.names().contains(name))
                    ++i;  // its value follows
            }
            continue;
        }
        if (argument.startsWith(u'-') && argument.size() > 2)
            return argument.mid(1);
    }
    return {};
}

}  // namespace

QString cliVersion() {
    return QStringLiteral(NORVAST_VERSION);
}

ParsedCommandLine parseCommandLine(const QStringList& arguments, bool standardInputIsTerminal) {
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption inPlace(
        QStringLiteral("in-place"),
        QStringLiteral("Write the original text to backup/NAME beside each file and the "
                       "converted text over the file."));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Change nothing; print FILE:LINE:COLUMN: COMMENT for each comment (exit "
                       "code 1 if any)."));
    const QCommandLineOption diff(
        QStringLiteral("diff"),
        QStringLiteral("Change nothing; print a unified diff of what --in-place would change, "
                       "in the files' own bytes (encoding and line ends), for patch -p1 or git "
                       "apply. UTF-16 files are left out, each named in a # line."));
    const QCommandLineOption utf8Diff(
        QStringLiteral("diff-utf8"),
        QStringLiteral("Change nothing; print the same changes for reading: the decoded lines "
                       "in UTF-8 with LF line ends, UTF-16 files too. It does not apply to the "
                       "files."));
    const QCommandLineOption restore(
        QStringLiteral("restore"),
        QStringLiteral("Put backup/NAME back over each file; its current bytes are kept first as "
                       "the next numbered version backup/NAME.~N~."));
    const QCommandLineOption list(
        QStringLiteral("list"),
        QStringLiteral("With --restore: change nothing; list the versions kept for each file, "
                       "newest first, with their sizes and times."));
    const QCommandLineOption codePage(
        QStringLiteral("code-page"),
        QStringLiteral("Read and write 8-bit text in code page N instead of the system's."),
        QStringLiteral("N"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("Write a converted copy of the inputs into DIR (empty or absent), keeping "
                       "their layout; a .vbp brings every file it needs. Nothing else changes."),
        QStringLiteral("DIR"));
    const QCommandLineOption exclude(
        QStringLiteral("exclude"),
        QStringLiteral("Leave sources whose path below the input matches PATTERN (* ? ** [..]) "
                       "unconverted: copied as they are with --output, skipped otherwise. "
                       "Repeatable."),
        QStringLiteral("PATTERN"));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"),
        QStringLiteral("Print nothing but failures; the exit code tells the result."));
    parser.addOptions(
        {inPlace, check, diff, utf8Diff, restore, list, quiet, codePage, output, exclude});
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("Files, folders, .vbp projects, or -."),
                                 QStringLiteral("[PATH...]"));

    ParsedCommandLine parsed;
    auto fail = [&parsed](const QString& message) {
        parsed.errorMessage = message;
        parsed.exitCode = kExitFailure;
        return parsed;
    };
    if (const QString word = singleDashWord(arguments, {codePage, output, exclude});
        !word.isEmpty())
        return fail(climessages::unknownSingleDashOption(word));
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Qt lists --help-all beside --help; without Qt's own options to add, both print the same.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        parsed.standardOutput = helpText(parser) + kEpilogue;
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.standardOutput = QStringLiteral("%1 %2\n").arg(
            QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        return parsed;
    }

    CliOptions options;
    const int modes = int(parser.isSet(inPlace)) + int(parser.isSet(check)) +
                      int(parser.isSet(diff)) + int(parser.isSet(utf8Diff)) +
                      int(parser.isSet(restore)) + int(parser.isSet(output));
    if (modes > 1)
        return fail(climessages::conflictingModes());
    if (parser.isSet(list) && !parser.isSet(restore))
        return fail(climessages::listNeedsRestore());
    if (parser.isSet(restore)) {
        options.mode = parser.isSet(list) ? CliMode::RestoreList : CliMode::Restore;
        if (parser.positionalArguments().isEmpty())
            return fail(climessages::restoreNeedsFiles());
    } else if (parser.isSet(inPlace))
        options.mode = CliMode::InPlace;
    else if (parser.isSet(check))
        options.mode = CliMode::Check;
    else if (parser.isSet(diff))
        options.mode = CliMode::Diff;
    else if (parser.isSet(utf8Diff))
        options.mode = CliMode::Utf8Diff;
    else if (parser.isSet(output)) {
        options.mode = CliMode::Output;
        options.outputFolder = parser.value(output);
        if (options.outputFolder == u'-')
            return fail(climessages::outputToStandardOutput());
        if (parser.positionalArguments().isEmpty())
            return fail(climessages::outputNeedsInputs());
    }
    options.excludes = parser.values(exclude);

    if (parser.isSet(codePage)) {
        const QString value = parser.value(codePage);
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number <= 0)
            return fail(climessages::invalidCodePage(value));
        options.codePage = number;
    }
    options.paths = parser.positionalArguments();
    options.quiet = parser.isSet(quiet);
    if (options.paths.isEmpty() && standardInputIsTerminal) {
        parsed.errorMessage = climessages::noInput();
        parsed.usage = usageLine(parser);
        parsed.exitCode = kExitFailure;
        return parsed;
    }
    parsed.options = options;
    return parsed;
}

}  // namespace norvast
