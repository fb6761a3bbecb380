/*
 * Builds the bash, zsh and fish completion scripts as byte strings, each in one pass over
 * cliOptionSpecs(). An option's value kind picks what the shell offers after it: a fixed word
 * list, folders or nothing. The bash script decides this by the previous word, while the zsh and
 * fish scripts attach it to the option's own declaration. The three functions share no mutable
 * state and can be called in any order. A new OptionValue needs a case in all three switches,
 * which have no default.
 */
#include "cli/completions.h"

#include "cli/clioptiontable.h"
#include "cli/inputlist.h"

#include <QStringList>

namespace norvast {

namespace {

// Goes below each script's opening lines: zsh looks for "#compdef" on the first line, and so do
// editors for the bash mode line.
const QByteArray kMadeBy = "# Made from norvast-cli's option table by norvast-make-completions.\n";

// The first sentence of a description: what a shell shows beside the option.
QString firstSentence(const QString& description) {
    // The space keeps the dot of an extension or a version from ending the sentence, and end + 1
    // keeps the full stop: "Use X. Then Y." gives "Use X.".
    const qsizetype end = description.indexOf(QStringLiteral(". "));
    return end < 0 ? description : description.left(end + 1);
}

// The extensions a PATH may end in: the sources a folder walk takes, and projects.
QStringList pathSuffixes() {
    return moduleSuffixes() + QStringList{QStringLiteral("vbp")} + officeDocumentSuffixes();
}

// compgen -W splits its list at blanks, so a word must not hold a space; nor a single quote, as
// the list lands between single quotes in the script.
QByteArray bashWords(const QStringList& words) {
    return words.join(u' ').toUtf8();
}

}  // namespace

QByteArray bashCompletion() {
    QByteArray out =
        "# bash completion for norvast-cli                                 "
        "-*- shell-script -*-\n" +
        kMadeBy +
        "\n_norvast_cli() {\n"
        "    local cur prev words cword\n"
        "    _init_completion || return\n"
        "\n"
        "    case $prev in\n";
    QStringList noValue;  // options after which nothing is offered
    QStringList longNames;
    for (const CliOptionSpec& spec : cliOptionSpecs()) {
        longNames << QStringLiteral("--") + spec.name;
        const QByteArray name = "--" + spec.name.toUtf8();
        switch (spec.value) {
            case OptionValue::Number:
            case OptionValue::Choice:
                // The return in each case keeps the option names and files offered further down
                // from mixing with the values.
                out += "        " + name + ")\n            COMPREPLY=($(compgen -W '" +
                       bashWords(spec.values) +
                       "' -- \"$cur\"))\n            return\n            ;;\n";
                break;
            case OptionValue::Folder:
                out += "        " + name +
                       ")\n            _filedir -d\n            return\n"
                       "            ;;\n";
                break;
            case OptionValue::Text:
                noValue << QStringLiteral("--") + spec.name;
                break;
            case OptionValue::None:
                // After any other flag the next word can be an option or a PATH, so it gets no
                // case and the script goes on below "esac".
                if (spec.builtIn) {
                    noValue << QStringLiteral("--") + spec.name;
                    if (!spec.shortName.isEmpty())
                        noValue << QStringLiteral("-") + spec.shortName;
                }
                break;
        }
    }
    // Shell patterns tell upper from lower case, so each extension goes in twice: "vbp" gives
    // "vbp|VBP".
    QStringList suffixes;
    for (const QString& suffix : pathSuffixes())
        suffixes << suffix << suffix.toUpper();
    // One case for all these names, as "--a | -b | --c". It relies on the table giving at least
    // one, because a case without a pattern is a bash syntax error.
    out += "        " + noValue.join(QStringLiteral(" | ")).toUtf8() +
           ")\n            return\n            ;;\n"
           "    esac\n"
           "\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W '" +
           bashWords(longNames) +
           "' -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "\n"
           "    # Folders, projects and the module files a folder search would take.\n"
           "    _filedir '@(" +
           suffixes.join(u'|').toUtf8() +
           ")'\n"
           "} &&\n"
           "    complete -F _norvast_cli norvast-cli\n"
           "\n"
           "# ex: filetype=sh\n";
    return out;
}

// Each option becomes one _arguments spec: what it excludes, "*" if repeatable, its names, the
// description in brackets and the value's action. A Choice option "format" with value name F and
// values a and b gives '--format=[...]:F:(a b)'.
QByteArray zshCompletion() {
    // Inside single quotes, _arguments reads "[", "]" and ":" specially.
    const auto escaped = [](const QString& text) {
        QString out;
        for (const QChar c : text) {
            // Nothing can be escaped inside single quotes, so the string is closed, a quote added
            // and the string opened again.
            if (c == u'\'')
                out += QStringLiteral("'\\''");
            else if (c == u'[' || c == u']' || c == u':' || c == u'\\')
                out += u'\\' + QString(c);
            else
                out += c;
        }
        return out.toUtf8();
    };
    // Every option line ends in a backslash, which makes the script one long command; the PATH
    // line must stay last, as it has none.
    QByteArray out = "#compdef norvast-cli\n# zsh completion for norvast-cli.\n" + kMadeBy +
                     "\n_arguments -s -S \\\n";
    for (const CliOptionSpec& spec : cliOptionSpecs()) {
        // --help and --version print and stop: nothing goes with them.
        QByteArray prefix = spec.builtIn ? "(- *)" : "";
        if (spec.repeatable)
            prefix += '*';
        // With "=" the value can follow an equals sign or be the next word.
        const QByteArray equals = spec.valueName.isEmpty() ? "" : "=";
        // With a short name the quotes close around the braces, so that zsh expands them into two
        // specs with the same prefix and description: '(- *)'{-h,--help}'[...]' covers -h and
        // --help.
        const QByteArray names = spec.shortName.isEmpty()
                                     ? "'" + prefix + "--" + spec.name.toUtf8() + equals
                                     : "'" + prefix + "'{-" + spec.shortName.toUtf8() + ",--" +
                                           spec.name.toUtf8() + "}'" + equals;
        QByteArray action;
        switch (spec.value) {
            case OptionValue::None:
                break;
            case OptionValue::Number:
            case OptionValue::Choice:
                action =
                    ':' + spec.valueName.toUtf8() + ":(" + spec.values.join(u' ').toUtf8() + ')';
                break;
            case OptionValue::Folder:
                action = ':' + spec.valueName.toUtf8() + ":_files -/";
                break;
            case OptionValue::Text:
                // A lone space as the action asks for a value but offers no matches.
                action = ':' + spec.valueName.toUtf8() + ": ";
                break;
        }
        out += "    " + names + '[' + escaped(firstSentence(spec.description)) + ']' + action +
               "' \\\n";
    }
    // (#i) ignores case, so each extension goes in once, and (-.) keeps regular files and links to
    // them.
    out += "    '*:PATH:_files -g \"*.(#i)(" + pathSuffixes().join(u'|').toUtf8() + ")(-.)\"'\n";
    return out;
}

QByteArray fishCompletion() {
    // Within single quotes fish reads a backslash as an escape only before a quote or another
    // backslash, so just these two are escaped: it's becomes 'it\'s'.
    const auto quoted = [](const QString& text) {
        QString out = QStringLiteral("'");
        for (const QChar c : text) {
            if (c == u'\'' || c == u'\\')
                out += u'\\';
            out += c;
        }
        return (out + u'\'').toUtf8();
    };
    // PATH needs no line of its own, as fish offers files by default.
    QByteArray out = "# fish completion for norvast-cli.\n" + kMadeBy + '\n';
    for (const CliOptionSpec& spec : cliOptionSpecs()) {
        out += "complete -c norvast-cli";
        if (!spec.shortName.isEmpty())
            out += " -s " + spec.shortName.toUtf8();
        out += " -l " + spec.name.toUtf8();
        switch (spec.value) {
            case OptionValue::None:
                break;
            case OptionValue::Number:
            case OptionValue::Choice:
                // -x requires a value and turns files off; -a takes the values as one string,
                // which fish splits at spaces.
                out += " -x -a " + quoted(spec.values.join(u' '));
                break;
            case OptionValue::Folder:
                // The single quotes delay the command until a completion is asked for; unquoted,
                // it would run once, when the script loads.
                out += " -x -a '(__fish_complete_directories (commandline -ct))'";
                break;
            case OptionValue::Text:
                out += " -x";
                break;
        }
        out += " -d " + quoted(firstSentence(spec.description)) + '\n';
    }
    return out;
}

}  // namespace norvast
