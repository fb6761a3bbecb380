// The pre-commit hook at the root of the repository takes exactly the files a folder walk
// converts, and runs --check on them.
#include "cli/inputlist.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <regex>
#include <string>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

// "  key: value" of the hook definition, without YAML quotes.
std::string hookValue(const QByteArray& definition, const char* key) {
    for (QByteArray line : definition.split('\n')) {
        line = line.trimmed();
        if (line.startsWith("- "))
            line = line.mid(2);
        if (!line.startsWith(QByteArray(key) + ": "))
            continue;
        QByteArray value = line.mid(qsizetype(qstrlen(key)) + 2);
        if (value.size() >= 2 && value.startsWith('\'') && value.endsWith('\''))
            value = value.mid(1, value.size() - 2);
        return value.toStdString();
    }
    return {};
}

TEST(PreCommitHook, ChecksTheSourcesAFolderWalkTakes) {
    const QByteArray definition =
        test::readBytes(test::fixturePath(u"../../.pre-commit-hooks.yaml"_s));
    ASSERT_FALSE(definition.isEmpty());
    EXPECT_EQ(hookValue(definition, "id"), "norvast-check");
    EXPECT_EQ(hookValue(definition, "entry"), "norvast-cli --check");
    EXPECT_EQ(hookValue(definition, "language"), "system");

    // pre-commit reads the pattern as a Python regular expression; "(?i)" is its case flag.
    std::string pattern = hookValue(definition, "files");
    ASSERT_EQ(pattern.rfind("(?i)", 0), 0u) << pattern;
    const std::regex files(pattern.substr(4), std::regex::icase);
    for (const char* name : {"a.bas", "src/Form1.FRM", "x.cls", "c.Ctl", "p.pag", "d.dob",
                             "lib/x.txt", "p.vbp", "f.frx", "a.bas.orig", "bas", "a.basx"}) {
        const bool walked = isModuleFile(QFileInfo(QString::fromLatin1(name)));
        EXPECT_EQ(std::regex_search(name, files), walked) << name;
    }
}

}  // namespace
}  // namespace norvast
