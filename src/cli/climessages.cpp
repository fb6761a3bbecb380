/*
 * Builds the sentences the command line shows for wrong options, refused inputs and special cases
 * of saving, and returns them without printing or deciding anything. Paths and project lines pass
 * through messages::printablePath, an unknown option or format through messages::printableText,
 * before they are put into the sentence. Usage errors are picked by parseCommandLine, which stores
 * the text as its error message. The functions share no state, so they can be called in any order.
 */
#include "cli/climessages.h"

#include "office/officemessages.h"
#include "platform/messages.h"

namespace norvast::climessages {

QString severalInputsNeedMode() {
    return QStringLiteral("several inputs need --in-place, --check or --diff");
}

// The option names are spelled out by hand and match the six entries of modeOptions() in
// clioptions.cpp; a new mode option there needs its name added here. --list is absent because it
// refines --restore and has its own check.
QString conflictingModes() {
    return QStringLiteral(
        "--in-place, --check, --diff, --diff-utf8, --restore and --output exclude each other");
}

QString listNeedsRestore() {
    return QStringLiteral("--list goes with --restore");
}

// Covers text that is not a decimal int as well as zero and negative numbers: "utf8", "0" and "-1"
// all end here.
QString invalidCodePage(const QString& value) {
    return QStringLiteral("Invalid code page \"%1\"").arg(value);
}

QString cannotOpenFolder(const QString& absolutePath) {
    return QStringLiteral("Cannot open folder \"%1\"").arg(messages::printablePath(absolutePath));
}

QString standardInputInPlace() {
    return QStringLiteral("standard input cannot be changed in place");
}

// The extensions are fixed text, so they do not follow a change in which project entries are
// accepted.
QString notASourceFile(const QString& entry) {
    return QStringLiteral(
               "The project entry \"%1\" is not a Visual Basic source file "
               "(.bas .frm .cls .ctl .pag .dob .dsr)")
        .arg(messages::printablePath(entry));
}

// Without a PATH a run would fall back to standard input, which has no name to look up a backup
// by; --restore --list gets this message too.
QString restoreNeedsFiles() {
    return QStringLiteral("--restore needs the files to restore");
}

QString outputNeedsInputs() {
    return QStringLiteral("--output needs the files, folders or projects to copy");
}

QString outputNotAFolder(const QString& absolutePath) {
    return QStringLiteral("The output folder \"%1\" is not a folder")
        .arg(messages::printablePath(absolutePath));
}

QString outputNotEmpty(const QString& absolutePath) {
    return QStringLiteral("The output folder \"%1\" is not empty")
        .arg(messages::printablePath(absolutePath));
}

QString outputInsideInput(const QString& outputPath, const QString& inputFolder) {
    // Both paths go in through one arg() call, which fills the places in a single pass. With two
    // chained calls, a folder whose name holds "%2" would have that part replaced by the second
    // path.
    return QStringLiteral("The output folder \"%1\" lies inside \"%2\", which is copied")
        .arg(messages::printablePath(outputPath), messages::printablePath(inputFolder));
}

QString noCommonFolder() {
    return QStringLiteral("The inputs have no folder in common to copy them from");
}

QString standardInputToOutput() {
    return QStringLiteral("standard input cannot be copied to a folder");
}

QString missingProjectFile(const QString& projectLine, const QString& absolutePath) {
    return QStringLiteral("\"%1\" names \"%2\", which does not exist")
        .arg(messages::printablePath(projectLine), messages::printablePath(absolutePath));
}

QString absoluteProjectPath(const QString& projectLine) {
    return QStringLiteral("\"%1\" names an absolute path, which a copy cannot keep")
        .arg(messages::printablePath(projectLine));
}

QString controlCharacterInProjectPath(const QString& projectLine) {
    return QStringLiteral("\"%1\" names a path with a control character")
        .arg(messages::printablePath(projectLine));
}

QString linkedFolderNotCopied(const QString& absolutePath) {
    return QStringLiteral("\"%1\" is a link to a folder and is not copied")
        .arg(messages::printablePath(absolutePath));
}

// The file name is not part of the text, which starts in lower case to follow a prefix; `keptAs`
// is the only path it shows.
QString changedWhileConverted(const QString& keptAs) {
    return QStringLiteral(
               "changed by another program while it was converted; the file holds the "
               "conversion of what was read before, and what was written meanwhile is kept as "
               "\"%1\"")
        .arg(messages::printablePath(keptAs));
}

QString linkedFileSkipped(const QString& absolutePath) {
    return QStringLiteral("\"%1\" is a link to a file and is skipped")
        .arg(messages::printablePath(absolutePath));
}

QString linkedFileNotCopied(const QString& absolutePath) {
    return QStringLiteral("\"%1\" is a link to a file and is not copied")
        .arg(messages::printablePath(absolutePath));
}

QString linkOutOfProject(const QString& named, const QString& target) {
    return QStringLiteral("\"%1\" leads through a link to \"%2\", outside the project's tree")
        .arg(messages::printablePath(named), messages::printablePath(target));
}

// The first half is the shared office wording; the command line adds only its own way out, the
// option that parseCommandLine reads into dropSignature.
QString signedVbaProject() {
    return office::messages::signedVbaProject() +
           QStringLiteral("; --drop-signature converts it and removes the signature");
}

QString vbaSignatureDropped() {
    return QStringLiteral(
        "The signature of its VBA project was removed (--drop-signature); sign it again "
        "where it has to be trusted");
}

// `word` comes from singleDashWord with its dash already cut off, so "-weird.bas" is shown as
// 'weird.bas'.
QString unknownSingleDashOption(const QString& word) {
    return QStringLiteral("Unknown option '%1'; put -- before names that start with -")
        .arg(messages::printableText(word));
}

// Given when the value of --output is exactly "-", which elsewhere on the command line stands for
// a standard stream.
QString outputToStandardOutput() {
    return QStringLiteral(
        "--output needs a folder; a copy of several files cannot go to standard "
        "output (-)");
}

QString formatNeedsCheck() {
    return QStringLiteral("--format goes with --check");
}

// `formats` is the list the value was looked up in, so the names offered in the parentheses stay
// in step with the accepted ones.
QString unknownFormat(const QString& format, const QStringList& formats) {
    return QStringLiteral("Unknown format \"%1\" (%2)")
        .arg(messages::printableText(format), formats.join(QStringLiteral(", ")));
}

// Goes out together with the usage line, unlike the other usage errors of parseCommandLine, which
// set the message alone.
QString noInput() {
    return QStringLiteral("no PATH given and standard input is a terminal");
}

}  // namespace norvast::climessages
