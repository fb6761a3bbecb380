// --check --format: every format reports the same comments as the text lines, in a form its
// readers take (GitHub workflow commands, a JSON array, a SARIF 2.1.0 log).
#include "clitestsupport.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;
using test::runCli;

// One finding as every format gives it: file, line, column, comment.
using Finding = std::tuple<std::string, int, int, std::string>;

// The text report is the reference: the other formats' findings are compared with this list, order
// included.
std::vector<Finding> fromText(const QByteArray& out) {
    std::vector<Finding> findings;
    for (const test::CheckLine& line : test::readCheckLines(out))
        findings.emplace_back(line.file, line.line, line.column, line.message);
    return findings;
}

// Undoes the escapes of workflow commands, which are percent codes: "100%25" becomes "100%".
std::string gitHubUnescaped(const std::string& text) {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

std::vector<Finding> fromGitHub(const QByteArray& out) {
    // The file part may hold neither a comma nor a colon, since these end a property or the
    // properties. The name "odd, name: 100%.bas" therefore matches only if both are escaped, and
    // the comparison then shows that they were decoded to the same name.
    const std::regex command(R"(^::warning file=([^,:]*),line=(\d+),col=(\d+)::(.*)$)");
    std::vector<Finding> findings;
    // The exit code and the error text are fillers here; the result is built only for its
    // splitting into lines.
    for (const std::string& line : test::CliResult{0, out, {}}.outLines()) {
        std::smatch match;
        if (!std::regex_match(line, match, command)) {
            // Records the failure but goes on, so one bad line does not hide those after it.
            ADD_FAILURE() << "not a workflow command: " << line;
            continue;
        }
        findings.emplace_back(gitHubUnescaped(match[1]), std::stoi(match[2]), std::stoi(match[3]),
                              gitHubUnescaped(match[4]));
    }
    return findings;
}

// Bad JSON fails the test without stopping it. The document is then null, and the readers find no
// entries in it.
QJsonDocument parsed(const QByteArray& out) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << " in\n"
        << out.toStdString();
    return document;
}

// Gives the findings in the array's order and fills codePages by path. A file with several
// comments sets its entry repeatedly, so the last one stays.
std::vector<Finding> fromJson(const QByteArray& out, std::map<std::string, int>* codePages) {
    const QJsonDocument document = parsed(out);
    EXPECT_TRUE(document.isArray());
    std::vector<Finding> findings;
    const std::set<QString> keys = {u"path"_s, u"line"_s, u"column"_s, u"comment"_s, u"codePage"_s};
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QStringList objectKeys = object.keys();
        // The key sets must be equal, so an additional key fails as much as a missing one.
        EXPECT_EQ(std::set<QString>(objectKeys.begin(), objectKeys.end()), keys);
        const std::string path = object[u"path"_s].toString().toStdString();
        findings.emplace_back(path, object[u"line"_s].toInt(), object[u"column"_s].toInt(),
                              object[u"comment"_s].toString().toStdString());
        (*codePages)[path] = object[u"codePage"_s].toInt();
    }
    return findings;
}

// The properties the SARIF 2.1.0 schema requires of each object this report holds, and the
// lower bounds it sets on numbers; a failure names the object's place in the document.
void expectSarifShape(const QJsonObject& log) {
    // The failure message carries the schema's name for the object and the property it lacks.
    const auto require = [](const QJsonObject& object, const char* where,
                            std::initializer_list<const char*> properties) {
        for (const char* property : properties)
            EXPECT_TRUE(object.contains(QLatin1String(property))) << where << " needs " << property;
    };
    // SARIF counts lines and columns from 1. The properties are optional, so a missing one passes
    // and only a present 0 or negative number fails.
    const auto atLeastOne = [](const QJsonObject& object, const char* where, const char* number) {
        if (object.contains(QLatin1String(number))) {
            EXPECT_GE(object[QLatin1String(number)].toInt(), 1) << where << "." << number;
        }
    };
    require(log, "sarifLog", {"version", "runs"});
    EXPECT_EQ(log[u"version"_s].toString(), u"2.1.0"_s);
    EXPECT_TRUE(log[u"runs"_s].isArray());
    for (const QJsonValue& runValue : log[u"runs"_s].toArray()) {
        const QJsonObject run = runValue.toObject();
        require(run, "run", {"tool"});
        require(run[u"tool"_s].toObject(), "tool", {"driver"});
        const QJsonObject driver = run[u"tool"_s][u"driver"_s].toObject();
        require(driver, "toolComponent", {"name"});
        // Kept for the results below, whose ruleIndex points into this array.
        const QJsonArray rules = driver[u"rules"_s].toArray();
        for (const QJsonValue& rule : rules) {
            require(rule.toObject(), "reportingDescriptor", {"id"});
            for (const char* text : {"shortDescription", "fullDescription"}) {
                if (rule.toObject().contains(QLatin1String(text)))
                    require(rule[QLatin1String(text)].toObject(), "multiformatMessageString",
                            {"text"});
            }
        }
        if (run.contains(u"columnKind"_s)) {
            EXPECT_TRUE(run[u"columnKind"_s] == u"utf16CodeUnits"_s ||
                        run[u"columnKind"_s] == u"unicodeCodePoints"_s);
        }
        for (const QJsonValue& invocation : run[u"invocations"_s].toArray())
            require(invocation.toObject(), "invocation", {"executionSuccessful"});
        for (const QJsonValue& resultValue : run[u"results"_s].toArray()) {
            const QJsonObject result = resultValue.toObject();
            require(result, "result", {"message"});
            const QJsonObject message = result[u"message"_s].toObject();
            EXPECT_TRUE(message.contains(u"text"_s) || message.contains(u"id"_s)) << "message";
            // The index and the id must name the same rule: a result with ruleIndex 0 needs the
            // ruleId that rules[0] has as its id.
            if (result.contains(u"ruleIndex"_s)) {
                EXPECT_GE(result[u"ruleIndex"_s].toInt(), 0);
                EXPECT_LT(result[u"ruleIndex"_s].toInt(), rules.size());
                EXPECT_EQ(result[u"ruleId"_s], rules[result[u"ruleIndex"_s].toInt()][u"id"_s]);
            }
            for (const QJsonValue& location : result[u"locations"_s].toArray()) {
                const QJsonObject physical = location[u"physicalLocation"_s].toObject();
                EXPECT_TRUE(physical.contains(u"artifactLocation"_s) ||
                            physical.contains(u"address"_s))
                    << "physicalLocation";
                // A location without a region gives an empty object here, which passes the checks
                // on numbers.
                const QJsonObject region = physical[u"region"_s].toObject();
                for (const char* number : {"startLine", "startColumn", "endLine", "endColumn"})
                    atLeastOne(region, "region", number);
                // Strict mode refuses a URI with characters left unescaped, such as a bare percent
                // sign. An empty QUrl is not valid either, so a location without a URI fails too.
                EXPECT_TRUE(
                    QUrl(physical[u"artifactLocation"_s][u"uri"_s].toString(), QUrl::StrictMode)
                        .isValid());
            }
        }
    }
}

// Checks the log's shape first, then reads the first run, and of each result the first location. A
// missing step in these chains gives an undefined value rather than a crash, so it shows up as an
// empty or zero field in the comparison.
std::vector<Finding> fromSarif(const QByteArray& out, bool* successful) {
    const QJsonDocument document = parsed(out);
    EXPECT_TRUE(document.isObject());
    expectSarifShape(document.object());
    const QJsonObject run = document[u"runs"_s][0].toObject();
    *successful = run[u"invocations"_s][0][u"executionSuccessful"_s].toBool();
    std::vector<Finding> findings;
    for (const QJsonValue& result : run[u"results"_s].toArray()) {
        const QJsonObject region =
            result[u"locations"_s][0][u"physicalLocation"_s][u"region"_s].toObject();
        const QString uri =
            result[u"locations"_s][0][u"physicalLocation"_s][u"artifactLocation"_s][u"uri"_s]
                .toString();
        // The URI has forward slashes and percent escapes, while the text lines have the
        // platform's separators. Both are undone here so that the names can be compared as they
        // are.
        findings.emplace_back(
            QDir::toNativeSeparators(QUrl::fromPercentEncoding(uri.toUtf8())).toStdString(),
            region[u"startLine"_s].toInt(), region[u"startColumn"_s].toInt(),
            result[u"message"_s][u"text"_s].toString().toStdString());
    }
    return findings;
}

// Each test gets its own copy of the fixture project in a temporary folder, so the files added
// here never reach the fixtures themselves.
class CheckFormats : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works in a folder
        // that was not created.
        ASSERT_TRUE(dir_.isValid());
        test::copyFolder(test::fixturePath(u"project"_s), dir_.filePath(u"p"_s));
        // Characters each format has to escape, in names and comments; Hangul in UTF-8 and
        // UTF-16.
        test::writeBytes(dir_.filePath(u"p/odd, name: 100%.bas"_s),
                         "x = 1 ' \"quoted\" \\ back, colon: 100% \x1b[31m\r\n");
        // Starts with the UTF-8 byte order mark. The comment is the 9th character after it but the
        // 11th byte, as the Hangul syllable takes three bytes, so a format counting bytes would
        // differ from one counting characters.
        test::writeBytes(dir_.filePath(u"p/utf8.bas"_s),
                         "\xEF\xBB\xBFs = \"\xED\x95\x9C\" ' \xEC\xA3\xBC\xEC\x84\x9D\r\n");
        // Little-endian UTF-16 with its byte order mark; the last character before the line end is
        // U+D55C. The _ba literal keeps the zero bytes, where a plain C string would end at the
        // first of them.
        test::writeBytes(dir_.filePath(u"p/utf16.bas"_s),
                         "\xFF\xFEx\0 \0'\0 \0\x5C\xD5\r\0\n\0"_ba);
    }

    // Runs inside the temporary folder with the relative path "p", so reported names begin with it
    // and do not depend on where the folder is. The extra arguments follow "p" and can name
    // further files.
    test::CliResult check(const QString& format, const QStringList& extra = {}) const {
        const QStringList arguments = {u"--code-page"_s, u"949"_s, u"--check"_s,
                                       u"--format"_s,    format,   u"p"_s};
        return runCli(arguments + extra, {}, dir_.path());
    }

    // Deletes the folder with everything in it when the fixture object is destroyed.
    QTemporaryDir dir_;
};

TEST_F(CheckFormats, AllReportTheSameComments) {
    const test::CliResult text = check(u"text"_s);
    // Exit code 1 means that comments were found. Without a good reference the comparisons below
    // would say nothing, so these two checks end the test.
    ASSERT_EQ(text.exitCode, 1) << text.err.toStdString();
    const std::vector<Finding> expected = fromText(text.out);
    // A lower bound keeps the test from passing on lists that are equal because they are all
    // nearly empty.
    ASSERT_GE(expected.size(), 12u);

    const test::CliResult github = check(u"github"_s);
    EXPECT_EQ(github.exitCode, 1);
    EXPECT_EQ(fromGitHub(github.out), expected);

    const test::CliResult json = check(u"json"_s);
    EXPECT_EQ(json.exitCode, 1);
    std::map<std::string, int> codePages;
    EXPECT_EQ(fromJson(json.out, &codePages), expected);
    // The JSON paths have the platform's separators, so the prefix is converted as well before it
    // serves as a key.
    const std::string p = test::utf8(QDir::toNativeSeparators(u"p/"_s));
    // Page 949 comes from the command line and holds for files without a mark. The two files below
    // begin with byte order marks, which win over the option.
    EXPECT_EQ(codePages[p + "modMain.bas"], 949);
    EXPECT_EQ(codePages[p + "utf8.bas"], 65001);
    EXPECT_EQ(codePages[p + "utf16.bas"], 1200);

    const test::CliResult sarif = check(u"sarif"_s);
    EXPECT_EQ(sarif.exitCode, 1);
    // Starts as the opposite of what is expected, so that only a value read from the log can
    // satisfy the check.
    bool successful = false;
    EXPECT_EQ(fromSarif(sarif.out, &successful), expected);
    EXPECT_TRUE(successful);
}

TEST_F(CheckFormats, MachineFormatsStayWholeWithoutCommentsAndWithFailures) {
    // No comment at all: still one JSON document each.
    for (const QString& format : {u"json"_s, u"sarif"_s}) {
        // With nothing to report the exit code is 0, yet the output must still parse, which the
        // readers check on their way.
        const test::CliResult clean = runCli(
            {u"--check"_s, u"--format"_s, format, u"p/lib/NoComment.bas"_s}, {}, dir_.path());
        EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
        bool successful = false;
        // The lambda gives the JSON reader a map to fill, which is of no interest here.
        const std::vector<Finding> none =
            format == u"json"_s ? [&] {
                std::map<std::string, int> codePages;
                return fromJson(clean.out, &codePages);
            }()
                                : fromSarif(clean.out, &successful);
        EXPECT_TRUE(none.empty());
    }
    // A file that fails: its line on standard error, the log says the run was not successful.
    const test::CliResult failed = check(u"sarif"_s, {u"p/missing.bas"_s});
    // The project's comments alone would give 1; a file that could not be read outranks them with
    // 2.
    EXPECT_EQ(failed.exitCode, 2);
    bool successful = true;
    // The failure does not cost the other files their results: the log still holds the comments
    // found in them.
    EXPECT_FALSE(fromSarif(failed.out, &successful).empty());
    EXPECT_FALSE(successful);
}

}  // namespace
}  // namespace norvast
