// What norvast-cli refuses instead of converting something else: content that is not text, and
// names that do not name the file they were given for. Each is one failure line, exit code 2,
// and nothing written.
#include "clitestsupport.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

class RefusedInputs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(outside_.isValid());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).path());
        test::writeBytes(path(name), bytes);
    }

    test::CliResult cli(const QStringList& arguments, const QByteArray& input = {}) {
        return test::runCli(QStringList{u"--code-page"_s, u"949"_s} + arguments, input,
                            dir_.path());
    }

    // Where --output writes: outside the tree it copies.
    QString output() const { return outside_.filePath(u"out"_s); }

    QTemporaryDir dir_;
    QTemporaryDir outside_;
};

struct NotTextCase {
    const char* what;
    QByteArray bytes;
    const char* reason;
};

QByteArray utf16le(const QString& text) {
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

const NotTextCase kNotText[] = {
    {"UTF-16 without a mark", utf16le(u"Dim a ' 주석\r\nx = \"it's\" ' c\r\n"_s),
     "Not a text file: it looks like UTF-16 without a byte-order mark"},
    {"an image", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR' x\r\n", 21),
     "Not a text file: it holds NUL bytes"},
    {"a ZIP archive", QByteArray("PK\x03\x04\x14\0\x06\0' x\r\n", 13),
     "Not a text file: a ZIP archive, such as an Office document"},
    {"a compound file", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0' x\r\n", 15),
     "Not a text file: a compound file, such as an older Office document"},
};

struct ModeCase {
    const char* what;
    QStringList arguments;
    bool fromStandardInput = false;
};

const ModeCase kModes[] = {
    {"filter", {u"m.bas"_s}},
    {"filter from standard input", {}, true},
    {"--check", {u"--check"_s, u"m.bas"_s}},
    {"--check from standard input", {u"--check"_s, u"-"_s}, true},
    {"--diff", {u"--diff"_s, u"m.bas"_s}},
    {"--diff from standard input", {u"--diff"_s}, true},
    {"--in-place", {u"--in-place"_s, u"m.bas"_s}},
    {"--in-place over a folder", {u"--in-place"_s, u"."_s}},
    {"--in-place over a project", {u"--in-place"_s, u"p.vbp"_s}},
    {"--output", {u"--output"_s, u"OUT"_s, u"p.vbp"_s}},
};

// Seen in use: a UTF-16 module without its mark was cut at every byte 0x27 and saved mangled,
// with exit code 0; an image given by mistake was "converted" the same way.
TEST_F(RefusedInputs, ContentThatIsNotTextInEveryMode) {
    for (const NotTextCase& content : kNotText) {
        for (const ModeCase& mode : kModes) {
            SCOPED_TRACE(std::string(content.what) + ", " + mode.what);
            QTemporaryDir fresh;
            dir_.swap(fresh);
            write(u"m.bas"_s, content.bytes);
            write(u"p.vbp"_s, "Module=M; m.bas\r\n");

            QStringList arguments = mode.arguments;
            arguments.replaceInStrings(u"OUT"_s, output());
            const test::CliResult result =
                cli(arguments, mode.fromStandardInput ? content.bytes : QByteArray());
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.out, QByteArray());
            const std::string expected =
                mode.fromStandardInput
                    ? "norvast-cli: -: " + std::string(content.reason)
                    : ": Cannot open file \"" +
                          test::utf8(QDir::toNativeSeparators(path(u"m.bas"_s))) + "\". " +
                          content.reason;
            const std::vector<std::string> errors = result.errLines();
            ASSERT_FALSE(errors.empty());
            // A failure line leaves out the path when it is the file the line names already.
            const std::string named = ": Cannot open file: " + std::string(content.reason);
            EXPECT_TRUE(errors[0].starts_with("norvast-cli: ") &&
                        (errors[0].ends_with(expected) || errors[0].ends_with(named)))
                << errors[0];
            EXPECT_EQ(test::readBytes(path(u"m.bas"_s)), content.bytes);
            EXPECT_FALSE(QFileInfo::exists(path(u"backup"_s)));
            EXPECT_FALSE(QFileInfo::exists(output() + u"/m.bas"_s));
            QDir(output()).removeRecursively();
        }
    }
}

#ifndef _WIN32
// norvast-cli started with arguments given as bytes, as a shell passes them.
test::CliResult runWithBytes(const QList<QByteArray>& arguments, const QString& folder) {
    QString script = u"exec \"$0\""_s;
    for (const QByteArray& argument : arguments) {
        QString octal;
        for (const char byte : argument)
            octal +=
                u"\\%1"_s.arg(unsigned(static_cast<unsigned char>(byte)), 3, 8, QLatin1Char('0'));
        script += u" \"$(printf '%1')\""_s.arg(octal);
    }
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(u"/bin/sh"_s, {u"-c"_s, script, QString::fromUtf8(NORVAST_CLI_PATH)});
    shell.closeWriteChannel();
    test::CliResult result;
    if (!shell.waitForFinished(60000))
        return result;
    result.exitCode = shell.exitCode();
    result.out = shell.readAllStandardOutput();
    result.err = shell.readAllStandardError();
    return result;
}

// A file made under a name that is not UTF-8; the temporary folder cannot list such a name, so
// it is removed here.
class RawFile {
public:
    RawFile(QByteArray path, const QByteArray& bytes) : path_(std::move(path)) {
        FILE* file = std::fopen(path_.constData(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
            std::fclose(file);
        }
    }
    ~RawFile() { ::unlink(path_.constData()); }

private:
    QByteArray path_;
};

struct NameCase {
    const char* what;
    QList<QByteArray> arguments;
    const char* failure;  // the failure line; %1 stands for the folder, %2 for the output's
};

// Seen in use: an argument that is not UTF-8 was reported "No such file" while a file whose
// name holds U+FFFD, what the argument's usual decoding gives, was converted in its place.
TEST_F(RefusedInputs, NamesThatAreNotUtf8NameNoOtherFile) {
    const QByteArray folder = QFile::encodeName(dir_.path());
    const RawFile module(folder + "/caf\xE9.bas", "x = 1 ' c\r\n");
    const RawFile entry(folder + "/mod\xFF.bas", "x = 1 ' c\r\n");
    QDir().mkpath(path(u"src"_s));
    const RawFile walked(folder + "/src/caf\xE9.bas", "x = 1 ' c\r\n");
    for (const QString& decoy : {u"caf\uFFFD.bas"_s, u"mod\uFFFD.bas"_s})
        write(decoy, "decoy ' keep\r\n");
    write(u"p.vbp"_s, "Module=M; mod\xFF.bas\r\n");  // 0xFF is no character of code page 949

    const NameCase cases[] = {
        {"filter", {"caf\xE9.bas"}, "caf\\xe9.bas: The name of \"%1/caf\\xe9.bas\""},
        {"--check", {"--check", "caf\xE9.bas"}, "caf\\xe9.bas: The name of \"%1/caf\\xe9.bas\""},
        {"--diff", {"--diff", "caf\xE9.bas"}, "caf\\xe9.bas: The name of \"%1/caf\\xe9.bas\""},
        {"--in-place",
         {"--in-place", "caf\xE9.bas"},
         "caf\\xe9.bas: The name of \"%1/caf\\xe9.bas\""},
        {"--restore",
         {"--restore", "caf\xE9.bas"},
         "caf\\xe9.bas: The name of \"%1/caf\\xe9.bas\""},
        {"--restore --list",
         {"--restore", "--list", "caf\xE9.bas"},
         "caf\\xe9.bas: The name of \"%1/caf\\xe9.bas\""},
        {"--output",
         {"--output", "OUT", "caf\xE9.bas"},
         "caf\\xe9.bas: The name of \"%1/caf\\xe9.bas\""},
        {"the output folder", {"--output", "OUT\xE9", "src"}, "The name of \"%2\\xe9\""},
        {"a folder's entry",
         {"--in-place", "src"},
         "src/caf\\xe9.bas: The name of \"%1/src/caf\\xe9.bas\""},
        {"a project's entry", {"--in-place", "p.vbp"}, "p.vbp:1: The name of \"%1/mod\\xff.bas\""},
        {"a project's entry with --output",
         {"--output", "OUT", "p.vbp"},
         "p.vbp:1: The name of \"%1/mod\\xff.bas\""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> arguments = {"--code-page", "949"};
        for (const QByteArray& argument : c.arguments)
            arguments.append(QByteArray(argument).replace("OUT", QFile::encodeName(output())));
        const test::CliResult result = runWithBytes(arguments, dir_.path());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, QByteArray());
        ASSERT_FALSE(result.errLines().empty());
        EXPECT_EQ(result.errLines()[0], "norvast-cli: " +
                                            QString::fromUtf8(c.failure)
                                                .replace(u"%1"_s, dir_.path())
                                                .replace(u"%2"_s, output())
                                                .toStdString() +
                                            " cannot be decoded");
        for (const QString& decoy : {u"caf\uFFFD.bas"_s, u"mod\uFFFD.bas"_s})
            EXPECT_EQ(test::readBytes(path(decoy)), "decoy ' keep\r\n");
        EXPECT_FALSE(QFileInfo::exists(path(u"backup"_s)));
        EXPECT_FALSE(QFileInfo::exists(path(u"src/backup"_s)));
        // Only the project file itself is copied.
        EXPECT_TRUE(test::entriesOf(outside_.path()).size() <= 1);
        EXPECT_TRUE(test::entriesOf(output()).filter(u".bas"_s).isEmpty());
        QDir(output()).removeRecursively();
    }
}
#endif

}  // namespace
}  // namespace norvast
