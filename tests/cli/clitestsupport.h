#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace norvast {
class CodePage;
}

namespace norvast::test {

// Arguments that fix the code page of a run, whatever the machine's locale.
inline const QStringList kCodePage949 = {QStringLiteral("--code-page"), QStringLiteral("949")};

// One run of the real norvast-cli binary.
struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // Standard output and standard error as UTF-8 lines, without their line ends.
    std::vector<std::string> outLines() const;
    std::vector<std::string> errLines() const;
};

CliResult runCli(const QStringList& arguments, const QByteArray& input = {},
                 const QString& workingFolder = {});
// The same in two halves, for runs at the same time: starts it with the variables of
// `environment` ("NAME=VALUE") added to this process's, then gives it `input` and waits.
std::unique_ptr<QProcess> startCli(const QStringList& arguments, const QString& workingFolder = {},
                                   const QStringList& environment = {});
CliResult finishCli(QProcess* process, const QByteArray& input = {});

// A --check line as a problem matcher reads it (the form GitHub's and VS Code's matchers use
// for compilers): file, line, column and message.
struct CheckLine {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
};
inline const char* const kProblemMatcher = R"(^(.+?):(\d+):(\d+): (.*)$)";

// Every line of --check output through kProblemMatcher; a line it cannot read fails the test.
std::vector<CheckLine> readCheckLines(const QByteArray& out);

// The files named in --check output, each once, in order.
std::vector<std::string> checkedFiles(const QByteArray& out);

// Copies a folder's files and subfolders into `target`, which is created.
void copyFolder(const QString& source, const QString& target);

// Every file below `root` (relative path -> bytes), backups and hidden files included.
QMap<QString, QByteArray> filesBelow(const QString& root);

// Expects two folders to hold the same files with the same bytes.
void expectSameFiles(const QString& actualRoot, const QString& expectedRoot);

// The converted text of `path` in the save format, as the window would write it.
QByteArray convertedBytes(const QString& path, const CodePage& codePage);

std::string utf8(const QString& text);

// The names a command-line test uses unqualified, u""_s included: `using namespace
// test::clinames;` in its own namespace.
namespace clinames {
using namespace Qt::StringLiterals;
using test::kCodePage949;
using test::runCli;
using test::utf8;
}  // namespace clinames

}  // namespace norvast::test
