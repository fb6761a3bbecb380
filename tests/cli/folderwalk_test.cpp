// The one walk of a folder behind the input list and the --output copy: what it reports, in
// which order, and what it passes over.
#include "cli/folderwalk.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Names that are not UTF-8 and symbolic links are POSIX's.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;
using Kind = WalkedEntry::Kind;

struct Reported {
    Kind kind;
    QString relative;
    bool hidden = false;
    bool link = false;

    bool operator==(const Reported&) const = default;
};

void PrintTo(const Reported& r, std::ostream* os) {
    *os << "{kind " << int(r.kind) << ", \"" << r.relative.toStdString() << "\", hidden "
        << r.hidden << ", link " << r.link << "}";
}

// An undecodable byte as the walk names it (see decodeFileName).
QString escaped(char byte) {
    return QString(QChar(0xDC00 + static_cast<unsigned char>(byte)));
}

class FolderWalk : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override {
        // The temporary folder cannot list these names, so it could not remove them.
        for (const QByteArray& file : rawFiles_)
            ::unlink(file.constData());
        for (auto folder = rawFolders_.rbegin(); folder != rawFolders_.rend(); ++folder)
            ::rmdir(folder->constData());
    }

    QString root() const { return dir_.filePath(u"root"_s); }
    void write(const QString& name) {
        QDir().mkpath(QFileInfo(root() + u'/' + name).path());
        test::writeBytes(root() + u'/' + name, "x = 1\r\n");
    }
    void rawFile(const QByteArray& name) {
        const QByteArray path = QFile::encodeName(root()) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
        rawFiles_.push_back(path);
    }
    void rawFolder(const QByteArray& name) {
        const QByteArray path = QFile::encodeName(root()) + '/' + name;
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
        rawFolders_.push_back(path);
    }

    // What the walk of `folder` reports; each path must be the walked folder's joined with the
    // relative path, one "/" between them.
    static std::vector<Reported> walk(const QString& folder, const QString& joinedRoot) {
        std::vector<Reported> reported;
        walkFolder(folder, [&](const WalkedEntry& entry) {
            EXPECT_EQ(entry.path,
                      entry.relative.isEmpty() ? folder : joinedRoot + u'/' + entry.relative);
            const bool link = entry.kind == Kind::File && entry.isLink();
            reported.push_back({entry.kind, entry.relative, entry.hidden, link});
        });
        return reported;
    }

    QTemporaryDir dir_;
    std::vector<QByteArray> rawFiles_;
    std::vector<QByteArray> rawFolders_;
};

TEST_F(FolderWalk, ReportsDepthFirstInNameOrderWithUndecodableNamesLast) {
    write(u"b.bas"_s);
    write(u"a/x.frm"_s);
    write(u"a/backup/old.bas"_s);
    write(u"Backup/old.bas"_s);
    write(u".hidden.bas"_s);
    write(u".hidden/m.bas"_s);
    ASSERT_TRUE(QFile::link(root() + u"/a"_s, root() + u"/linked"_s));
    ASSERT_TRUE(QFile::link(root() + u"/b.bas"_s, root() + u"/linked.bas"_s));
    rawFile("a/\xE9.cls");
    rawFile("caf\xE9.bas");
    rawFile(".\xE9.bas");
    rawFolder("dir\xE9");
    rawFile("dir\xE9/m.bas");

    const std::vector<Reported> expected = {
        {Kind::Folder, u""_s},
        {Kind::Folder, u"a"_s},
        {Kind::File, u"a/x.frm"_s},
        {Kind::UndecodableFile, u"a/"_s + escaped('\xE9') + u".cls"_s},
        {Kind::File, u"b.bas"_s},
        {Kind::LinkedFolder, u"linked"_s},
        {Kind::File, u"linked.bas"_s, false, true},
        {Kind::UndecodableFile, u"."_s + escaped('\xE9') + u".bas"_s, true},
        {Kind::UndecodableFile, u"caf"_s + escaped('\xE9') + u".bas"_s},
        {Kind::UndecodableFolder, u"dir"_s + escaped('\xE9')},
    };
    EXPECT_EQ(walk(root(), root()), expected);
    // A folder named with its separator gets no second one.
    EXPECT_EQ(walk(root() + u'/', root()), expected);
}

TEST_F(FolderWalk, AnUnreadableFolderIsReportedNotEntered) {
    write(u"locked/m.bas"_s);
    const QByteArray locked = QFile::encodeName(root() + u"/locked"_s);
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    if (QDir(root() + u"/locked"_s).isReadable()) {
        ::chmod(locked.constData(), 0755);
        GTEST_SKIP() << "the file system lets this user read any folder";
    }
    const std::vector<Reported> reported = walk(root(), root());
    ::chmod(locked.constData(), 0755);
    const std::vector<Reported> expected = {{Kind::Folder, u""_s},
                                            {Kind::UnreadableFolder, u"locked"_s}};
    EXPECT_EQ(reported, expected);
}

}  // namespace
}  // namespace norvast
#endif
