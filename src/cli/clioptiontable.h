#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace norvast {

// What a shell may offer after an option.
enum class OptionValue {
    None,    // a switch
    Number,  // one of `values`, or another number
    Choice,  // one of `values`
    Folder,
    Text,  // anything; nothing to offer
};

// One option of norvast-cli: the one list that the parser, --help and the bash, zsh and fish
// completions are made from.
struct CliOptionSpec {
    QString name{};       // the long name, after "--"
    QString shortName{};  // one letter after "-", or empty
    QString description{};
    QString valueName{};  // empty for a switch
    OptionValue value = OptionValue::None;
    QStringList values{};  // for Number and Choice
    bool repeatable = false;
    // Added by Qt's own parser (--help, --help-all, --version): named here for the
    // completions only.
    bool builtIn = false;
};

const std::vector<CliOptionSpec>& cliOptionSpecs();

// The long name of each option in cliOptionSpecs.
namespace option {
inline const QString kInPlace = QStringLiteral("in-place");
inline const QString kCheck = QStringLiteral("check");
inline const QString kFormat = QStringLiteral("format");
inline const QString kDiff = QStringLiteral("diff");
inline const QString kDiffUtf8 = QStringLiteral("diff-utf8");
inline const QString kRestore = QStringLiteral("restore");
inline const QString kList = QStringLiteral("list");
inline const QString kQuiet = QStringLiteral("quiet");
inline const QString kCodePage = QStringLiteral("code-page");
inline const QString kOutput = QStringLiteral("output");
inline const QString kExclude = QStringLiteral("exclude");
inline const QString kDropSignature = QStringLiteral("drop-signature");
inline const QString kOfficeDocuments = QStringLiteral("office-documents");
inline const QString kHelp = QStringLiteral("help");
inline const QString kHelpAll = QStringLiteral("help-all");
inline const QString kVersion = QStringLiteral("version");
}  // namespace option

// How --check writes what it finds (see checkreport.h), in the order of kCheckFormatNames.
enum class CheckFormat { Text, GitHub, Json, Sarif };

// The --check formats, as --format names them.
inline const QStringList kCheckFormatNames = {QStringLiteral("text"), QStringLiteral("github"),
                                              QStringLiteral("json"), QStringLiteral("sarif")};

}  // namespace norvast
