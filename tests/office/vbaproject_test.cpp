/*
 * Tests reading a VBA project out of a compound file, writing new module sources into it, dropping
 * its signature and refusing damaged projects. The fixtures build projects from a list of modules
 * and options, and the parameterised tests run the same checks over several layouts: at the root
 * or in a storage, with or without cached code, signature and Unicode names. writeVbaProject()
 * takes the sources in the order in which readVbaProject() returns the modules and changes the
 * CompoundFile in memory; serialize() and parse() then show what a saved file would hold.
 */
#include "office/vbaproject.h"
#include "office/compression.h"
#include "office/vbaprojectbuilder.h"
#include "platform/codepage.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace norvast::office {
namespace {

using fixtures::FixtureModule;
using fixtures::ModuleKind;
using fixtures::ProjectOptions;

// The literal is in two pieces because a hex escape takes in every hex digit that follows: in one
// piece, the D of Digital would become part of the first character.
const QString kSignature = QStringLiteral(
    "\x05"
    "DigitalSignature");

// The comments begin with an apostrophe and a space, which the write test blanks out, while the
// apostrophe in "it's" has to survive. Sheet1 and Helpers have no such comment, so they show that
// unchanged sources are written back too. Helpers is 31 * 300 = 9,300 bytes long and takes three
// chunks.
std::vector<FixtureModule> workbookModules() {
    return {
        {"ThisWorkbook",
         "Attribute VB_Name = \"ThisWorkbook\"\r\nPrivate Sub Workbook_Open() ' on open\r\nEnd "
         "Sub\r\n",
         ModuleKind::Document},
        {"Sheet1", "Attribute VB_Name = \"Sheet1\"\r\n", ModuleKind::Document},
        {"Module1",
         "Attribute VB_Name = \"Module1\"\r\nSub Main()\r\n    MsgBox \"it's\" ' say it\r\nEnd "
         "Sub\r\n"},
        {"Class1", "Attribute VB_Name = \"Class1\"\r\n' a class\r\n", ModuleKind::Class},
        {"UserForm1",
         "Attribute VB_Name = \"UserForm1\"\r\nPrivate Sub UserForm_Click() ' click\r\nEnd Sub\r\n",
         ModuleKind::Form},
        // A module whose stream is named otherwise, and one larger than a chunk.
        {"Helpers", QByteArray("Attribute VB_Name = \"Helpers\"\r\n").repeated(300),
         ModuleKind::Standard, "HelpersStream"},
    };
}

std::vector<QByteArray> sourcesOf(const std::vector<FixtureModule>& modules) {
    std::vector<QByteArray> sources;
    for (const FixtureModule& module : modules)
        sources.push_back(module.source);
    return sources;
}

std::vector<QByteArray> sourcesOf(const VbaProject& project) {
    std::vector<QByteArray> sources;
    for (const VbaModule& module : project.modules)
        sources.push_back(module.source);
    return sources;
}

// Every stream under `storage`, by path, for comparing files entry by entry.
std::map<QString, QByteArray> streamsOf(const CompoundFile& file, const QString& storage = {}) {
    std::map<QString, QByteArray> streams;
    for (const QString& name : file.children(storage)) {
        const QString path = storage.isEmpty() ? name : storage + "/" + name;
        if (file.hasStream(path)) {
            streams[path] = file.stream(path);
        } else {
            // A storage gets an entry of its own, with a trailing slash and no bytes, so that an
            // empty one still counts in a comparison.
            streams[path + "/"] = QByteArray();
            streams.merge(streamsOf(file, path));
        }
    }
    return streams;
}

struct Shape {
    const char* name;
    QString storage;
    ProjectOptions options;
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

class VbaProjectShapes : public testing::TestWithParam<Shape> {
protected:
    // Both layouts go through bytes, so the tests start from a parsed file. The 5,000 bytes of the
    // Workbook stream are over the 4,096 below which a compound file keeps a stream in its mini
    // stream.
    CompoundFile build(const std::vector<FixtureModule>& modules) const {
        const Shape& shape = GetParam();
        if (shape.storage.isEmpty())
            return CompoundFile::parse(fixtures::vbaProjectBin(modules, shape.options));
        return CompoundFile::parse(fixtures::binaryDocument("Workbook", QByteArray(5000, '\x27'),
                                                            shape.storage, modules, shape.options)
                                       .serialize());
    }
};

TEST_P(VbaProjectShapes, ReadsEveryModule) {
    const auto modules = workbookModules();
    const VbaProject project = readVbaProject(build(modules), GetParam().storage);
    EXPECT_EQ(project.codePage, GetParam().options.codePage);
    ASSERT_EQ(project.modules.size(), modules.size());
    for (std::size_t i = 0; i < modules.size(); ++i) {
        EXPECT_EQ(project.modules[i].name, modules[i].name);
        EXPECT_EQ(project.modules[i].streamName,
                  modules[i].streamName.isEmpty() ? modules[i].name : modules[i].streamName);
        EXPECT_EQ(project.modules[i].source, modules[i].source) << i;
    }
    EXPECT_EQ(project.isSigned, GetParam().options.signature);
}

TEST_P(VbaProjectShapes, WritesSourcesWithoutCacheAndKeepsTheRest) {
    const QString storage = GetParam().storage;
    const QString vba = storage.isEmpty() ? "VBA" : storage + "/VBA";
    const auto modules = workbookModules();
    CompoundFile file = build(modules);
    const auto before = streamsOf(file);
    std::vector<QByteArray> sources = sourcesOf(modules);
    for (QByteArray& source : sources)
        source.replace("' ", "  ");
    writeVbaProject(file, storage, sources);

    const CompoundFile written = CompoundFile::parse(file.serialize());
    const VbaProject project = readVbaProject(written, storage);
    EXPECT_EQ(sourcesOf(project), sources);
    // No cache: module streams are the compressed source alone, _VBA_PROJECT is uncompiled.
    for (const VbaModule& module : project.modules)
        EXPECT_EQ(written.stream(vba + "/" + module.streamName), compressContainer(module.source));
    EXPECT_EQ(written.stream(vba + "/_VBA_PROJECT"), QByteArray::fromHex("CC61FFFF000000"));
    for (const QString& name : written.children(vba))
        EXPECT_FALSE(name.startsWith("__SRP_", Qt::CaseInsensitive)) << name.toStdString();

    // Every stream but the module streams, dir, _VBA_PROJECT and __SRP_ is as it was.
    const auto after = streamsOf(written);
    for (const auto& [path, bytes] : before) {
        const QString name = path.section('/', -1);
        if (path.startsWith(vba + "/"))
            continue;
        ASSERT_TRUE(after.count(path)) << path.toStdString();
        EXPECT_EQ(after.at(path), bytes) << path.toStdString();
    }
    // The loop above finds only lost or changed entries; the count finds added ones as well. With
    // srpStreams the fixture has four __SRP_ streams that the write removes, so four are added
    // back here.
    EXPECT_EQ(after.size() + (GetParam().options.srpStreams ? 4 : 0), before.size());
}

// MODULEOFFSET as the dir stream holds it: id 0x0031, size 4, the offset.
QByteArray offsetRecord(std::uint32_t offset) {
    QByteArray record = QByteArray::fromHex("310004000000");
    // Lowest byte first: the offset 0x1234 gives 31 00 04 00 00 00 34 12 00 00.
    for (int i = 0; i < 4; ++i)
        record.append(char(offset >> (8 * i) & 0xFF));
    return record;
}

// The dir stream keeps every record byte for byte; only the modules' offsets become 0.
TEST_P(VbaProjectShapes, DirChangesOnlyModuleOffsets) {
    const QString storage = GetParam().storage;
    const QString dirPath = storage.isEmpty() ? "VBA/dir" : storage + "/VBA/dir";
    const auto modules = workbookModules();
    CompoundFile file = build(modules);
    QByteArray expected = decompressContainer(file.stream(dirPath));
    // The cache stands before the source in a module's stream, so its size is the offset that dir
    // records. Without a cache the offsets are 0 already, and dir must come back unchanged.
    if (GetParam().options.compiledCache) {
        // A set is needed because replace() changes every record with that offset at once: a
        // second pass with the same value would find none left and stop at the assertion.
        std::set<std::uint32_t> offsets;  // modules with names of one length share one
        for (const FixtureModule& module : modules)
            offsets.insert(std::uint32_t(fixtures::compiledCacheFor(module.name).size()));
        for (const std::uint32_t offset : offsets) {
            ASSERT_TRUE(expected.contains(offsetRecord(offset))) << offset;
            expected.replace(offsetRecord(offset), offsetRecord(0));
        }
    }
    writeVbaProject(file, storage, sourcesOf(modules));
    EXPECT_EQ(decompressContainer(file.stream(dirPath)), expected);
}

// An empty storage name puts the project at the root, as in a vbaProject.bin; the other shapes
// place it in a storage of a document with a Workbook stream. Options not named keep their
// defaults, and those named must stay in the order in which ProjectOptions declares them.
INSTANTIATE_TEST_SUITE_P(
    Projects, VbaProjectShapes,
    testing::Values(
        Shape{"VbaProjectBin", "", {}}, Shape{"CompiledCache", "", {.compiledCache = true}},
        Shape{"SrpStreams", "", {.compiledCache = true, .srpStreams = true}},
        Shape{"Signed", "", {.signature = true}},
        Shape{"ExcelDocument", "_VBA_PROJECT_CUR", {.compiledCache = true, .srpStreams = true}},
        Shape{"SignedWordDocument", "Macros", {.signature = true, .signatureInParent = true}},
        Shape{"CodePageNamesWithoutUnicode", "", {.unicodeNames = false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Names and sources in Japanese and Korean code pages: names decoded from the code page when
// the Unicode records are missing, sources kept as bytes.
TEST(VbaProject, EastAsianCodePages) {
    for (const int number : {932, 949}) {
        SCOPED_TRACE(number);
        const CodePage codePage(number);
        const QString name =
            number == 932 ? QStringLiteral(u"モジュール1") : QStringLiteral(u"모듈1");
        // arg() fills both places marked %1, so the name's multi-byte characters occur in a string
        // and in a comment.
        const QByteArray source = codePage.encode(
            QStringLiteral(u"Sub S()\r\n    s = \"%1\" ' %1\r\nEnd Sub\r\n").arg(name));
        for (const bool unicodeNames : {true, false}) {
            const std::vector<FixtureModule> modules{{name, source}};
            CompoundFile file = CompoundFile::parse(fixtures::vbaProjectBin(
                modules,
                {.codePage = number, .compiledCache = true, .unicodeNames = unicodeNames}));
            const VbaProject project = readVbaProject(file);
            EXPECT_EQ(project.codePage, number);
            ASSERT_EQ(project.modules.size(), 1u);
            EXPECT_EQ(project.modules[0].name, name);
            EXPECT_EQ(project.modules[0].source, source);
            // The addition is plain ASCII put after the encoded bytes, so the result must come
            // back without any conversion of the source.
            writeVbaProject(file, {}, {source + "' more\r\n"});
            EXPECT_EQ(readVbaProject(CompoundFile::parse(file.serialize())).modules[0].source,
                      source + "' more\r\n");
        }
    }
}

TEST(VbaProject, SignatureStreamsAreFoundAndDropped) {
    const auto modules = workbookModules();
    for (const bool inParent : {false, true}) {
        CompoundFile file =
            fixtures::binaryDocument("WordDocument", "text", "Macros", modules,
                                     {.signature = true, .signatureInParent = inParent});
        // With signatureInParent the stream stands beside the Macros storage, here at the root,
        // and not inside it.
        const QString signature = inParent ? kSignature : "Macros/" + kSignature;
        // A second signature stream, its name ending in Ex, can stand beside the first and has to
        // go with it.
        file.setStream(signature + "Ex", "ex");
        ASSERT_TRUE(readVbaProject(file, "Macros").isSigned);
        removeVbaSignature(file, "Macros");
        EXPECT_FALSE(file.hasStream(signature));
        EXPECT_FALSE(file.hasStream(signature + "Ex"));
        const CompoundFile written = CompoundFile::parse(file.serialize());
        EXPECT_FALSE(readVbaProject(written, "Macros").isSigned);
        EXPECT_EQ(written.stream("WordDocument"), "text");
        EXPECT_TRUE(written.hasStream("Macros/PROJECT"));
    }
}

// Gives an empty string when the project is read without error, so it serves the intact project as
// well as the damaged ones.
QString failureOf(const CompoundFile& file, const QString& storage = {}) {
    try {
        readVbaProject(file, storage);
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

QByteArray dirOf(const CompoundFile& file) {
    return decompressContainer(file.stream("VBA/dir"));
}

TEST(VbaProject, RefusesWhatIsNotAProjectOrDamaged) {
    const std::vector<FixtureModule> modules{{"Module1", "Sub A()\r\nEnd Sub\r\n"}};
    const CompoundFile good = CompoundFile::parse(fixtures::vbaProjectBin(modules));
    // The unchanged project must read without error; otherwise the cases below could be refused
    // for a reason that is not their own.
    ASSERT_EQ(failureOf(good), QString());
    // Each call changes a fresh copy of the good project, so no case sees the damage done for
    // another.
    const auto changed = [&](auto change) {
        CompoundFile file = good;
        change(file);
        return file;
    };
    const auto withDir = [&](QByteArray dir) {
        return changed([&](CompoundFile& f) { f.setStream("VBA/dir", compressContainer(dir)); });
    };
    QByteArray countTwo = dirOf(good);
    // The record is id 0x000F, size 2 and count 1, each lowest byte first; a count of 2 promises a
    // module that has no records. If the pattern were not found, the project would still read and
    // the case would fail.
    countTwo.replace(QByteArray::fromHex("0F00020000000100"),
                     QByteArray::fromHex("0F00020000000200"));
    // The message tells which step refused: "compressed data is damaged" comes from unpacking a
    // stream, "VBA project is damaged" from the records and streams looked at after that. The
    // shortened dir is compressed after the cut, so it unpacks without error and is refused only
    // when its records are read.
    const struct {
        const char* name;
        CompoundFile file;
        QString storage;
        const char* message;
    } cases[] = {
        {"empty file", CompoundFile(), {}, "No VBA project"},
        {"no such storage", good, "Macros", "No VBA project in storage \"Macros\""},
        {"dir missing",
         changed([](CompoundFile& f) { f.remove("VBA/dir"); }),
         {},
         "No VBA project"},
        {"dir not compressed",
         changed([](CompoundFile& f) { f.setStream("VBA/dir", "plain"); }),
         {},
         "compressed data is damaged"},
        {"dir cut short",
         withDir(dirOf(good).first(dirOf(good).size() - 10)),
         {},
         "VBA project is damaged"},
        {"module count wrong", withDir(countTwo), {}, "VBA project is damaged"},
        {"module stream missing",
         changed([](CompoundFile& f) { f.remove("VBA/Module1"); }),
         {},
         "VBA project is damaged"},
        {"module stream empty",
         changed([](CompoundFile& f) { f.setStream("VBA/Module1", ""); }),
         {},
         "compressed data is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(failureOf(c.file, c.storage).contains(c.message))
            << failureOf(c.file, c.storage).toStdString();
    }
}

TEST(VbaProject, RefusedWritesChangeNothing) {
    const auto modules = workbookModules();
    CompoundFile file =
        CompoundFile::parse(fixtures::vbaProjectBin(modules, {.compiledCache = true}));
    const QByteArray before = file.serialize();
    // One source for six modules: the counts have to be compared before anything is written, or
    // the bytes below would differ.
    EXPECT_THROW(writeVbaProject(file, {}, {"one"}), Exception);
    EXPECT_EQ(file.serialize(), before);

    // Two modules whose dir records name one stream: each would lose the other's source.
    std::vector<FixtureModule> sharing{{"A", "Sub A()\r\nEnd Sub\r\n"},
                                       {"B", "Sub B()\r\nEnd Sub\r\n", ModuleKind::Standard, "a"}};
    // Module A is stored in stream "A" and module B in "a"; a compound file compares names without
    // regard to case, so both mean one stream.
    CompoundFile shared = CompoundFile::parse(fixtures::vbaProjectBin(sharing));
    const QByteArray sharedBefore = shared.serialize();
    EXPECT_THROW(writeVbaProject(shared, {}, {"x", "y"}), Exception);
    EXPECT_EQ(shared.serialize(), sharedBefore);
}

}  // namespace
}  // namespace norvast::office
