#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace norvast {

// What the window's command line asks for: `norvast [--code-page N] [--] [FILE]`, or
// --help / --version, which print and end before any display is opened.
struct StartOptions {
    enum class Action { OpenWindow, ShowHelp, ShowVersion, Fail };
    Action action = Action::OpenWindow;
    std::optional<int> codePage;  // --code-page N; the system's when absent
    QStringList files;            // the first is loaded; a name after "--" may start with "-"
    QString error;                // for Fail: what is wrong, without the program's name
};

// Reads `arguments` as the program received them, the program's own name first.
StartOptions parseStartOptions(const QStringList& arguments);

// The text --help prints, and --version's line.
QString startHelpText();
QString startVersionText();

}  // namespace norvast
