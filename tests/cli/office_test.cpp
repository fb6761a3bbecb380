// Office documents with VBA projects through every mode: the modules are converted in the
// project's code page, the rest of the document stays, signed projects are refused unless the
// signature is dropped, and archives without a project are refused as not text.
#include "clitestsupport.h"

#include "office/compoundfile.h"
#include "office/ooxmlpackage.h"
#include "office/vbaproject.h"
#include "office/vbaprojectbuilder.h"
#include "office/zipfixture.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;
using office::CompoundFile;
using office::OoxmlPackage;
using office::fixtures::FixtureModule;
using office::fixtures::ModuleKind;
using office::fixtures::ProjectOptions;
using test::zipOf;

// Both workbook() and the signature test use this one constant, so the test looks for exactly the
// text that was written.
const QByteArray kSignatureType = "application/vnd.ms-office.vbaProjectSignature";

// An .xlsm as Excel lays it out; with `signed`, the signature part, its content type and the
// project's relationship to it.
QByteArray workbook(const std::vector<FixtureModule>& modules, const ProjectOptions& options = {},
                    bool isSigned = false) {
    QByteArray types =
        "<?xml version=\"1.0\"?><Types><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/>"
        "<Override PartName=\"/xl/vbaProject.bin\" "
        "ContentType=\"application/vnd.ms-office.vbaProject\"/>";
    if (isSigned)
        types += "<Override PartName=\"/xl/vbaProjectSignature.bin\" ContentType=\"" +
                 kSignatureType + "\"/>";
    types += "</Types>";
    std::vector<std::pair<QString, QByteArray>> parts = {
        {u"[Content_Types].xml"_s, types},
        {u"xl/workbook.xml"_s, "<workbook><sheets/></workbook>"},
        {u"xl/vbaProject.bin"_s, office::fixtures::vbaProjectBin(modules, options)},
    };
    // A signature shows in three places: the content type above, the relationship and the
    // signature part. The signature test expects all three to be gone after a drop, so keep them
    // in step.
    if (isSigned) {
        parts.push_back({u"xl/_rels/vbaProject.bin.rels"_s,
                         "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas."
                         "microsoft.com/office/2006/relationships/vbaProjectSignature\" "
                         "Target=\"vbaProjectSignature.bin\"/></Relationships>"});
        // The length counts two bytes and the nine letters of the word. The \x82 escape ends
        // before the s, which is not a hex digit.
        parts.push_back({u"xl/vbaProjectSignature.bin"_s, QByteArray("\x30\x82signature", 11)});
    }
    parts.push_back({u"xl/styles.xml"_s, "<styleSheet/>"});
    return zipOf(parts);
}

// The main stream holds an apostrophe and a CR LF on purpose: a conversion that reached beyond the
// VBA project would change it, and the in-place test compares it with the original.
QByteArray binaryDocument(const std::vector<FixtureModule>& modules,
                          const ProjectOptions& options = {}) {
    return office::fixtures::binaryDocument(u"WordDocument"_s, "Word ' bytes\r\n", u"Macros"_s,
                                            modules, options)
        .serialize();
}

std::vector<FixtureModule> modulesWith(const QByteArray& comment) {
    return {
        {u"ThisWorkbook"_s, "Attribute VB_Name = \"ThisWorkbook\"\r\n", ModuleKind::Document},
        {u"Module1"_s, "Attribute VB_Name = \"Module1\"\r\nSub Main()\r\n    s = \"it's\" " +
                           comment + "\r\nEnd Sub\r\n"},
        {u"Class1"_s, "Attribute VB_Name = \"Class1\"\r\nPublic X As Long\r\n", ModuleKind::Class},
        {u"UserForm1"_s,
         "Attribute VB_Name = \"UserForm1\"\r\nPrivate Sub UserForm_Click() ' click\r\nEnd Sub\r\n",
         ModuleKind::Form},
    };
}

// The project of a document's bytes, wherever the document keeps it.
office::VbaProject projectOf(const QByteArray& document) {
    // Zip archives begin with the letters PK. In such a document the project is a compound file of
    // its own, stored as one part, and is read from its root.
    if (document.startsWith("PK")) {
        return office::readVbaProject(
            CompoundFile::parse(OoxmlPackage::parse(document).part(u"xl/vbaProject.bin"_s)));
    }
    const CompoundFile file = CompoundFile::parse(document);
    // Word keeps the project in the storage Macros, Excel in _VBA_PROJECT_CUR, so the presence of
    // the first tells the two apart.
    return office::readVbaProject(
        file, file.hasStorage(u"Macros"_s) ? u"Macros"_s : u"_VBA_PROJECT_CUR"_s);
}

// GoogleTest makes a new fixture object for each test, so each has its own temporary folder, which
// goes away with the object. Files and backups of one test are not seen by another.
class OfficeDocuments : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        test::writeBytes(path(name), bytes);
    }
    QByteArray read(const QString& name) const { return test::readBytes(path(name)); }
    test::CliResult cli(const QStringList& arguments) {
        // The run's code page is always 1252. Plain sources are read with it, while a document's
        // project brings its own, which the tests with 949 and 932 depend on.
        return test::runCli(QStringList{u"--code-page"_s, u"1252"_s} + arguments, {}, dir_.path());
    }

    QTemporaryDir dir_;
};

// One kind of document: the name is both the file name the tests write and the label in failure
// traces, and make builds its bytes from modules and options.
struct KindCase {
    const char* name;
    QByteArray (*make)(const std::vector<FixtureModule>&, const ProjectOptions&);
};

// Gives workbook() the signature KindCase::make needs. The address of workbook() itself would not
// fit, because default arguments are not part of a function pointer's type and its third parameter
// would remain.
QByteArray unsignedWorkbook(const std::vector<FixtureModule>& modules,
                            const ProjectOptions& options) {
    return workbook(modules, options);
}

const KindCase kKinds[] = {
    {"Book.xlsm", &unsignedWorkbook},
    {"Book.xls", &office::fixtures::binaryWorkbookBytes},
    {"Report.doc", &binaryDocument},
};

// The project's code page decides, not the run's: 1252 would show these bytes as other text.
TEST_F(OfficeDocuments, CheckNamesEachCommentByModuleInTheProjectsCodePage) {
    struct CodePageCase {
        int codePage;
        QByteArray comment;  // in the code page
        const char* shown;   // UTF-8
    };
    const CodePageCase codePages[] = {
        {949, "' \xC1\xD6\xBC\xAE", "' 주석"},
        {932, "' \x83\x52\x83\x81\x83\x93\x83\x67", "' コメント"},
        {1252, "' caf\xE9", "' café"},
    };
    // Three kinds times three code pages. Each round overwrites the file of the round before,
    // which --check must have left as it was.
    for (const KindCase& kind : kKinds) {
        for (const CodePageCase& codePage : codePages) {
            SCOPED_TRACE(std::string(kind.name) + " in " + std::to_string(codePage.codePage));
            ProjectOptions options;
            options.codePage = codePage.codePage;
            const QByteArray document = kind.make(modulesWith(codePage.comment), options);
            write(QString::fromUtf8(kind.name), document);

            const test::CliResult result = cli({u"--check"_s, QString::fromUtf8(kind.name)});
            EXPECT_EQ(result.exitCode, 1) << result.err.constData();
            const std::string file = kind.name;
            // The column is 16 in every code page because only ASCII stands before the comment.
            // ThisWorkbook and Class1 hold no comment and so must not appear.
            EXPECT_EQ(result.outLines(),
                      (std::vector<std::string>{file + ":Module1:3:16: " + codePage.shown,
                                                file + ":UserForm1:2:30: ' click"}));
            // Editors and problem matchers read FILE:MODULE as the file.
            const std::vector<test::CheckLine> lines = test::readCheckLines(result.out);
            // Stops the test before the indexing below could run past the end of a shorter list.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].file, file + ":Module1");
            EXPECT_EQ(lines[0].line, 3);
            EXPECT_EQ(read(QString::fromUtf8(kind.name)), document);
        }
    }
}

// The machine formats name the document as the file and the module beside it, so that code
// scanning finds the document in the tree; the text formats keep FILE:MODULE.
TEST_F(OfficeDocuments, MachineFormatsNameTheModuleApartFromTheDocument) {
    write(u"Book.xlsm"_s, workbook(modulesWith("' c")));

    test::CliResult result = cli({u"--check"_s, u"--format"_s, u"json"_s, u"Book.xlsm"_s});
    EXPECT_EQ(result.exitCode, 1) << result.err.constData();
    // Output that is not JSON parses to a null document, whose array is empty, so it fails at the
    // size check below.
    const QJsonArray entries = QJsonDocument::fromJson(result.out).array();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0][u"path"_s].toString(), u"Book.xlsm"_s);
    EXPECT_EQ(entries[0][u"module"_s].toString(), u"Module1"_s);
    EXPECT_EQ(entries[0][u"line"_s].toInt(), 3);
    EXPECT_EQ(entries[1][u"module"_s].toString(), u"UserForm1"_s);

    result = cli({u"--check"_s, u"--format"_s, u"sarif"_s, u"Book.xlsm"_s});
    EXPECT_EQ(result.exitCode, 1) << result.err.constData();
    // A missing key or index yields an undefined value instead of an error, so a wrong layout
    // anywhere along this path ends in an empty array, and the size check catches it.
    const QJsonArray results =
        QJsonDocument::fromJson(result.out)[u"runs"_s][0][u"results"_s].toArray();
    ASSERT_EQ(results.size(), 2);
    const QJsonObject location = results[0][u"locations"_s][0].toObject();
    EXPECT_EQ(location[u"physicalLocation"_s][u"artifactLocation"_s][u"uri"_s].toString(),
              u"Book.xlsm"_s);
    EXPECT_EQ(location[u"physicalLocation"_s][u"region"_s][u"startLine"_s].toInt(), 3);
    EXPECT_EQ(location[u"logicalLocations"_s][0][u"name"_s].toString(), u"Module1"_s);
    EXPECT_EQ(location[u"logicalLocations"_s][0][u"kind"_s].toString(), u"module"_s);

    result = cli({u"--check"_s, u"--format"_s, u"github"_s, u"Book.xlsm"_s});
    // The colon between document and module is written as %3A because workflow commands use colons
    // as separators. The message after the second pair of colons keeps its text as it is.
    EXPECT_EQ(result.outLines().front(), "::warning file=Book.xlsm%3AModule1,line=3,col=16::' c");
}

// What Office leaves in a saved file: compiled caches that hold 0x27 and CR LF bytes too, and
// __SRP_ streams. Only the source goes through the rule; the caches go.
TEST_F(OfficeDocuments, InPlaceConvertsEveryModuleAndKeepsTheDocumentInBackup) {
    // Both options are on so that the input has something to lose: without them the checks on the
    // caches further down would prove little.
    ProjectOptions options;
    options.compiledCache = true;
    options.srpStreams = true;
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const QString name = QString::fromUtf8(kind.name);
        const QByteArray document = kind.make(modulesWith("' say it"), options);
        write(name, document);

        const test::CliResult result = cli({u"--in-place"_s, name});
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        EXPECT_EQ(read(u"backup/"_s + name), document);
        const QByteArray converted = read(name);
        const office::VbaProject project = projectOf(converted);
        ASSERT_EQ(project.modules.size(), 4u);
        EXPECT_EQ(
            project.modules[1].source,
            "Attribute VB_Name = \"Module1\"\r\nSub Main()\r\n    s = \"it's\" \r\nEnd Sub\r\n");
        EXPECT_EQ(
            project.modules[3].source,
            "Attribute VB_Name = \"UserForm1\"\r\nPrivate Sub UserForm_Click() \r\nEnd Sub\r\n");
        // The argument of modulesWith only reaches Module1, so any value gives the same Class1. It
        // has no comment and its source must come through unchanged.
        EXPECT_EQ(project.modules[2].source, modulesWith("")[2].source);
        // These checks open the document itself as a compound file, which fits the .xls and the
        // .doc. The .xlsm is a zip around its compound file and is checked through its module
        // sources alone.
        if (!converted.startsWith("PK")) {
            const CompoundFile file = CompoundFile::parse(converted);
            const CompoundFile original = CompoundFile::parse(document);
            const QString storage =
                file.hasStorage(u"Macros"_s) ? u"Macros"_s : u"_VBA_PROJECT_CUR"_s;
            EXPECT_FALSE(file.hasStream(storage + u"/VBA/__SRP_0"_s));
            EXPECT_EQ(file.stream(storage + u"/VBA/_VBA_PROJECT"_s).size(), 7);
            EXPECT_EQ(file.stream(storage + u"/PROJECT"_s),
                      original.stream(storage + u"/PROJECT"_s));
            // Book.xls has a Workbook stream and Report.doc a WordDocument stream. Either must
            // equal the original byte for byte, since the conversion may touch only the project.
            const QString main = file.hasStream(u"Workbook"_s) ? u"Workbook"_s : u"WordDocument"_s;
            EXPECT_EQ(file.stream(main), original.stream(main));
        }

        // Converted once, nothing is left to do; --restore brings the original back.
        EXPECT_EQ(cli({u"--check"_s, name}).exitCode, 0);
        EXPECT_EQ(cli({u"--restore"_s, name}).exitCode, 0);
        EXPECT_EQ(read(name), document);
    }
}

TEST_F(OfficeDocuments, DiffIsOnePatchPerChangedModuleAndTheFilterWritesTheDocument) {
    const QByteArray document = workbook(modulesWith("' say it"));
    write(u"Book.xlsm"_s, document);
    const test::CliResult diff = cli({u"--diff"_s, u"Book.xlsm"_s});
    // Unlike --check, --diff ends with 0 even when there is something to change.
    EXPECT_EQ(diff.exitCode, 0);
    // Two modules have comments, so two patches are expected; a module without changes gets none.
    EXPECT_EQ(diff.out.count("+++ b/Book.xlsm:"), 2) << diff.out.constData();
    // Only the comment goes. The space before it stays, which is why the new line ends in a space.
    EXPECT_TRUE(diff.out.contains("-    s = \"it's\" ' say it\r\n+    s = \"it's\" \r\n"));

    // With no mode named, the converted document goes to standard output. It is parsed from there,
    // and the file on disk must still hold its old bytes.
    const test::CliResult filter = cli({u"Book.xlsm"_s});
    EXPECT_EQ(filter.exitCode, 0);
    EXPECT_EQ(projectOf(filter.out).modules[1].source,
              "Attribute VB_Name = \"Module1\"\r\nSub Main()\r\n    s = \"it's\" \r\nEnd Sub\r\n");
    EXPECT_EQ(read(u"Book.xlsm"_s), document);
}

// Any change breaks a signature; Office would then refuse or silently disable the macros.
TEST_F(OfficeDocuments, SignedProjectsAreRefusedUnlessTheSignatureIsDropped) {
    ProjectOptions inParent;
    inParent.signature = true;
    inParent.signatureInParent = true;
    const std::pair<QString, QByteArray> documents[] = {
        {u"Signed.xlsm"_s, workbook(modulesWith("' c"), {}, true)},
        {u"Signed.xls"_s, office::fixtures::binaryWorkbookBytes(modulesWith("' c"), inParent)},
    };
    // The order within a round matters. The refused runs come first, while the file and the
    // missing backup can still show that nothing was written; the run that drops the signature
    // comes last because it rewrites the file.
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name.toStdString());
        write(name, document);
        // Both modes write a document, one over the original and one into a new folder, and both
        // must refuse with exit code 2 before any file appears.
        for (const QStringList& mode :
             {QStringList{u"--in-place"_s}, QStringList{u"--output"_s, path(u"out-"_s + name)}}) {
            const test::CliResult refused = cli(mode + QStringList{name});
            EXPECT_EQ(refused.exitCode, 2);
            EXPECT_TRUE(refused.err.contains("VBA project is signed")) << refused.err.constData();
            EXPECT_FALSE(QFileInfo::exists(path(u"out-"_s + name + u'/' + name)));
        }
        EXPECT_EQ(read(name), document);
        EXPECT_FALSE(QFileInfo::exists(path(u"backup/"_s + name)));
        // Exit code 1 is the usual answer for comments found; a refusal would be 2.
        EXPECT_EQ(cli({u"--check"_s, name}).exitCode, 1);  // reading breaks nothing

        const test::CliResult dropped = cli({u"--in-place"_s, u"--drop-signature"_s, name});
        EXPECT_EQ(dropped.exitCode, 0) << dropped.err.constData();
        // The run succeeds, yet it still tells the user on standard error that the signature is
        // gone.
        EXPECT_TRUE(dropped.err.contains("signature of its VBA project was removed"));
        const QByteArray converted = read(name);
        EXPECT_FALSE(projectOf(converted).isSigned);
        if (converted.startsWith("PK")) {
            const OoxmlPackage package = OoxmlPackage::parse(converted);
            // The part, the relationship to it and its content type must all go: any one left
            // behind would point at something that no longer exists.
            EXPECT_FALSE(package.hasPart(u"xl/vbaProjectSignature.bin"_s));
            EXPECT_FALSE(package.hasPart(u"xl/_rels/vbaProject.bin.rels"_s));
            const QByteArray types = package.part(u"[Content_Types].xml"_s);
            EXPECT_FALSE(types.contains(kSignatureType));
            // Only the signature's entry is taken out of the content types; the one for the
            // project itself has to stay.
            EXPECT_TRUE(types.contains("/xl/vbaProject.bin"));
        } else {
            EXPECT_EQ(CompoundFile::parse(converted).children({}).filter(u"\x05DigitalSignature"_s),
                      QStringList());
        }
    }
}

// A zip or compound file that holds no VBA project is no document of ours: refused as not
// text by every mode, as before.
TEST_F(OfficeDocuments, ArchivesWithoutAProjectAreRefusedAsNotText) {
    // A compound file with the main stream of a Word document but no storage for a project. The
    // name of the stream alone must not make it a document to convert.
    CompoundFile plain;
    plain.setStream(u"WordDocument"_s, "Word ' bytes\r\n");
    const std::pair<QString, QByteArray> documents[] = {
        {u"Plain.xlsx"_s, zipOf({{u"[Content_Types].xml"_s, "<Types/>"},
                                 {u"xl/workbook.xml"_s, "<workbook a='1'/>\r\n"}})},
        {u"Plain.doc"_s, plain.serialize()},
    };
    for (const auto& [name, document] : documents) {
        write(name, document);
        // The empty list is the run with no mode, which writes to standard output; the others are
        // named by their option.
        for (const QStringList& mode : {QStringList{}, QStringList{u"--check"_s},
                                        QStringList{u"--diff"_s}, QStringList{u"--in-place"_s}}) {
            SCOPED_TRACE((name + u' ' + mode.join(u' ')).toStdString());
            const test::CliResult result = cli(mode + QStringList{name});
            EXPECT_EQ(result.exitCode, 2);
            // The text stops before the kind of archive is named, so one check serves both the zip
            // and the compound file.
            EXPECT_TRUE(result.err.contains("Not a text file: a ")) << result.err.constData();
            // Nothing may reach standard output on a refusal, or a redirected run would leave a
            // partial or unconverted file.
            EXPECT_EQ(result.out, QByteArray());
        }
        EXPECT_EQ(read(name), document);
        EXPECT_FALSE(QFileInfo::exists(path(u"backup"_s)));
    }
}

// A folder walk takes only Visual Basic sources, and a folder's copy holds its documents as they
// are; --office-documents makes both take the documents too.
TEST_F(OfficeDocuments, FolderWalksTakeDocumentsOnlyWhenAsked) {
    QDir().mkpath(path(u"src/sub"_s));
    const QByteArray book = workbook(modulesWith("' c"));
    const QByteArray report = binaryDocument(modulesWith("' d"));
    write(u"src/Book.xlsm"_s, book);
    write(u"src/sub/Report.doc"_s, report);
    write(u"src/m.bas"_s, "x = 1 ' c\r\n");
    // Gives the source of Module1, or an empty array if the project has no such module. The empty
    // result cannot equal the expected source, so a lost module fails the comparison.
    auto module1Of = [](const QByteArray& document) {
        // The loop binds to a member of the temporary project, which keeps the whole project alive
        // until the loop ends.
        for (const office::VbaModule& module : projectOf(document).modules) {
            if (module.name == u"Module1"_s)
                return module.source;
        }
        return QByteArray();
    };
    const QByteArray convertedModule1 =
        "Attribute VB_Name = \"Module1\"\r\nSub Main()\r\n    s = \"it's\" \r\nEnd Sub\r\n";

    // The runs below build on each other. Those with --output and --check leave src as it is, so
    // they come first; the two with --in-place change it and come last.
    test::CliResult result = cli({u"--output"_s, u"plain"_s, u"src"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    // Without --office-documents the copy is complete but the two documents are carried over byte
    // for byte; only m.bas is converted.
    EXPECT_EQ(read(u"plain/Book.xlsm"_s), book);
    EXPECT_EQ(read(u"plain/sub/Report.doc"_s), report);
    EXPECT_EQ(read(u"plain/m.bas"_s), "x = 1 \r\n");

    result = cli({u"--check"_s, u"--office-documents"_s, u"src"_s});
    EXPECT_EQ(result.exitCode, 1) << result.err.constData();
    // The walk reports paths with the platform's own separator, so the expected lines are put
    // together with it.
    const std::string sep = QDir::separator() == u'/' ? "/" : "\\";
    // All three files still hold their comments, because the run before wrote to plain. In m.bas
    // the comment starts at column 7, after x = 1 and a space. The order of the lines is checked
    // too: the files of src come before those of sub.
    EXPECT_EQ(result.outLines(),
              (std::vector<std::string>{
                  "src" + sep + "Book.xlsm:Module1:3:16: ' c",
                  "src" + sep + "Book.xlsm:UserForm1:2:30: ' click", "src" + sep + "m.bas:1:7: ' c",
                  "src" + sep + "sub" + sep + "Report.doc:Module1:3:16: ' d",
                  "src" + sep + "sub" + sep + "Report.doc:UserForm1:2:30: ' click"}));

    result = cli({u"--office-documents"_s, u"--output"_s, u"converted"_s, u"src"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(module1Of(read(u"converted/Book.xlsm"_s)), convertedModule1);
    EXPECT_EQ(module1Of(read(u"converted/sub/Report.doc"_s)), convertedModule1);
    EXPECT_EQ(read(u"src/Book.xlsm"_s), book);

    // The same rule in place: m.bas is rewritten, while the documents beside it are passed over
    // until the option is given.
    result = cli({u"--in-place"_s, u"src"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(read(u"src/Book.xlsm"_s), book);
    EXPECT_EQ(read(u"src/m.bas"_s), "x = 1 \r\n");
    result = cli({u"--in-place"_s, u"--office-documents"_s, u"src"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_EQ(module1Of(read(u"src/sub/Report.doc"_s)), convertedModule1);
    // The backup folder is made beside each converted file, so the one for Report.doc is in
    // src/sub and not at the top of the walk.
    EXPECT_EQ(read(u"src/sub/backup/Report.doc"_s), report);
}

}  // namespace
}  // namespace norvast
