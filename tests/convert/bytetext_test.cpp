// The command line's run on a file's own bytes against the run on its decoded lines (the
// window's): the same saved bytes, counts, --check report and --diff for generated modules in
// every scanned encoding, noise included.
#include "convert/bytetext.h"
#include "cli/bytemodes.h"
#include "cli/checkreport.h"
#include "cli/linediff.h"
#include "cli/savenotes.h"
#include "convert/conversionrun.h"
#include "files/sourceformat.h"
#include "files/sourceloader.h"
#include "platform/codepage.h"
#include "platform/codepagetable.h"
#include "platform/lines.h"
#include "testdata/modulegenerator.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct Converted {
    QByteArray saved;
    int lines = 0;
    int linesChanged = 0;
    QByteArray check;
    QByteArray diff;
};

const QString kFile = u"dir/Module.bas"_s;

Converted viaDecodedLines(const QByteArray& bytes, const CodePage& codePage) {
    const LoadedSource source = decodeSource(bytes, codePage);
    StringLines converted;
    const RunResult run = runConversion(StringLines(source.lines), converted, codePage);
    Converted result;
    result.saved = encodeSaveFormat(converted.list(), source.format, codePage);
    result.lines = run.lines;
    result.linesChanged = run.linesChanged;
    if (run.linesChanged > 0) {
        result.check = checkReport(kFile, source.lines, converted.list());
        result.diff =
            unifiedDiff(kFile, source.lines, converted.list(), saveChangeNotes(source, codePage));
    }
    return result;
}

Converted viaBytes(const QByteArray& bytes, const CodePage& codePage) {
    const SourceFormat format = detectSourceFormat(bytes);
    const std::optional<TextUnits> units = textUnitsFor(format, codePage.number());
    EXPECT_TRUE(units.has_value());
    if (!units)
        return {};
    const ByteText text(bytes, format, *units);
    const CodePage utf8(CodePage::kUtf8);
    const CodePageTable table(codePage);
    const ShownText shown{codePage, utf8, &table};
    RunResult run;
    Converted result;
    result.saved = text.converted(&run);
    result.lines = run.lines;
    result.linesChanged = run.linesChanged;
    RunResult again;
    result.check = checkReport(kFile, QString(), CheckFormat::Text, text, shown, again);
    result.diff = unifiedDiff(kFile, text, shown, again);
    return result;
}

void expectSameConversion(const QByteArray& bytes, const CodePage& codePage) {
    const Converted expected = viaDecodedLines(bytes, codePage);
    const Converted actual = viaBytes(bytes, codePage);
    EXPECT_EQ(actual.lines, expected.lines);
    EXPECT_EQ(actual.linesChanged, expected.linesChanged);
    EXPECT_EQ(actual.saved.toHex(' ').toStdString(), expected.saved.toHex(' ').toStdString());
    EXPECT_EQ(actual.check.toStdString(), expected.check.toStdString());
    EXPECT_EQ(actual.diff.toStdString(), expected.diff.toStdString());
}

// A module and the code page whose form of its text the decoded run cuts. Unicode modules are
// cut on their UTF-8 form, where no character turns into an apostrophe, a quote or a space.
struct ModuleCase {
    testdata::ModuleSpec spec;
    int ruleCodePage;
};

void PrintTo(const ModuleCase& c, std::ostream* os) {
    *os << testdata::describe(c.spec).toStdString() << " cut in " << c.ruleCodePage;
}

class ByteRun : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ByteRun, MatchesTheRunOnDecodedLines) {
    const ModuleCase& c = GetParam();
    expectSameConversion(testdata::generateModule(c.spec), CodePage(c.ruleCodePage));
}

std::vector<ModuleCase> moduleCases() {
    using testdata::ModuleKind;
    std::vector<ModuleCase> cases;
    for (const ModuleKind kind : {ModuleKind::Irregular, ModuleKind::Noisy}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            for (const int codePage : {932, 936, 949, 950, 1252}) {
                cases.push_back({{codePage, SourceFormat::CodePage, seed, 150, kind}, codePage});
                // The same bytes read with the UTF-8 code page.
                cases.push_back(
                    {{codePage, SourceFormat::CodePage, seed, 150, kind}, CodePage::kUtf8});
            }
            for (const SourceFormat format :
                 {SourceFormat::Utf8Mark, SourceFormat::Utf16LeMark, SourceFormat::Utf16BeMark}) {
                cases.push_back({{949, format, seed, 150, kind}, CodePage::kUtf8});
                cases.push_back({{932, format, seed, 150, kind}, CodePage::kUtf8});
                // Text of the code page's own script: its form keeps every cut.
                if (kind != ModuleKind::Noisy)
                    cases.push_back({{949, format, seed, 150, kind}, 949});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Generated, ByteRun, ::testing::ValuesIn(moduleCases()));

// Small texts at the edges of line splitting, each in every scanned encoding.
TEST(ByteRunEdges, MatchTheRunOnDecodedLines) {
    const QStringList texts = {
        u""_s,
        u"\r\n"_s,
        u"\n\n\r\r"_s,
        u"x ' a"_s,
        u"x ' a\r"_s,
        u"x ' a\r\n"_s,
        u"' a _\r\nb\r\n"_s,
        u"' a _\n' b _\rc\r\nd ' e"_s,
        u"\"'\"\r\n"_s,
        u"a\u2028b ' c"_s,
        u"' _\u2029x"_s,
        u"\r\r\n\n"_s,
        u"x '\uFEFFa"_s,
        u"\uFEFF' a\r\n\uFEFFb ' \uFEFF"_s,
        u"'\u0085\u009b\x1b\t x"_s,
    };
    const CodePage utf8(CodePage::kUtf8);
    const CodePage korean(949);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray utf16le =
            QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QByteArray utf16be = utf16le;
        for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2)
            std::swap(utf16be[i], utf16be[i + 1]);
        expectSameConversion(korean.encode(text), korean);
        expectSameConversion(text.toUtf8(), utf8);
        expectSameConversion("\xEF\xBB\xBF" + text.toUtf8(), utf8);
        expectSameConversion("\xFF\xFE" + utf16le, utf8);
        expectSameConversion("\xFE\xFF" + utf16be, utf8);
        expectSameConversion("\xFF\xFE" + utf16le + 'x', utf8);  // an odd last byte
    }
}

// The table gives what the code page decodes, or leaves the bytes to it.
TEST(CodePageTableDecoding, GivesWhatTheCodePageDecodes) {
    std::mt19937 random(7);
    for (const int number : {932, 936, 949, 950, 1252}) {
        const CodePage codePage(number);
        const CodePageTable table(codePage);
        int decodedByTable = 0;
        for (int i = 0; i < 3000; ++i) {
            QByteArray bytes;
            for (int n = std::uniform_int_distribution<int>(1, 8)(random); n > 0; --n)
                bytes += char(std::uniform_int_distribution<int>(0, 255)(random));
            QString decoded = u"kept"_s;
            if (!table.decode(bytes, decoded)) {
                EXPECT_EQ(decoded, u"kept"_s);
                continue;
            }
            ++decodedByTable;
            EXPECT_EQ(decoded, u"kept"_s + codePage.decode(bytes))
                << number << ": " << bytes.toHex(' ').toStdString();
        }
        EXPECT_GT(decodedByTable, 100) << number;
    }
}

// Rich text and code pages whose multi-byte characters may hold the rule's bytes are decoded.
TEST(ByteRunEdges, LeavesRichTextAndOtherCodePagesToDecoding) {
    EXPECT_FALSE(textUnitsFor(SourceFormat::RichText, 949).has_value());
    EXPECT_FALSE(textUnitsFor(SourceFormat::CodePage, 1361).has_value());  // Johab
    EXPECT_FALSE(textUnitsFor(SourceFormat::CodePage, 54936).has_value());
    EXPECT_EQ(textUnitsFor(SourceFormat::CodePage, 949), TextUnits::Bytes);
    EXPECT_EQ(textUnitsFor(SourceFormat::CodePage, CodePage::kUtf8), TextUnits::Utf8);
    EXPECT_EQ(textUnitsFor(SourceFormat::Utf16BeMark, 1361), TextUnits::Utf16Be);
}

}  // namespace
}  // namespace norvast
