// What converting an input means: text or an Office document, the texts the rule runs over and
// their code page, what the converted input and its save hold, and what is refused.
#include "convert/inputconversion.h"

#include "office/officedocument.h"
#include "office/vbaprojectbuilder.h"
#include "office/zipfixture.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;
using office::fixtures::FixtureModule;
using office::fixtures::ProjectOptions;

QByteArray zippedWorkbook(const std::vector<FixtureModule>& modules,
                          const ProjectOptions& options = {}) {
    return test::zipOf({
        {u"[Content_Types].xml"_s, "<Types/>"},
        {u"xl/vbaProject.bin"_s, office::fixtures::vbaProjectBin(modules, options)},
    });
}

// The module sources a document holds.
std::vector<QByteArray> modulesOf(const QByteArray& bytes) {
    const std::optional<office::OfficeDocument> document = office::OfficeDocument::find(bytes);
    std::vector<QByteArray> sources;
    for (const office::VbaModule& module : document->project().modules)
        sources.push_back(module.source);
    return sources;
}

struct TextCase {
    const char* name;
    QByteArray bytes;
    int linesChanged;
    QByteArray converted;  // the comment-free form
    QByteArray saved;      // what a save writes
};

// A text that loses no comment keeps its own bytes in a save, though its converted form has
// other line ends; one that loses a comment is saved in the converted form.
TEST(InputConversion, TextIsSavedConvertedOnlyWhenALineLosesAComment) {
    const TextCase cases[] = {
        {"comment", "a = 1 ' c\r\nb\r\n", 1, "a = 1 \r\nb\r\n", "a = 1 \r\nb\r\n"},
        {"no comment, LF", "a\nb", 0, "a\r\nb\r\n", "a\nb"},
        {"comment, LF", "a ' c\nb", 1, "a \r\nb\r\n", "a \r\nb\r\n"},
        {"empty", "", 0, "", ""},
        {"UTF-8 mark", "\xEF\xBB\xBFx ' \xEC\xA3\xBC\r\n", 1, "\xEF\xBB\xBFx \r\n",
         "\xEF\xBB\xBFx \r\n"},
    };
    const CodePage codePage(949);
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const InputConversion input(c.bytes, codePage, u"a.bas"_s);
        EXPECT_FALSE(input.isDocument());
        ASSERT_EQ(input.texts().size(), 1u);
        EXPECT_TRUE(input.texts()[0].module.isEmpty());
        EXPECT_EQ(input.codePage().number(), 949);
        const ConvertedInput converted = input.convert();
        EXPECT_EQ(converted.run.linesChanged, c.linesChanged);
        EXPECT_EQ(converted.run.changes(), c.linesChanged > 0);
        EXPECT_EQ(input.converted(converted, false).bytes, c.converted);
        EXPECT_EQ(input.saved(converted, false).bytes, c.saved);
    }
}

TEST(InputConversion, ContentThatIsNotTextIsRefusedWithItsReason) {
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {QByteArray("MZ\0\0\x90", 5), "holds NUL bytes"},
        {QByteArray("a\0b\0\r\0\n\0", 8), "UTF-16 without a byte-order mark"},
        {test::zipOf({{u"readme.txt"_s, "' not a project"}}), "a ZIP archive"},
    };
    for (const auto& c : cases) {
        try {
            InputConversion(c.bytes, CodePage(1252), u"x.bas"_s);
            ADD_FAILURE() << "accepted " << c.reason;
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << error.what();
            EXPECT_TRUE(error.message().contains(u"x.bas"_s)) << error.what();
        }
    }
}

// A document's modules are its texts, read in the project's code page: 949 here, though the
// run reads text files in 1252.
TEST(InputConversion, DocumentsConvertEachModuleInTheProjectsCodePage) {
    const QByteArray korean = "x = \"\xB0\xA1'\" ' \xC1\xD6\xBC\xAE\r\n";
    const std::vector<FixtureModule> modules = {
        {u"Module1"_s, "Attribute VB_Name = \"Module1\"\r\n" + korean},
        {u"Module2"_s, "Attribute VB_Name = \"Module2\"\r\nSub A()\r\nEnd Sub\r\n"},
    };
    ProjectOptions options;
    options.codePage = 949;
    for (const QByteArray& bytes : {office::fixtures::binaryWorkbookBytes(modules, options),
                                    zippedWorkbook(modules, options)}) {
        const InputConversion input(bytes, CodePage(1252), u"Book.xls"_s);
        ASSERT_TRUE(input.isDocument());
        EXPECT_EQ(input.codePage().number(), 949);
        ASSERT_EQ(input.texts().size(), 2u);
        EXPECT_EQ(input.texts()[0].module, u"Module1"_s);
        EXPECT_EQ(input.texts()[1].module, u"Module2"_s);

        const ConvertedInput converted = input.convert();
        EXPECT_EQ(converted.run.lines, 5);
        EXPECT_EQ(converted.run.linesChanged, 1);
        const QByteArray saved = input.saved(converted, false).bytes;
        EXPECT_EQ(input.converted(converted, false).bytes, saved);
        const std::vector<QByteArray> sources = modulesOf(saved);
        ASSERT_EQ(sources.size(), 2u);
        // Cut after the quoted apostrophe, at the comment, in 949's bytes.
        EXPECT_EQ(sources[0], "Attribute VB_Name = \"Module1\"\r\nx = \"\xB0\xA1'\" \r\n");
        // A module that loses nothing keeps its bytes.
        EXPECT_EQ(sources[1], modules[1].source);
    }
}

// LibreOffice writes code page 0, the system's: the run's code page stands for it.
TEST(InputConversion, ProjectCodePageZeroIsTheRunsCodePage) {
    ProjectOptions options;
    options.codePage = 0;
    const InputConversion input(
        office::fixtures::binaryWorkbookBytes({{u"M"_s, "a ' b\r\n"}}, options), CodePage(932),
        u"Book.xls"_s);
    EXPECT_EQ(input.codePage().number(), 932);
}

TEST(InputConversion, ADocumentWithoutCommentsIsItsOwnBytes) {
    const QByteArray bytes = zippedWorkbook({{u"M"_s, "Sub A()\nEnd Sub"}});
    const InputConversion input(bytes, CodePage(1252), u"Book.xlsm"_s);
    ASSERT_TRUE(input.isDocument());
    const ConvertedInput converted = input.convert();
    EXPECT_FALSE(converted.run.changes());
    EXPECT_EQ(input.converted(converted, false).bytes, bytes);
    EXPECT_EQ(input.saved(converted, false).bytes, bytes);
}

// A signed project is refused only where a change would break its signature; dropped on
// request, and then said so.
TEST(InputConversion, SignedProjectsAreRefusedUnlessTheSignatureIsDropped) {
    ProjectOptions options;
    options.signature = true;
    const QByteArray commented =
        office::fixtures::binaryWorkbookBytes({{u"M"_s, "a ' b\r\n"}}, options);
    const InputConversion input(commented, CodePage(1252), u"Book.xls"_s);
    const ConvertedInput converted = input.convert();
    EXPECT_THROW(input.saved(converted, false), office::SignedProjectError);
    EXPECT_THROW(input.converted(converted, false), office::SignedProjectError);
    const ConvertedBytes dropped = input.saved(converted, true);
    EXPECT_TRUE(dropped.signatureDropped);
    EXPECT_FALSE(office::OfficeDocument::find(dropped.bytes)->isSigned());

    const QByteArray clean = office::fixtures::binaryWorkbookBytes({{u"M"_s, "a\r\n"}}, options);
    const InputConversion unchanged(clean, CodePage(1252), u"Book.xls"_s);
    const ConvertedBytes kept = unchanged.saved(unchanged.convert(), false);
    EXPECT_EQ(kept.bytes, clean);
    EXPECT_FALSE(kept.signatureDropped);
}

}  // namespace
}  // namespace norvast
