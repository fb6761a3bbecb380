/*
 * Holds the command line's options as plain data, one row for each option, and hands the same
 * read-only table to every caller. A row takes its long name from the constants in the header, so
 * code that looks an option up by constant and code that walks the table agree on the spelling.
 * Nothing here parses or checks an argument: a row only describes its option, and what the option
 * does is decided by the code that reads the table.
 */
#include "cli/clioptiontable.h"

namespace norvast {

// The using directive lets the rows name the constants of namespace option without a prefix. A new
// option needs both its constant there and a row here, since a constant alone adds nothing to this
// table.
const std::vector<CliOptionSpec>& cliOptionSpecs() {
    using namespace option;
    // Designated initializers must follow the order in which CliOptionSpec declares its fields,
    // and a field left out keeps its default: kInPlace gives only a name and a description, so it
    // is a switch with no short name that is not repeatable. An option with a value sets valueName
    // and value together, as kFormat does with FORMAT and Choice. Row order matters to the wording
    // too: "text (as above)" in kFormat points back to the kCheck row, and "the same changes" in
    // kDiffUtf8 to kDiff. The code pages are suggestions, as Number also admits others.
    static const std::vector<CliOptionSpec> kSpecs = {
        {.name = kHelp,
         .shortName = QStringLiteral("h"),
         .description = QStringLiteral("Displays help on commandline options."),
         .builtIn = true},
        {.name = kHelpAll,
         .description = QStringLiteral("Displays help including Qt specific options."),
         .builtIn = true},
        {.name = kVersion,
         .shortName = QStringLiteral("v"),
         .description = QStringLiteral("Displays version information."),
         .builtIn = true},
        {.name = kInPlace,
         .description =
             QStringLiteral("Write the original text to backup/NAME beside each file and the "
                            "converted text over the file.")},
        {.name = kCheck,
         .description = QStringLiteral(
             "Change nothing; print FILE:LINE:COLUMN: COMMENT for each comment (exit "
             "code 1 if any).")},
        {.name = kFormat,
         .description = QStringLiteral(
             "With --check: text (as above), github (workflow annotations), json (an "
             "array of objects: path, line, column, comment, codePage) or sarif "
             "(SARIF 2.1.0)."),
         .valueName = QStringLiteral("FORMAT"),
         .value = OptionValue::Choice,
         .values = kCheckFormatNames},
        {.name = kDiff,
         .description = QStringLiteral(
             "Change nothing; print a unified diff of what --in-place would change, "
             "in the files' own bytes (encoding and line ends), for patch -p1 or git "
             "apply. UTF-16 files are left out, each named in a # line.")},
        {.name = kDiffUtf8,
         .description = QStringLiteral(
             "Change nothing; print the same changes for reading: the decoded lines "
             "in UTF-8 with LF line ends, UTF-16 files too. It does not apply to the "
             "files.")},
        {.name = kRestore,
         .description = QStringLiteral(
             "Put backup/NAME back over each file; its current bytes are kept first as "
             "the next numbered version backup/NAME.~N~.")},
        {.name = kList,
         .description =
             QStringLiteral("With --restore: change nothing; list the versions kept for each file, "
                            "newest first, with their sizes and times.")},
        {.name = kQuiet,
         .description =
             QStringLiteral("Print nothing but failures; the exit code tells the result.")},
        {.name = kCodePage,
         .description = QStringLiteral(
             "Read and write 8-bit text in code page N instead of the system's (which "
             "LANG and LC_ALL choose on Linux)."),
         .valueName = QStringLiteral("N"),
         .value = OptionValue::Number,
         .values =
             QStringList{QStringLiteral("437"), QStringLiteral("850"), QStringLiteral("874"),
                         QStringLiteral("932"), QStringLiteral("936"), QStringLiteral("949"),
                         QStringLiteral("950"), QStringLiteral("1250"), QStringLiteral("1251"),
                         QStringLiteral("1252"), QStringLiteral("1253"), QStringLiteral("1254"),
                         QStringLiteral("1255"), QStringLiteral("1256"), QStringLiteral("1257"),
                         QStringLiteral("1258"), QStringLiteral("65001")}},
        {.name = kOutput,
         .description = QStringLiteral(
             "Write a converted copy of the inputs into DIR (empty or absent), keeping "
             "their layout; a .vbp brings every file it needs. Nothing else changes. Like "
             "cp, it leaves writing the copy to disk to the system (run sync to wait for it)."),
         .valueName = QStringLiteral("DIR"),
         .value = OptionValue::Folder},
        {.name = kExclude,
         .description = QStringLiteral(
             "Leave sources whose path below the input matches PATTERN (* ? ** [..]) "
             "unconverted: copied as they are with --output, skipped otherwise. "
             "Repeatable."),
         .valueName = QStringLiteral("PATTERN"),
         .value = OptionValue::Text,
         .repeatable = true},
        {.name = kOfficeDocuments,
         .description = QStringLiteral(
             "Folder walks take Office documents with VBA projects too (.xlsm .docm "
             ".xls ...), and --output converts them in folder copies; without it only "
             "documents named as PATH are converted.")},
        {.name = kDropSignature,
         .description =
             QStringLiteral("Convert Office documents whose VBA project is signed, removing the "
                            "signature (a change would break it); without it they are refused.")},
    };
    // The table is built on the first call, once even if several threads call together, and never
    // changes afterwards. References and pointers to its rows therefore stay good until static
    // objects are destroyed at exit.
    return kSpecs;
}

}  // namespace norvast
