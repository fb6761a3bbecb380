/*
 * Runs norvast-cli as a child process for the tests and turns what it prints and writes into
 * values they can compare. startCli launches the program and finishCli feeds it, waits and
 * collects a CliResult; runCli chains the two. The output parsers build on one line splitter, and
 * the folder helpers copy a fixture and compare file trees byte by byte. Failures are recorded
 * through GoogleTest here, so callers get an empty or partial value and carry on.
 */
#include "clitestsupport.h"

#include "convert/conversionrun.h"
#include "files/sourceformat.h"
#include "files/sourceloader.h"
#include "platform/codepage.h"
#include "platform/lines.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <regex>

namespace norvast::test {

namespace {

std::vector<std::string> splitUtf8Lines(const QByteArray& bytes) {
    std::vector<std::string> lines;
    for (const QByteArray& line : bytes.split('\n'))
        lines.push_back(line.toStdString());
    // Output that ends in a line break splits into one empty piece too many: "a\nb\n" gives a, b
    // and "". Just that one goes, so "a\n\n" still yields a and an empty line, and empty output
    // yields no lines.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Under wine, CreateProcess now and then fails with "Internal error." before the program has
// run at all, so such a start is tried again. A program that cannot start fails every attempt.
bool startProgram(QProcess& process) {
    constexpr int attempts = 3;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        process.start();
        if (process.waitForStarted())
            return true;
        // Another error, such as a timeout, does not show that the start failed, so starting again
        // could meet a process that is still coming up.
        if (process.error() != QProcess::FailedToStart)
            return false;
    }
    return false;
}

}  // namespace

std::vector<std::string> CliResult::outLines() const {
    return splitUtf8Lines(out);
}

std::vector<std::string> CliResult::errLines() const {
    return splitUtf8Lines(err);
}

std::unique_ptr<QProcess> startCli(const QStringList& arguments, const QString& workingFolder,
                                   const QStringList& environment) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral(NORVAST_CLI_PATH));
    process->setArguments(arguments);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // Cut at the first '=' only: "A=b=c" sets A to "b=c". A name that the system environment
        // already has gets the new value.
        for (const QString& variable : environment)
            variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        process->setProcessEnvironment(variables);
    }
    if (!startProgram(*process)) {
        ADD_FAILURE() << "norvast-cli did not start: " << utf8(process->errorString());
        return nullptr;
    }
    return process;
}

CliResult finishCli(QProcess* process, const QByteArray& input) {
    CliResult result;
    // startCli has already recorded the failure; the exit code stays -1.
    if (process == nullptr)
        return result;
    process->write(input);
    // Ends the child's standard input once the bytes are written. A run that reads standard input
    // to its end would otherwise wait until the timeout.
    process->closeWriteChannel();
    if (!process->waitForFinished(120000) || process->exitStatus() != QProcess::NormalExit) {
        // What it said before it stopped, and how it stopped, to tell a crash from a hang.
        ADD_FAILURE() << "norvast-cli did not finish normally: exit code " << process->exitCode()
                      << ", stderr: " << process->readAllStandardError().toStdString();
        // After a timeout the child is still running, so it is killed and waited for before the
        // caller goes on. If it has crashed, both calls have nothing left to do.
        process->kill();
        process->waitForFinished();
        return result;
    }
    result.exitCode = process->exitCode();
    result.out = process->readAllStandardOutput();
    result.err = process->readAllStandardError();
    return result;
}

CliResult runCli(const QStringList& arguments, const QByteArray& input,
                 const QString& workingFolder) {
    // The temporary unique_ptr lives until the full expression ends, so the process outlasts
    // finishCli.
    return finishCli(startCli(arguments, workingFolder).get(), input);
}

std::vector<CheckLine> readCheckLines(const QByteArray& out) {
    const std::regex matcher(kProblemMatcher);
    std::vector<CheckLine> lines;
    for (const std::string& text : splitUtf8Lines(out)) {
        std::smatch match;
        if (!std::regex_match(text, match, matcher)) {
            ADD_FAILURE() << "not a FILE:LINE:COLUMN: line: " << text;
            continue;
        }
        lines.push_back({match[1], std::stoi(match[2]), std::stoi(match[3]), match[4]});
    }
    return lines;
}

std::vector<std::string> checkedFiles(const QByteArray& out) {
    std::vector<std::string> files;
    for (const CheckLine& line : readCheckLines(out)) {
        // A linear search instead of a sort, because the order of first appearance must survive.
        if (std::find(files.begin(), files.end(), line.file) == files.end())
            files.push_back(line.file);
    }
    return files;
}

void copyFolder(const QString& source, const QString& target) {
    ASSERT_TRUE(QDir().mkpath(target));
    QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        // The path relative to the source is rebuilt under the target. QFile::copy never
        // overwrites, so a file already there under that name fails the copy.
        const QString copy = target + u'/' + QDir(source).relativeFilePath(entry.filePath());
        if (entry.isDir())
            ASSERT_TRUE(QDir().mkpath(copy));
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), copy)) << utf8(copy);
    }
}

QMap<QString, QByteArray> filesBelow(const QString& root) {
    return readFilesBelow(root, [](const QFileInfo& found) {
        QFile file(found.filePath());
        // EXPECT, since ASSERT cannot be used in a lambda that returns a value. An unopened file
        // is recorded as a failure and read as empty bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << utf8(found.filePath());
        return file.readAll();
    });
}

void expectSameFiles(const QString& actualRoot, const QString& expectedRoot) {
    const QMap<QString, QByteArray> actual = filesBelow(actualRoot);
    const QMap<QString, QByteArray> expected = filesBelow(expectedRoot);
    std::vector<std::string> actualNames;
    std::vector<std::string> expectedNames;
    for (const QString& name : actual.keys())
        actualNames.push_back(utf8(name));
    for (const QString& name : expected.keys())
        expectedNames.push_back(utf8(name));
    // Names come first: value() gives empty bytes for a missing key, which would pass for an empty
    // file. QMap keeps its keys sorted, so the order of the directory listing does not matter.
    ASSERT_EQ(actualNames, expectedNames);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(actual.value(it.key()), it.value()) << "bytes of " << utf8(it.key());
}

// Calls the loader, conversion and encoder directly in the test process, which gives an expected
// result that does not depend on the binary's argument and stream handling.
QByteArray convertedBytes(const QString& path, const CodePage& codePage) {
    const LoadedSource loaded = loadSource(path, codePage);
    StringLines converted;
    runConversion(StringLines(loaded.lines), converted, codePage);
    return encodeSaveFormat(converted.list(), loaded.format, codePage);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace norvast::test
