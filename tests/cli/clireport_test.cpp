// What the command line writes on standard error while a run goes on: the progress line.
#include "cli/clireport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

// Names are shown with the platform's separators.
std::string native(const std::string& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
}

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
    EXPECT_EQ(written(), "\rnorvast-cli: 0/1 files, working on " + native("src/Big.bas") +
                             // the shorter line covers the end of the longer one
                             "\rnorvast-cli: 1/1 files" + std::string(24, ' ') + "\r" +
                             std::string(22, ' ') + "\r");
}

TEST_F(ProgressLine, KeepsALongPathToOneLineByItsEnd) {
    struct Case {
        QString path;
        std::string shown;
    };
    const Case cases[] = {
        {u"estate/"_s + QString(60, u'd') + u"/modBilling.bas"_s, "...dd/modBilling.bas"},
        {u"estate/"_s + QString(60, u'd') + u"/a.bas"_s, "...ddddddddddd/a.bas"},
        {u"short/a.bas"_s, "short/a.bas"},
        // A character outside the BMP is kept whole or left out, never halved.
        {u"estate/x\U0001F600/modBilling.bas"_s, "...\U0001F600/modBilling.bas"},
        {u"estate/\U0001F600x/modBilling.bas"_s, "...x/modBilling.bas"},
    };
    for (const Case& c : cases) {
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        CliReport report(buffer, true);
        report.setTotal(3);
        report.working(2, c.path);
        EXPECT_EQ(buffer.data().toStdString(),
                  "\rnorvast-cli: 2/3 files, working on " + native(c.shown))
            << c.shown;
    }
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
