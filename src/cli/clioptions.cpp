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

}  // namespace

QString cliVersion() {
    return QStringLiteral(NORVAST_VERSION);
}

ParsedCommandLine parseCommandLine(const QStringList& arguments) {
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
        QStringLiteral("Change nothing; list the files that hold comments (exit code 1 if any)."));
    const QCommandLineOption diff(
        QStringLiteral("diff"),
        QStringLiteral("Change nothing; print a unified diff of what --in-place would change."));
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
    parser.addOptions({inPlace, check, diff, restore, list, codePage, output, exclude});
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("Files, folders, .vbp projects, or -."),
                                 QStringLiteral("[PATH...]"));

    ParsedCommandLine parsed;
    auto fail = [&parsed](const QString& message) {
        parsed.errorMessage = message;
        parsed.exitCode = kExitFailure;
        return parsed;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        parsed.standardOutput = parser.helpText();
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.standardOutput = QStringLiteral("%1 %2\n").arg(
            QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        return parsed;
    }

    CliOptions options;
    const int modes = int(parser.isSet(inPlace)) + int(parser.isSet(check)) +
                      int(parser.isSet(diff)) + int(parser.isSet(restore)) +
                      int(parser.isSet(output));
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
    else if (parser.isSet(output)) {
        options.mode = CliMode::Output;
        options.outputFolder = parser.value(output);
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
    parsed.options = options;
    return parsed;
}

}  // namespace norvast
