// norvast-cli --in-place among other runs of itself, on shares without unnamed files, and with
// hard-linked files.
#include "clitestsupport.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

class CliAmongOthers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A folder of `count` small modules with a comment each, as real trees have.
    void makeModules(const QString& folder, int count) {
        ASSERT_TRUE(QDir().mkpath(path(folder)));
        for (int i = 0; i < count; ++i)
            writeModule(folder, i);
    }
    static QByteArray original(int i) {
        return "Attribute VB_Name = \"M" + QByteArray::number(i) +
               "\"\r\nx = " + QByteArray::number(i) + " ' why " + QByteArray::number(i) + "\r\n";
    }
    static QByteArray converted(int i) {
        return "Attribute VB_Name = \"M" + QByteArray::number(i) +
               "\"\r\nx = " + QByteArray::number(i) + " \r\n";
    }
    void writeModule(const QString& folder, int i) const {
        QFile file(path(folder + u"/m"_s + QString::number(i) + u".bas"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original(i));
    }
    // Every module converted, its backup the original, and nothing else in the folder.
    void expectConvertedOnce(const QString& folder, int count) {
        const QMap<QString, QByteArray> files = test::filesBelow(path(folder));
        EXPECT_EQ(files.size(), 2 * count) << "versions or temporaries left";
        for (int i = 0; i < count; ++i) {
            const QString name = u"m"_s + QString::number(i) + u".bas"_s;
            EXPECT_EQ(files.value(name), converted(i)) << name.toStdString();
            EXPECT_EQ(files.value(u"backup/"_s + name), original(i)) << name.toStdString();
        }
    }

    QTemporaryDir dir_;
};

// Two runs on one folder at once: the second waits for the first per file or finds the work
// done, and the folder ends as one run would leave it.
TEST_F(CliAmongOthers, TwoInPlaceRunsOnOneFolderAgree) {
    constexpr int kModules = 300;
    makeModules(u"src"_s, kModules);
    const QStringList arguments = test::kCodePage949 + QStringList{u"--in-place"_s, u"src"_s};
    std::unique_ptr<QProcess> first = test::startCli(arguments, dir_.path());
    std::unique_ptr<QProcess> second = test::startCli(arguments, dir_.path());
    for (QProcess* run : {first.get(), second.get()}) {
        const test::CliResult result = test::finishCli(run);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    expectConvertedOnce(u"src"_s, kModules);
}

// A hard-linked module is named in a failure line and left as it is, under both names.
TEST_F(CliAmongOthers, AHardLinkedModuleIsReportedAndLeftAlone) {
    makeModules(u"src"_s, 2);
    ASSERT_TRUE(test::makeHardLink(path(u"src/m0.bas"_s), path(u"elsewhere.bas"_s)));
    const test::CliResult result =
        test::runCli(test::kCodePage949 + QStringList{u"--in-place"_s, u"src"_s}, {}, dir_.path());
    EXPECT_EQ(result.exitCode, 2);
    ASSERT_EQ(result.errLines().size(), 2u) << result.err.toStdString();
    EXPECT_NE(result.errLines()[0].find("m0.bas"), std::string::npos);
    EXPECT_NE(result.errLines()[0].find("hard links"), std::string::npos);
    const QMap<QString, QByteArray> files = test::filesBelow(dir_.path());
    EXPECT_EQ(files.value(u"src/m0.bas"_s), original(0));
    EXPECT_EQ(files.value(u"elsewhere.bas"_s), original(0));
    EXPECT_EQ(files.value(u"src/m1.bas"_s), converted(1));
}

#ifdef NORVAST_NO_UNNAMED_FILES_SHIM

// Network shares and FUSE mounts have no unnamed files: eight workers then make and clean up
// named temporaries side by side in one folder, and none may take another's.
TEST_F(CliAmongOthers, AFolderConvertsOnAFileSystemWithoutUnnamedFiles) {
    constexpr int kModules = 2000;
    makeModules(u"src"_s, kModules);
    std::unique_ptr<QProcess> run =
        test::startCli(test::kCodePage949 + QStringList{u"--in-place"_s, u"src"_s}, dir_.path(),
                       {u"LD_PRELOAD="_s + QStringLiteral(NORVAST_NO_UNNAMED_FILES_SHIM)});
    const test::CliResult result = test::finishCli(run.get());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errLines().size(), 1u) << result.err.toStdString();
    expectConvertedOnce(u"src"_s, kModules);
}

#endif

}  // namespace
}  // namespace norvast
