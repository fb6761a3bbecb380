// norvast-cli --output DIR: a converted copy of a project, folder or file that still builds,
// with the originals untouched.
#include "clitestsupport.h"
#include "outputfixture.h"
#include "support/systemtexts.h"

#include "cli/vbpproject.h"
#include "files/sourceloader.h"
#include "platform/codepage.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace norvast {
namespace {

using namespace Qt::StringLiterals;
using test::kCodePage949;
using test::runCli;
using test::utf8;

// A path as the program's messages show it.
std::string shown(const QString& path) {
    return utf8(test::systemtext::shown(path));
}

// Sorts its own by-value copy, so the callers compare two lists without regard to order.
// Duplicates stay, so a name that turns up twice still makes a comparison fail.
std::vector<std::string> utf8List(QStringList names) {
    names.sort();
    std::vector<std::string> list;
    for (const QString& name : names)
        list.push_back(utf8(name));
    return list;
}

// Every file below `root` with its bytes, modification time and permissions.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    QFile::Permissions permissions;
    // Lets two maps of FileState be compared with ==, so a changed byte, a new modification time
    // or another mode in a single file makes two snapshots differ.
    bool operator==(const FileState&) const = default;
};

// The keys are paths relative to `root` with forward slashes, such as "App/modMain.bas", so
// snapshots of src and out can be looked up by the same names. Folders do not appear as entries,
// so tests that care about an empty folder have to ask for it separately.
QMap<QString, FileState> stateBelow(const QString& root) {
    return test::readFilesBelow(root, [](const QFileInfo& file) {
        return FileState{test::readBytes(file.filePath()),
                         file.fileTime(QFileDevice::FileModificationTime), file.permissions()};
    });
}

QStringList filesIn(const QString& root) {
    return stateBelow(root).keys();
}

// Each test gets a fresh temporary folder with the sample project under src. The copy goes to out
// and the --in-place reference to its sibling folder reference, so a snapshot of the whole
// temporary folder also holds those two once they exist. The out folder is not created here: the
// program has to make it.
class OutputCopy : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // below an invalid folder.
        ASSERT_TRUE(dir_.isValid());
        test::writeTree(dir_.path(), test::sampleVbProject());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    // Without a name this gives the folder itself with no trailing slash, which lets callers
    // append '/' and a relative name or use it as a prefix.
    QString src(const QString& name = {}) const {
        return name.isEmpty() ? path(u"src"_s) : path(u"src/"_s + name);
    }
    QString out(const QString& name = {}) const {
        return name.isEmpty() ? path(u"out"_s) : path(u"out/"_s + name);
    }
    QString project() const { return src(u"App/Project1.vbp"_s); }

    // The folder must directly follow --output, and the inputs come last. Extra options such as
    // --exclude go in between the code page and --output.
    test::CliResult copy(const QStringList& inputs, const QStringList& more = {}) {
        return runCli(kCodePage949 + more + QStringList{u"--output"_s, out()} + inputs);
    }

    // What --in-place writes for each source, in a copy of the originals named "reference".
    QString inPlaceReference(const QStringList& sources) {
        // --in-place overwrites its inputs, so it runs on a copy and src stays usable as the
        // expected content of unconverted files. The expected bytes thus come from the program's
        // other mode: the comparison shows that the two modes agree. Call this while src still
        // holds what the copy was made from, and once per test, as the folder name is fixed.
        test::copyFolder(src(), path(u"reference"_s));
        QStringList files;
        for (const QString& source : sources)
            files.append(path(u"reference/"_s + source));
        const test::CliResult result = runCli(kCodePage949 + QStringList{u"--in-place"_s} + files);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return path(u"reference"_s);
    }

    // Removes the folder and all copies in it when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(OutputCopy, AProjectCopyHoldsWhatItNeedsSourcesAsInPlaceWritesThemAndTheRestAsItWas) {
    // Taken before the run, and over the whole temporary folder rather than src alone, so a stray
    // file written next to src is noticed too.
    const QMap<QString, FileState> before = stateBelow(dir_.path());

    const test::CliResult result = copy({project()});

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The summary goes to standard error; standard output stays empty in this mode.
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.errLines(),
              std::vector<std::string>{"norvast-cli: 7 files converted, 37 lines, 10 lines "
                                       "changed; 7 files copied; 0 failures"});
    EXPECT_EQ(utf8List(filesIn(out())), utf8List(test::sampleProjectFiles()));

    const QString reference = inPlaceReference(test::sampleProjectSources());
    // Each file has one of two expected contents: a source must match the --in-place reference,
    // anything else must match the original byte for byte.
    for (const QString& name : test::sampleProjectFiles()) {
        const QString expected =
            test::sampleProjectSources().contains(name) ? reference + u'/' + name : src(name);
        EXPECT_EQ(test::readBytes(out(name)), test::readBytes(expected)) << utf8(name);
    }
    // The sources did lose their comments.
    EXPECT_NE(test::readBytes(out(u"App/frmMain.frm"_s)),
              test::readBytes(src(u"App/frmMain.frm"_s)));

    // Nothing outside the copy changed: bytes, times and modes.
    QMap<QString, FileState> after = stateBelow(dir_.path());
    // keys() returns a separate list, so removing entries from the map inside the loop does not
    // disturb the iteration.
    for (const QString& name : after.keys()) {
        if (name.startsWith(u"out/"_s) || name.startsWith(u"reference/"_s))
            after.remove(name);
    }
    EXPECT_TRUE(after == before);
}

TEST_F(OutputCopy, TheCopiedProjectResolvesEveryEntryWithinTheCopy) {
    ASSERT_EQ(copy({project()}).exitCode, 0);

    const QString copied = out(u"App/Project1.vbp"_s);
    // The project file is copied unchanged, so its relative entries can only work if the copy
    // keeps the folders' positions to each other.
    EXPECT_EQ(test::readBytes(copied), test::readBytes(project()));
    const std::vector<ProjectFileEntry> entries =
        projectFileEntries(loadSourceLines(copied, CodePage(949)));
    ASSERT_EQ(entries.size(), 9u);
    // Entries are resolved from the copied project's location. An entry that climbs with ".." must
    // still land below out, otherwise the copy would build from files outside it.
    for (const ProjectFileEntry& entry : entries) {
        const QString resolved = resolveModulePath(copied, entry.path);
        EXPECT_TRUE(QFileInfo(resolved).isFile()) << utf8(entry.line);
        EXPECT_TRUE(resolved.startsWith(out() + u'/')) << utf8(resolved);
    }
}

// Modes and times of every file, converted or copied, are the originals'.
TEST_F(OutputCopy, FilesKeepTheirTimesAndModes) {
    // A date long past cannot come from writing the files during the test, so finding it on a copy
    // proves that the time was carried over.
    const QDateTime past = QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8), Qt::UTC);
    // One file that is copied, one that is converted, and one source that goes through the
    // conversion without having a comment to lose.
    const QStringList names = {u"App/frmMain.frx"_s, u"App/modMain.bas"_s, u"App/CWidget.cls"_s};
    for (const QString& name : names) {
        QFile file(src(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup;
    const QFile::Permissions executable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // Permissions are set after the times, because the loop above opens the files for writing and
    // a read-only file would refuse that.
    ASSERT_TRUE(QFile::setPermissions(src(u"App/frmMain.frx"_s), readOnly));
    ASSERT_TRUE(QFile::setPermissions(src(u"App/modMain.bas"_s), executable));

    const test::CliResult result = copy({project()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    const QMap<QString, FileState> originals = stateBelow(src());
    const QMap<QString, FileState> copies = stateBelow(out());
    for (const QString& name : test::sampleProjectFiles()) {
        SCOPED_TRACE(utf8(name));
        // On a const QMap, operator[] returns a default value for a missing key and inserts
        // nothing. A file absent from the copy therefore shows up as an invalid time that differs
        // from the original's.
        EXPECT_EQ(copies[name].modified, originals[name].modified);
        EXPECT_EQ(copies[name].permissions, originals[name].permissions);
    }
    // The originals were read after the run, so the loop alone would miss a change made to both
    // sides alike. These checks compare with the values set above.
    EXPECT_EQ(copies[u"App/modMain.bas"_s].modified, past);
    EXPECT_FALSE(copies[u"App/frmMain.frx"_s].permissions.testFlag(QFile::WriteOwner));
#ifndef _WIN32  // Windows files have no execute bits
    EXPECT_TRUE(copies[u"App/modMain.bas"_s].permissions.testFlag(QFile::ExeOther));
#endif
}

TEST_F(OutputCopy, ASecondRunIntoTheSameFolderIsRefused) {
    ASSERT_EQ(copy({project()}).exitCode, 0);
    // The source changes between the runs, so a second run that did write would leave other bytes
    // in out and not pass unnoticed.
    test::writeBytes(src(u"App/modMain.bas"_s), "x = 2 ' changed since\r\n");
    const QMap<QString, FileState> first = stateBelow(out());

    const test::CliResult again = copy({project()});

    EXPECT_EQ(again.exitCode, 2);
    EXPECT_EQ(again.errLines(), std::vector<std::string>{"norvast-cli: The output folder \"" +
                                                         shown(out()) + "\" is not empty"});
    EXPECT_TRUE(stateBelow(out()) == first);
}

struct InsideCase {
    // The name only labels the case in test output. `tree` can differ from `input`: for a project
    // it is the common folder of everything the project reaches, not the project file.
    const char* name;
    const char* input;   // below the temporary folder
    const char* output;  // below the temporary folder
    const char* tree;    // the folder named as copied
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// struct; without it a failing case would be printed as raw bytes.
void PrintTo(const InsideCase& c, std::ostream* os) {
    *os << c.name;
}

// OutputCopy already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OutputInsideInput : public OutputCopy, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(OutputInsideInput, IsRefusedBeforeAnythingIsWritten) {
    const InsideCase& c = GetParam();
    const QMap<QString, FileState> before = stateBelow(dir_.path());
    const test::CliResult result =
        runCli(kCodePage949 + QStringList{u"--output"_s, path(QLatin1String(c.output)),
                                          path(QLatin1String(c.input))});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.errLines(),
              std::vector<std::string>{"norvast-cli: The output folder \"" +
                                       shown(path(QLatin1String(c.output))) + "\" lies inside \"" +
                                       shown(path(QLatin1String(c.tree))) + "\", which is copied"});
    EXPECT_TRUE(stateBelow(dir_.path()) == before);
    // The snapshot holds files only, so an output folder created and left empty would slip past
    // it; this check catches that.
    EXPECT_FALSE(QFileInfo::exists(path(QLatin1String(c.output))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputInsideInput,
    ::testing::Values(InsideCase{"in the folder", "src", "src/App/clean", "src"},
                      InsideCase{"the folder itself below", "src/App", "src/App/x/y", "src/App"},
                      // The project's tree reaches its sibling folders: src holds them all.
                      InsideCase{"in a project's sibling tree", "src/App/Project1.vbp",
                                 "src/Shared/clean", "src"}));

TEST_F(OutputCopy, AMissingEntryIsOneLineNamingTheProjectLineAndTheRestIsCopied) {
    // The project still lists the module, so the run meets an entry whose file is gone.
    ASSERT_TRUE(QFile::remove(src(u"Shared/Global.bas"_s)));

    const test::CliResult result = copy({project()});

    EXPECT_EQ(result.exitCode, 2);
    ASSERT_EQ(result.errLines().size(), 2u) << result.err.toStdString();
    // The message quotes the entry as the project spells it, backslashes and "..", and then the
    // path it resolves to, after the project's path and the entry's line number.
    EXPECT_EQ(result.errLines()[0], "norvast-cli: " + shown(project()) +
                                        ":7: \"Module=Global; ..\\Shared\\Global.bas\" names \"" +
                                        shown(src(u"Shared/Global.bas"_s)) +
                                        "\", which does not exist");
    // Compared with the complete project, the missing module takes away one converted file, two
    // lines (37 to 35) and one changed line (10 to 9). The seven copied files stay, so the failure
    // does not stop the rest, yet the exit code is 2.
    EXPECT_EQ(result.errLines()[1],
              "norvast-cli: 6 files converted, 35 lines, 9 lines changed; 7 files copied; "
              "1 failure");
    QStringList expected = test::sampleProjectFiles();
    expected.removeAll(u"Shared/Global.bas"_s);
    EXPECT_EQ(utf8List(filesIn(out())), utf8List(expected));
}

TEST_F(OutputCopy, AFolderIsMirroredWithoutBackupsAndHiddenEntries) {
    // A hidden source with a comment and a folder without files: the first must not appear in the
    // copy, the second must.
    test::writeBytes(src(u"App/.hidden.bas"_s), "x ' hidden\r\n");
    ASSERT_TRUE(QDir().mkpath(src(u"Empty"_s)));

    const test::CliResult result = copy({src()});

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Unlisted.bas appears here though a project copy leaves it out: a folder input takes what
    // lies in the folder, not what a project names.
    EXPECT_EQ(utf8List(filesIn(out())),
              utf8List(test::sampleProjectFiles() + QStringList{u"App/Unlisted.bas"_s}));
    EXPECT_TRUE(QFileInfo(out(u"Empty"_s)).isDir());
    // The six source extensions are converted; everything else, the designer too, is copied.
    const QStringList converted = {u"App/frmMain.frm"_s, u"App/Forms/frmAbout.frm"_s,
                                   u"App/modMain.bas"_s, u"Shared/Global.bas"_s,
                                   u"App/CWidget.cls"_s, u"App/ucGauge.ctl"_s,
                                   u"App/Unlisted.bas"_s};
    const QString reference = inPlaceReference(converted);
    for (const QString& name : filesIn(out())) {
        const QString expected = converted.contains(name) ? reference + u'/' + name : src(name);
        EXPECT_EQ(test::readBytes(out(name)), test::readBytes(expected)) << utf8(name);
    }
}

TEST_F(OutputCopy, AFileIsConvertedIntoTheFolderUnderItsName) {
    const test::CliResult result = copy({src(u"App/modMain.bas"_s)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(filesIn(out()), QStringList{u"modMain.bas"_s});
    // A single file lands directly in out, without its App folder. The expected bytes use code
    // page 949 to match the option that copy() passes.
    EXPECT_EQ(test::readBytes(out(u"modMain.bas"_s)),
              test::convertedBytes(src(u"App/modMain.bas"_s), CodePage(949)));
}

#ifndef _WIN32
TEST_F(OutputCopy, ALinkedFolderIsReportedNotFollowed) {
    ASSERT_TRUE(QDir().mkpath(path(u"elsewhere"_s)));
    test::writeBytes(path(u"elsewhere/secret.bas"_s), "x ' secret\r\n");
    // symlink takes the target first and the link's path second.
    ASSERT_EQ(::symlink(path(u"elsewhere"_s).toLocal8Bit().constData(),
                        src(u"App/linked"_s).toLocal8Bit().constData()),
              0);

    const test::CliResult result = copy({src()});

    EXPECT_EQ(result.exitCode, 2);
    ASSERT_FALSE(result.errLines().empty());
    // The link's path stands in the line twice, once as the place of the failure and once inside
    // the message.
    EXPECT_EQ(result.errLines()[0], "norvast-cli: " + utf8(src(u"App/linked"_s)) + ": \"" +
                                        utf8(src(u"App/linked"_s)) +
                                        "\" is a link to a folder and is not copied");
    EXPECT_FALSE(QFileInfo::exists(out(u"App/linked"_s)));
    EXPECT_TRUE(QFileInfo(out(u"App/modMain.bas"_s)).isFile());
}
#endif

TEST_F(OutputCopy, StandardInputAndAMissingFolderOptionAreRefused) {
    const test::CliResult noInputs = runCli({u"--output"_s, out()});
    EXPECT_EQ(noInputs.exitCode, 2);
    EXPECT_EQ(noInputs.errLines(),
              std::vector<std::string>{
                  "norvast-cli: --output needs the files, folders or projects to copy"});
    // Only the refusal is checked here, not its wording: exit code 2, and no output folder made
    // although a valid input is given.
    const test::CliResult both = runCli({u"--output"_s, out(), u"--check"_s, project()});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(out()));
}

// --exclude on the path below the input: with --output the matching sources are copied as
// they are; in the other modes they are skipped.
struct ExcludeCase {
    const char* name;
    // Patterns are passed to the program as they stand, one --exclude for each; the `excluded`
    // names below are always relative to src, whichever input the case uses.
    QStringList patterns;
    bool folderInput;      // src rather than the project
    QStringList excluded;  // sources below src left as they are
};

void PrintTo(const ExcludeCase& c, std::ostream* os) {
    *os << c.name;
}

class Exclude : public OutputCopy, public ::testing::WithParamInterface<ExcludeCase> {};

TEST_P(Exclude, MatchingSourcesAreCopiedUnconvertedOrSkipped) {
    const ExcludeCase& c = GetParam();
    QStringList excludeArgs;
    for (const QString& pattern : c.patterns)
        excludeArgs << u"--exclude"_s << pattern;
    const QString input = c.folderInput ? src() : project();
    QStringList sources = test::sampleProjectSources();
    // A folder run copies the .Dsr designer unconverted, while a project run converts it; in
    // exchange the folder run converts Unlisted.bas, which the project does not list. The list
    // therefore swaps one for the other.
    if (c.folderInput) {
        sources.removeAll(u"App/DataEnvironment1.Dsr"_s);
        sources.append(u"App/Unlisted.bas"_s);
    }

    const test::CliResult result = copy({input}, excludeArgs);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString reference = inPlaceReference(sources);
    for (const QString& source : sources) {
        // The reference holds every source converted, the excluded ones too, so an excluded file
        // is compared with its original instead. One that was converted by mistake would differ
        // from it.
        const QString expected =
            c.excluded.contains(source) ? src(source) : reference + u'/' + source;
        EXPECT_EQ(test::readBytes(out(source)), test::readBytes(expected)) << utf8(source);
    }

    // --check lists every source with comments that is not excluded.
    const test::CliResult check =
        runCli(kCodePage949 + excludeArgs + QStringList{u"--check"_s, input});
    // --check reports paths that are made relative to src here, so that they compare with the
    // names in `sources`.
    QStringList listed;
    for (const std::string& file : test::checkedFiles(check.out))
        listed.append(QDir(src()).relativeFilePath(QString::fromStdString(file)));
    QStringList expected;
    for (const QString& source : sources) {
        // CWidget.cls has no comments, so --check does not list it even when no pattern matches
        // it.
        if (!c.excluded.contains(source) && source != u"App/CWidget.cls"_s)
            expected.append(source);
    }
    // The filter drops DataEnvironment1.Dsr, which is among a project's sources but is not
    // expected in the --check list.
    EXPECT_EQ(utf8List(listed),
              utf8List(expected.filter(QRegularExpression(
                  u"\\.(bas|frm|cls|ctl|pag|dob)$"_s, QRegularExpression::CaseInsensitiveOption))));
}

// Project cases match from the project's folder, hence "..\Shared\*" for a sibling; folder cases
// match from src. Case is ignored: in the last case "[mu]*" takes modMain.bas and ucGauge.ctl but
// also Unlisted.bas, and "Shared/" takes everything in that folder, here Global.bas.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Exclude,
    ::testing::Values(
        ExcludeCase{"nothing matches", {u"nothing.bas"_s}, false, {}},
        ExcludeCase{"a name anywhere", {u"modMain.bas"_s}, false, {u"App/modMain.bas"_s}},
        ExcludeCase{"an extension in every folder, any case",
                    {u"*.FRM"_s},
                    false,
                    {u"App/frmMain.frm"_s, u"App/Forms/frmAbout.frm"_s}},
        ExcludeCase{"a folder name", {u"Forms"_s}, false, {u"App/Forms/frmAbout.frm"_s}},
        ExcludeCase{
            "a sibling folder through ..", {u"..\\Shared\\*"_s}, false, {u"Shared/Global.bas"_s}},
        ExcludeCase{"any depth", {u"**/g*.bas"_s}, false, {u"Shared/Global.bas"_s}},
        ExcludeCase{"a path from the folder input",
                    {u"App/*.bas"_s},
                    true,
                    {u"App/modMain.bas"_s, u"App/Unlisted.bas"_s}},
        ExcludeCase{"several patterns, a character set",
                    {u"[mu]*"_s, u"Shared/"_s},
                    true,
                    {u"App/modMain.bas"_s, u"App/ucGauge.ctl"_s, u"App/Unlisted.bas"_s,
                     u"Shared/Global.bas"_s}}));

// The size of a real project: 200 modules, forms with .frx, shared modules in two sibling
// folders.
TEST(OutputLargeProject, TwoHundredModulesCopyCompletelyAndResolve) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<test::TreeFile> files = test::generatedVbProject(200);
    test::writeTree(dir.path(), files);
    const QString out = dir.filePath(u"out"_s);

    const test::CliResult result =
        runCli(kCodePage949 + QStringList{u"--output"_s, out, dir.filePath(u"gen/App/Big.vbp"_s)});

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The 200 converted and 21 copied files make 221, and the next check holds the number of files
    // in the copy against the number generated.
    EXPECT_EQ(result.errLines(),
              std::vector<std::string>{"norvast-cli: 200 files converted, 1080 lines, 400 lines "
                                       "changed; 21 files copied; 0 failures"});
    EXPECT_EQ(filesIn(out).size(), files.size());
    const QString copied = out + u"/App/Big.vbp"_s;
    int shared = 0;
    for (const QString& module : projectModulePaths(loadSourceLines(copied, CodePage(949)))) {
        const QString resolved = resolveModulePath(copied, module);
        EXPECT_TRUE(QFileInfo(resolved).isFile()) << utf8(module);
        // Counts modules outside the project's own folder. The check after the loop makes sure
        // that the generated project really reaches into sibling folders, so the resolving above
        // is not tested on easy paths alone.
        shared += module.startsWith(u"../"_s) ? 1 : 0;
    }
    EXPECT_GT(shared, 20);
    for (const test::TreeFile& file : files) {
        if (file.path.endsWith(u".frx"_s)) {
            // The copy starts at the folder that holds App, so the leading "gen/" is cut off:
            // "gen/App/x.frx" is looked for as "App/x.frx" below out. The bytes are compared with
            // the generated data in memory, not with the file on disk.
            EXPECT_EQ(test::readBytes(out + u'/' + file.path.mid(4)), file.bytes)
                << utf8(file.path);
        }
    }
}

}  // namespace
}  // namespace norvast
