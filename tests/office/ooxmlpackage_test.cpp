/*
 * Checks that rewriting a package swaps or drops the named parts and leaves the other members as
 * they were, down to their compressed bytes. sampleZip() builds a small workbook-like zip in
 * memory with libzip, apart from the class under test. The tests parse and rewrite it, then
 * compare the result both through the class's own reading and through rawMember(), which works on
 * the bytes of the zip. Incomplete zips and replacements for absent parts must throw.
 */
#include "office/ooxmlpackage.h"
#include "office/zipfixture.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <zip.h>

namespace norvast::office {
namespace {

// A zip made by libzip itself in memory: stored and deflated members, an extra field, an
// archive comment; what a rewrite must carry over untouched.
QByteArray sampleZip() {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over one reference to the buffer and gives it up in zip_close(); this
    // extra one keeps the finished bytes there for takeZipBytes().
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    const auto add = [&](const char* name, const QByteArray& data, zip_int32_t method) {
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, 0);
        zip_set_file_compression(archive, zip_uint64_t(index), method, 9);
        zip_file_set_mtime(archive, zip_uint64_t(index), 1000000000, 0);
        return index;
    };
    static const QByteArray types = "<Types/>";
    static const QByteArray sheet = QByteArray("<sheet>").repeated(500);
    static const QByteArray project = QByteArray("old project ").repeated(100);
    // The length is given because the bytes contain a zero, at which the constructor would
    // otherwise stop.
    static const QByteArray picture = QByteArray("\x89PNG\0\1\2", 7).repeated(50);
    static const QByteArray signature = "sig";  // libzip reads every member's data at the close
    add("[Content_Types].xml", types, ZIP_CM_DEFLATE);
    const zip_int64_t sheetIndex = add("xl/worksheets/sheet1.xml", sheet, ZIP_CM_DEFLATE);
    // The field goes into the central directory alone, so rawMember(), which sees only local
    // headers, cannot show whether it was kept.
    zip_file_extra_field_set(archive, zip_uint64_t(sheetIndex), 0xCAFE, ZIP_EXTRA_FIELD_NEW,
                             reinterpret_cast<const zip_uint8_t*>("xyz"), 3, ZIP_FL_CENTRAL);
    add("xl/vbaProject.bin", project, ZIP_CM_DEFLATE);
    add("xl/media/image1.png", picture, ZIP_CM_STORE);
    add("xl/vbaProjectSignature.bin", signature, ZIP_CM_DEFLATE);
    zip_set_archive_comment(archive, "made for a test", 15);
    zip_close(archive);
    zip_error_fini(&error);
    return test::takeZipBytes(target);
}

// A member's local header and data as they stand in the zip: what "copied raw" keeps.
QByteArray rawMember(const QByteArray& zip, const QByteArray& name) {
    qsizetype at = 0;
    // The signature can also turn up inside a member's data, so the search goes on past a hit
    // unless the name 30 bytes further on is the one wanted.
    while ((at = zip.indexOf(QByteArray("PK\x03\x04", 4), at)) >= 0) {
        const auto u16 = [&](qsizetype offset) {
            // Without the uchar casts a byte of 0x80 or more would be negative and set all the
            // bits above it.
            return quint16(uchar(zip[at + offset]) | uchar(zip[at + offset + 1]) << 8);
        };
        const auto u32 = [&](qsizetype offset) {
            return quint32(u16(offset) | quint32(u16(offset + 2)) << 16);
        };
        const quint16 nameLength = u16(26);
        const quint16 extraLength = u16(28);
        // Taken from the local header, so this serves members whose compressed size is stored
        // there and not after their data.
        const quint32 compressed = u32(18);
        if (zip.mid(at + 30, nameLength) == name)
            return zip.mid(at, 30 + nameLength + extraLength + compressed);
        at += 4;
    }
    return {};
}

TEST(OoxmlPackage, ReadsItsPartsInOrder) {
    const OoxmlPackage package = OoxmlPackage::parse(sampleZip());
    EXPECT_EQ(package.partNames(),
              (QStringList{"[Content_Types].xml", "xl/worksheets/sheet1.xml", "xl/vbaProject.bin",
                           "xl/media/image1.png", "xl/vbaProjectSignature.bin"}));
    EXPECT_EQ(package.part("xl/media/image1.png"), QByteArray("\x89PNG\0\1\2", 7).repeated(50));
    EXPECT_TRUE(package.hasPart("xl/vbaProject.bin"));
    EXPECT_FALSE(package.hasPart("xl/VBAPROJECT.bin"));
    EXPECT_THROW(package.part("word/document.xml"), Exception);
}

TEST(OoxmlPackage, ReplacesOnePartAndCopiesEveryOtherMemberRaw) {
    const QByteArray original = sampleZip();
    const QByteArray newProject = QByteArray("new project ").repeated(300);
    const QByteArray rewritten = OoxmlPackage::parse(original).rewritten(
        {{"xl/vbaProject.bin", newProject}}, {"xl/vbaProjectSignature.bin"});

    const OoxmlPackage package = OoxmlPackage::parse(rewritten);
    EXPECT_EQ(package.partNames(), (QStringList{"[Content_Types].xml", "xl/worksheets/sheet1.xml",
                                                "xl/vbaProject.bin", "xl/media/image1.png"}));
    EXPECT_EQ(package.part("xl/vbaProject.bin"), newProject);
    for (const char* kept :
         {"[Content_Types].xml", "xl/worksheets/sheet1.xml", "xl/media/image1.png"}) {
        const QByteArray raw = rawMember(original, kept);
        // Two members that are both missing would compare equal as empty arrays, so the original
        // one must be found first.
        ASSERT_FALSE(raw.isEmpty()) << kept;
        EXPECT_EQ(rawMember(rewritten, kept), raw) << kept;
    }
    EXPECT_TRUE(rewritten.contains("made for a test"));
    EXPECT_TRUE(rewritten.contains("\xFE\xCA\x03\x00xyz"));  // the central extra field
}

TEST(OoxmlPackage, RefusesWhatIsNoZip) {
    // The second input begins with a whole local header but lacks the end of the zip, where the
    // central directory stands.
    for (const QByteArray& bytes :
         {QByteArray("PK\x03\x04 and then nothing of a zip"), sampleZip().left(200)}) {
        EXPECT_THROW(OoxmlPackage::parse(bytes), Exception);
    }
}

TEST(OoxmlPackage, ReplacingAMissingPartFails) {
    EXPECT_THROW(OoxmlPackage::parse(sampleZip()).rewritten({{"xl/missing.bin", "x"}}), Exception);
}

}  // namespace
}  // namespace norvast::office
