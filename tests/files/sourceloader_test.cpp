/*
 * Checks how a source is turned into text: from fixture files, from bytes in memory, and from
 * paths that cannot be read. The fixtures hold the same lines in several encodings and break
 * styles, so one expected list serves nearly all of them. Damaged input is followed through
 * decoding and, for 8-bit files, back through encoding to the original bytes. The failure tests
 * compare the message of the exception, including the path and the system's own text.
 */
#include "files/sourceloader.h"

#include "filetestsupport.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "support/systemtexts.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QDir>
#include <QFile>

#include <ostream>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

// The four lines every text fixture holds (see fixtures/text/make-fixtures.sh).
const QStringList kModuleLines = {u"Attribute VB_Name = \"Module1\""_s, u"' 주석 한 줄"_s,
                                  u"Dim a As Integer ' 변수 설명"_s, u"Print \"it's\" ' 끝"_s};

QString textFixture(const char* name) {
    return test::fixturePath(u"text/"_s + QLatin1String(name));
}

struct LoadCase {
    const char* fixture;
    QStringList lines;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.fixture;
}

class LoadFixture : public ::testing::TestWithParam<LoadCase> {};

// Code page 949 is passed for the marked fixtures too, so their mark has to win over it.
TEST_P(LoadFixture, GivesItsLinesWithoutTheMark) {
    const CodePage codePage(949);
    EXPECT_EQ(loadSourceLines(textFixture(GetParam().fixture), codePage), GetParam().lines);
}

// The empty file must give no lines at all, not one empty line, and a missing final break must not
// lose the last line.
INSTANTIATE_TEST_SUITE_P(TextFixtures, LoadFixture,
                         ::testing::Values(LoadCase{"cp949-crlf.bas", kModuleLines},
                                           LoadCase{"utf8-bom.bas", kModuleLines},
                                           LoadCase{"utf16le-bom.bas", kModuleLines},
                                           LoadCase{"utf16be-bom.bas", kModuleLines},
                                           LoadCase{"lf-only.bas", kModuleLines},
                                           LoadCase{"cr-only.bas", kModuleLines},
                                           LoadCase{"no-final-break.bas", kModuleLines},
                                           LoadCase{"empty.bas", QStringList()}));

// Bytes the code page cannot decode come back as escapes and encode back to themselves.
TEST(LoadSource, KeepsUndecodableBytesAsEscapes) {
    const CodePage codePage(949);
    const QString path = textFixture("cp949-invalid.bas");
    const QStringList lines = loadSourceLines(path, codePage);
    // Stops the test here if the count is wrong, since the indexing below would run past the end
    // of the list.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], u"' stray lead "_s + CodePage::escapeFor(0x81));
    // B0 opens a two-byte character, but the space after it cannot complete one. Only B0 becomes
    // an escape and the space stays text.
    EXPECT_EQ(lines[1], u"Dim b ' "_s + CodePage::escapeFor(0xB0) + u" half"_s);
    EXPECT_TRUE(lines[2].endsWith(u" end 주"_s));
    EXPECT_EQ(lines[3], u"'"_s + CodePage::escapeFor(0xC7));
    // The round trip uses the whole text rather than the lines, because the list no longer holds
    // the breaks that stood between them.
    EXPECT_EQ(codePage.encode(loadSourceText(path, codePage)), test::readBytes(path));
}

// Every byte value but NUL: content that holds NUL is refused (sourcecontent_test.cpp).
TEST(LoadSource, ReadsBinaryContentWithoutLoss) {
    const CodePage codePage(949);
    const QString path = textFixture("binary-no-nul.bin");
    EXPECT_EQ(codePage.encode(loadSourceText(path, codePage)), test::readBytes(path));
}

struct DecodeCase {
    const char* what;
    QByteArray bytes;
    QString text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.what;
}

class DecodeMarked : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeMarked, GivesText) {
    EXPECT_EQ(decodeSourceBytes(GetParam().bytes, CodePage(949)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, DecodeMarked,
    ::testing::Values(
        DecodeCase{"mark alone", QByteArray("\xFF\xFE"), QString()},
        DecodeCase{"UTF-16 LE breaks", QByteArray("\xFF\xFE\x0D\x00\x0A\x00", 6), u"\r\n"_s},
        DecodeCase{"UTF-16 pair", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), u"\U0001F600"_s},
        DecodeCase{"truncated UTF-16 tail", QByteArray("\xFF\xFE\x41\x00\x42", 5), u"A\uFFFD"_s},
        // A lone low surrogate must not pass for an escape and turn into a raw byte on save.
        DecodeCase{"lone low surrogate", QByteArray("\xFF\xFE\x41\xDC\x42\x00", 6), u"\uFFFDB"_s},
        DecodeCase{"lone high surrogate", QByteArray("\xFE\xFF\xD8\x00\x00\x41", 6), u"\uFFFDA"_s},
        // Kept as the escape of its byte, so that the file can be written back unchanged.
        DecodeCase{"invalid UTF-8", QByteArray("\xEF\xBB\xBF\xC3\x28", 5),
                   CodePage::escapeFor(0xC3) + u"("_s},
        DecodeCase{"second mark is text", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\x41", 7),
                   u"\uFEFFA"_s}));

class LoadFailure : public test::InTemporaryWorkingFolder {
protected:
    // A load that succeeds returns words no real message matches, so it fails the comparison
    // instead of passing for an empty message.
    QString failureOf(const QString& path) {
        try {
            loadSourceText(path, CodePage(949));
        } catch (const Exception& e) {
            return e.message();
        }
        return u"no exception"_s;
    }
};

TEST_F(LoadFailure, MissingFileNamesItsAbsolutePath) {
    // arg returns a new string and leaves this pattern as it is, so both checks can fill it.
    const QString expected = u"Cannot open file \"%1\". %2"_s;
    const QString missing = QDir::toNativeSeparators(pathOf(u"없는 파일.bas"_s));
    EXPECT_EQ(failureOf(missing), expected.arg(missing, test::systemtext::missingFile()));
    EXPECT_EQ(
        failureOf(u"missing.bas"_s),
        expected.arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"missing.bas"_s)),
                     test::systemtext::missingFile()));
}

TEST_F(LoadFailure, FolderIsNotLoadedAsEmptyText) {
#ifdef _WIN32
    EXPECT_TRUE(failureOf(root()).startsWith(u"Cannot open file \""_s));
#else
    // POSIX lets a folder be opened for reading and fails only at the read, so a loader that
    // ignored read errors would return empty text here.
    EXPECT_EQ(failureOf(root()), u"Cannot open file \"%1\". Is a directory"_s.arg(root()));
#endif
}

#ifndef _WIN32
// Content without an end (a pipe without a writer, an endless device) must not hang the load.
TEST_F(LoadFailure, PipesAndDevicesAreRefusedAtOnce) {
    // Mode 0600 lets the owner read the pipe, so the refusal comes from its kind and not from its
    // permissions. Opening it in the usual blocking way would wait for a writer that never comes.
    const QString pipe = pathOf(u"pipe.bas"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, u"/dev/zero"_s})
        EXPECT_EQ(failureOf(path), u"Cannot open file \"%1\". Invalid argument"_s.arg(path));
}

TEST_F(LoadFailure, UnreadableFileGivesTheSystemText) {
    // Permission bits do not stop root from reading, so the load would succeed and the expected
    // message would not appear.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    const QString path = pathOf(u"locked.bas"_s);
    test::writeBytes(path, "x\r\n");
    // Leaves the owner the right to write but not to read, which is what makes opening the file
    // fail.
    QFile::setPermissions(path, QFile::WriteOwner);
    EXPECT_EQ(failureOf(path), u"Cannot open file \"%1\". Permission denied"_s.arg(path));
}
#endif

}  // namespace
}  // namespace norvast
