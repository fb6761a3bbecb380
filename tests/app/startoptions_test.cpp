// The window's command line: what it asks for, and the real program answering --help and
// --version without a display.
#include "app/startoptions.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace norvast {
namespace {

using Action = StartOptions::Action;

// The files and codePage fields are compared just for rows whose action is OpenWindow; in the
// other rows they are placeholders. An empty codePage there means that the arguments named none.
struct Case {
    const char* name;
    QStringList arguments;  // after the program's name
    Action action;
    QStringList files;
    std::optional<int> codePage;
};

TEST(StartOptions, ReadsFilesOptionsAndTheEndOfOptions) {
    // The separate form of --code-page takes the next argument as its value: {"--code-page",
    // "932", "m.bas"} must give code page 932 and one file, not two files.
    const std::vector<Case> cases = {
        {"nothing", {}, Action::OpenWindow, {}, {}},
        {"a file", {"Module1.bas"}, Action::OpenWindow, {"Module1.bas"}, {}},
        {"help", {"--help"}, Action::ShowHelp, {}, {}},
        {"short help", {"-h"}, Action::ShowHelp, {}, {}},
        {"help after a file", {"a.bas", "--help"}, Action::ShowHelp, {}, {}},
        {"version", {"--version"}, Action::ShowVersion, {}, {}},
        {"a dash name after --", {"--", "--help"}, Action::OpenWindow, {"--help"}, {}},
        {"-- then a dash file", {"--", "-x.bas"}, Action::OpenWindow, {"-x.bas"}, {}},
        {"a lone dash is a name", {"-"}, Action::OpenWindow, {"-"}, {}},
        {"code page", {"--code-page", "932", "m.bas"}, Action::OpenWindow, {"m.bas"}, 932},
        {"code page with =", {"--code-page=65001", "m.bas"}, Action::OpenWindow, {"m.bas"}, 65001},
        {"code page after the file",
         {"m.bas", "--code-page", "949"},
         Action::OpenWindow,
         {"m.bas"},
         949},
        {"unknown option", {"--frobnicate"}, Action::Fail, {}, {}},
        {"code page missing", {"--code-page"}, Action::Fail, {}, {}},
        {"code page not a number", {"--code-page", "x1"}, Action::Fail, {}, {}},
        {"code page zero", {"--code-page=0"}, Action::Fail, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartOptions options =
            parseStartOptions(QStringList{QStringLiteral("norvast")} + c.arguments);
        EXPECT_EQ(options.action, c.action);
        // A refused command line has to carry a message, but its wording is left open.
        if (c.action == Action::Fail) {
            EXPECT_FALSE(options.error.isEmpty());
            continue;
        }
        if (c.action != Action::OpenWindow)
            continue;
        EXPECT_EQ(options.files, c.files);
        EXPECT_EQ(options.codePage, c.codePage);
    }
}

struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

// Runs the window's program with no display at all: no X, no Wayland, no offscreen platform.
ProgramRun runWithoutDisplay(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child inherits the rest of the environment, so these three are taken out by name. A test
    // run under a display, or with an offscreen platform set, would otherwise hide a program that
    // needs a display to answer.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NORVAST_WINDOW_PATH), arguments);
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // ProgramRun can't do. The wait blocks for at most 30 seconds.
    EXPECT_TRUE(process.waitForFinished(30000));
    // After a crash exitCode() means nothing, so -1 stands in for it and the callers' comparison
    // with 0 fails.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(StartOptions, HelpAndVersionPrintAndEndWithoutADisplay) {
    const ProgramRun help = runWithoutDisplay({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: norvast "))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--code-page N")));

    const ProgramRun version = runWithoutDisplay({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    // The whole output is compared, so an extra line on standard output, such as a stray warning,
    // fails the test.
    EXPECT_EQ(version.out, startVersionText());
}

}  // namespace
}  // namespace norvast
