// What the command line writes on standard error while a run goes on: the progress line.
#include "cli/clireport.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

class ProgressLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(buffer_.open(QIODevice::WriteOnly)); }
    std::string written() const { return buffer_.data().toStdString(); }

    QBuffer buffer_;
};

// Seen in use: one long file showed nothing until it was done, as the line needed more than
// 20 files.
TEST_F(ProgressLine, NamesASlowFileOnATerminalAndClearsItWhenDone) {
    CliReport report(buffer_, true);
    report.setTotal(1);
    report.progress(0);
    report.working(0, u"src/Big.bas"_s);
    report.progress(1);
    report.finish();
    EXPECT_EQ(written(),
              "\rnorvast-cli: 0/1 files, working on src/Big.bas"
              // the shorter line covers the end of the longer one
              "\rnorvast-cli: 1/1 files" +
                  std::string(24, ' ') + "\r" + std::string(22, ' ') + "\r");
}

TEST_F(ProgressLine, KeepsALongPathToOneLineByItsEnd) {
    CliReport report(buffer_, true);
    report.setTotal(3);
    const QString path = u"estate/"_s + QString(60, u'd') + u"/modBilling.bas"_s;
    report.working(2, path);
    EXPECT_EQ(written(), "\rnorvast-cli: 2/3 files, working on ..." + std::string(22, 'd') +
                             "/modBilling.bas");
}

TEST_F(ProgressLine, IsNeverWrittenWhereNoTerminalShowsIt) {
    CliReport report(buffer_, false);
    report.setTotal(500);
    report.working(0, u"Big.bas"_s);
    report.progress(1);
    report.finish();
    EXPECT_EQ(written(), "");
}

}  // namespace
}  // namespace norvast
