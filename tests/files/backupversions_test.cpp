// Numbered versions of a file whose name leaves no room for ".~N~" are named so that they fit,
// and are listed and counted by the same rule.
#include "files/backupversions.h"

#include "files/filenames.h"
#include "filetestsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <limits>
#include <ostream>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

struct LongNameCase {
    const char* what;
    QString name;
};

void PrintTo(const LongNameCase& c, std::ostream* os) {
    *os << c.what;
}

// A name of `length` units as fileNameLength counts them, made of `unit` and ending ".bas".
QString nameOfLength(qsizetype length, const QString& unit = u"a"_s) {
    QString name;
    while (fileNameLength(name + unit + u".bas"_s) <= length)
        name += unit;
    while (fileNameLength(name + u".bas"_s) < length)
        name += u'a';
    return name + u".bas"_s;
}

constexpr qint64 kNumbers[] = {1, 9, 10, 100, qint64(1) << 31, std::numeric_limits<qint64>::max()};

class LongNames : public test::InTemporaryWorkingFolder,
                  public ::testing::WithParamInterface<LongNameCase> {
protected:
    QString backupFile() const { return pathOf(u"backup/"_s + GetParam().name); }
};

TEST_P(LongNames, EveryVersionNameFitsAndIsTheFullOneWhereThatFits) {
    const QString name = GetParam().name;
    ASSERT_LE(fileNameLength(name), kMaxFileNameLength);
    for (const qint64 number : kNumbers) {
        SCOPED_TRACE(number);
        const QString suffix = u".~%1~"_s.arg(number);
        const QString path = numberedVersionPath(backupFile(), number);
        const QString versionName = QFileInfo(path).fileName();
        EXPECT_EQ(path, pathOf(u"backup/"_s + versionName));
        EXPECT_LE(fileNameLength(versionName), kMaxFileNameLength);
        if (fileNameLength(name + suffix) <= kMaxFileNameLength) {
            EXPECT_EQ(versionName, name + suffix);
            continue;
        }
        // A start of the name in whole characters, "~", 8 hex digits, the suffix.
        const QRegularExpressionMatch parts =
            QRegularExpression(u"^(.*)~([0-9a-f]{8})\\.~%1~$"_s.arg(number)).match(versionName);
        ASSERT_TRUE(parts.hasMatch()) << versionName.toStdString();
        EXPECT_TRUE(name.startsWith(parts.captured(1)));
        EXPECT_GE(fileNameLength(parts.captured(1)), kMaxFileNameLength - 40);
        EXPECT_EQ(QString::fromUtf8(versionName.toUtf8()), versionName);  // no half characters
    }
}

// Saved versions on disk are found by both forms, in order, and the next one follows them.
TEST_P(LongNames, ListingAndTheNextFreeNumberReadBothForms) {
    const QString name = GetParam().name;
    ASSERT_TRUE(QDir().mkpath(pathOf(u"backup"_s)));
#ifdef _WIN32
    // Wine keeps names in the host's file system, whose limit is 255 bytes of UTF-8, not 255
    // UTF-16 units.
    if (name.toUtf8().size() > kMaxFileNameLength)
        GTEST_SKIP() << "the host's file system holds no such name";
#endif
    test::writeBytes(backupFile(), "current");
    for (const qint64 number : {1, 2, 10, 100})
        test::writeBytes(numberedVersionPath(backupFile(), number), QByteArray::number(number));

    const std::vector<BackupVersion> listed = listBackupVersions(backupFile());
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0].path, backupFile());
    for (const auto& [index, number] : {std::pair{1, 100}, {2, 10}, {3, 2}, {4, 1}}) {
        EXPECT_EQ(listed[size_t(index)].number, number);
        EXPECT_EQ(listed[size_t(index)].path, numberedVersionPath(backupFile(), number));
        EXPECT_EQ(test::readBytes(listed[size_t(index)].path), QByteArray::number(number));
    }
    EXPECT_EQ(nextFreeVersionPath(backupFile()), numberedVersionPath(backupFile(), 101));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LongNames,
    ::testing::Values(LongNameCase{"short", u"m.bas"_s},
                      LongNameCase{"250 units, ~100~ too long", nameOfLength(250)},
                      LongNameCase{"251 units, ~10~ too long", nameOfLength(251)},
                      LongNameCase{"252 units, ~1~ too long", nameOfLength(252)},
                      LongNameCase{"255 units", nameOfLength(255)},
                      LongNameCase{"255 units of Hangul", nameOfLength(255, u"한"_s)},
                      LongNameCase{"255 units of pairs", nameOfLength(255, u"😀"_s)}));

// Two long names that differ only after the part a shortened name keeps have versions of their
// own.
TEST(LongNameVersions, AreToldApartByTheWholeName) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"backup"_s)));
    const QString first = folder.filePath(u"backup/"_s + nameOfLength(254).replace(240, 1, u'x'));
    const QString second = folder.filePath(u"backup/"_s + nameOfLength(254).replace(240, 1, u'y'));
    ASSERT_NE(numberedVersionPath(first, 1), numberedVersionPath(second, 1));
    test::writeBytes(numberedVersionPath(first, 1), "first");
    test::writeBytes(numberedVersionPath(first, 2), "first");
    test::writeBytes(numberedVersionPath(second, 1), "second");
    EXPECT_EQ(listBackupVersions(first).size(), 2u);
    EXPECT_EQ(listBackupVersions(second).size(), 1u);
    EXPECT_EQ(nextFreeVersionPath(second), numberedVersionPath(second, 2));
}

}  // namespace
}  // namespace norvast
