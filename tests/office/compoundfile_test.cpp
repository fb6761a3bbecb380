/*
 * Compound files are built in memory, serialized, parsed back, and then checked both through
 * CompoundFile's own calls and in the raw bytes. The small readers at the top work out header and
 * directory offsets by themselves, so tree links, colours and names are judged without trusting
 * the class under test. sampleFile and expectSampleContent are a pair: one fills streams from
 * fixed seeds, the other regenerates the same bytes to compare. The later tests damage or cut a
 * serialized file and look at the exception message that parse gives.
 */
#include "office/compoundfile.h"
#include "office/officemessages.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <random>

namespace norvast::office {
namespace {

// The standard fixes the sequence mt19937 gives for a seed, so the same size and seed yield the
// same bytes at each call. Tests rely on this to regenerate expected content instead of storing
// it.
QByteArray randomBytes(qsizetype size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// Reads a little-endian number. The cast through uint8_t matters where char is signed: without it
// a byte such as 0xFF would extend its sign over the higher bytes.
std::uint32_t u32(const QByteArray& bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) |
           std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

// Writes the low byte first, the reverse of u32: 4096 becomes 00 10 00 00. The four bytes must
// already exist.
void setU32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

// Where directory entry `id` lies in a version 3 file whose directory is one chain in order.
qsizetype entryAt(const QByteArray& file, int id) {
    // The header fills the first 512 bytes, so sector n starts at (n + 1) * 512. With the
    // directory at sector 2, entry 5 lies at 3 * 512 + 5 * 128 = 2176.
    return (qsizetype(u32(file, 48)) + 1) * 512 + id * 128;
}

// The id of the directory entry named `name`.
int entryNamed(const QByteArray& file, const QString& name) {
    // Searches by id across the whole directory, whatever storage an entry belongs to, so a name
    // used in two storages gives the lower id.
    for (int id = 0; id < 64; ++id) {
        const qsizetype at = entryAt(file, id);
        if (at + 128 > file.size())
            break;
        // The length at offset 64 counts bytes and includes the terminating null, so "dir" has 8.
        // Comparing it too keeps a name from matching a longer one that merely begins with it.
        if (QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + at),
                               name.size()) == name &&
            file[at + 64] == char((name.size() + 1) * 2))
            return id;
    }
    return -1;
}

QString nameAt(const QByteArray& file, int id) {
    const qsizetype at = entryAt(file, id);
    // The reverse of that length rule: 8 bytes are 4 units, less the null leaves 3.
    const int units = std::uint8_t(file[at + 64]) / 2 - 1;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + at), units);
}

// CFB's order: shorter names first, then by upper-case form.
bool cfbLess(const QString& a, const QString& b) {
    // Length decides before any letter is compared, so "VBA" comes before "empty" although E sorts
    // before V.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

// Checks the tree of one storage as Office searches it: a binary search tree in CFB order, red
// entries without red children, the same number of black entries on every path. Returns the
// black height; adds the names in order to `names`.
int checkTree(const QByteArray& file, std::uint32_t id, bool parentRed, QStringList& names) {
    // 0xFFFFFFFF marks a missing child. It counts as one black entry, so a black entry without
    // children has height 2 and a red one height 1. These links are also what ends the recursion,
    // so the tree must not loop.
    if (id == 0xFFFFFFFF)
        return 1;
    const qsizetype at = entryAt(file, int(id));
    // Byte 67 is the colour: 0 for red, 1 for black.
    const bool red = file[at + 67] == 0;
    EXPECT_FALSE(red && parentRed) << nameAt(file, int(id)).toStdString();
    // The left subtree, the entry itself, then the right subtree: this order makes `names` come
    // out sorted if the links are right, which the callers then check pair by pair.
    const int left = checkTree(file, u32(file, at + 68), red, names);
    names.append(nameAt(file, int(id)));
    const int right = checkTree(file, u32(file, at + 72), red, names);
    EXPECT_EQ(left, right) << nameAt(file, int(id)).toStdString();
    // The storage's child link at offset 76 starts a separate tree. Its names go to their own list
    // and its height is not added to this one, since order and balance hold within one storage
    // only.
    if (file[at + 66] == 1) {  // a storage: its own tree
        QStringList inside;
        checkTree(file, u32(file, at + 76), false, inside);
        for (qsizetype i = 1; i < inside.size(); ++i)
            EXPECT_TRUE(cfbLess(inside[i - 1], inside[i])) << inside.join(',').toStdString();
    }
    // Both sides were expected to be equal, so the left height stands for either. A red entry adds
    // nothing to it.
    return left + (red ? 0 : 1);
}

// Starts at the child link of entry 0, the root, whose type differs from that of an ordinary
// storage, so checkTree would not descend from it. The comparison is strict, so names equal but
// for case fail as well.
void expectSearchableTrees(const QByteArray& file) {
    QStringList names;
    checkTree(file, u32(file, entryAt(file, 0) + 76), false, names);
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_TRUE(cfbLess(names[i - 1], names[i])) << names.join(',').toStdString();
}

// A file with streams of every placement: empty, in the mini stream, at and around the
// cutoff, in regular sectors, in nested storages.
CompoundFile sampleFile(int version = 3) {
    CompoundFile file(version);
    // Storages come first, parents before children: setStream and addStorage do not create missing
    // ones on the way, as RefusesChangesThatDoNotFit shows for a stream.
    file.addStorage("VBA");
    file.addStorage("VBA/Forms");
    file.setStream("PROJECT", QByteArray("ID=\"{1}\"\r\n"));
    file.setStream("VBA/dir", randomBytes(700, 1));
    // One byte below the 4096-byte cutoff, so this stream belongs in the mini stream; Module2, at
    // exactly 4096, belongs in regular sectors.
    file.setStream("VBA/Module1", randomBytes(4095, 2));
    file.setStream("VBA/Module2", randomBytes(4096, 3));
    file.setStream("VBA/Forms/f", randomBytes(20000, 4));
    file.setStream("empty", QByteArray());
    file.setStream("\x05SummaryInformation", randomBytes(64, 5));
    return file;
}

// Sizes and seeds must match those in sampleFile; a change to one needs the same change in the
// other.
void expectSampleContent(const CompoundFile& file) {
    EXPECT_EQ(file.stream("PROJECT"), QByteArray("ID=\"{1}\"\r\n"));
    EXPECT_EQ(file.stream("VBA/dir"), randomBytes(700, 1));
    EXPECT_EQ(file.stream("VBA/Module1"), randomBytes(4095, 2));
    EXPECT_EQ(file.stream("VBA/Module2"), randomBytes(4096, 3));
    EXPECT_EQ(file.stream("VBA/Forms/f"), randomBytes(20000, 4));
    EXPECT_EQ(file.stream("empty"), QByteArray());
    EXPECT_EQ(file.stream("\x05SummaryInformation"), randomBytes(64, 5));
}

// The parameter is the major version, which also decides the sector size: 512 bytes for 3 and 4096
// for 4.
class CompoundFileVersions : public testing::TestWithParam<int> {};

TEST_P(CompoundFileVersions, ReadsBackWhatItWrote) {
    const QByteArray bytes = sampleFile(GetParam()).serialize();
    const qsizetype sectorSize = GetParam() == 3 ? 512 : 4096;
    EXPECT_EQ(bytes.size() % sectorSize, 0);
    // Offset 26 holds the low byte of the major version in the header.
    EXPECT_EQ(bytes[26], char(GetParam()));
    const CompoundFile read = CompoundFile::parse(bytes);
    EXPECT_EQ(read.majorVersion(), GetParam());
    expectSampleContent(read);
    // Written again unchanged, the file is the same to the byte.
    EXPECT_EQ(read.serialize(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Sectors, CompoundFileVersions, testing::Values(3, 4));

TEST(CompoundFile, NamesCompareIgnoringCaseAndListInCfbOrder) {
    const CompoundFile file = CompoundFile::parse(sampleFile().serialize());
    EXPECT_TRUE(file.hasStream("vba/DIR"));
    EXPECT_TRUE(file.hasStorage("Vba/forms"));
    // A path that names the wrong kind of entry, or runs through a stream, answers false here
    // rather than throwing; stream() and children() do throw for the wrong kind.
    EXPECT_FALSE(file.hasStream("VBA"));
    EXPECT_FALSE(file.hasStorage("VBA/dir"));
    EXPECT_FALSE(file.hasStream("VBA/dir/x"));
    EXPECT_TRUE(file.hasStorage(""));
    // Shorter names first, then by their upper-case form.
    EXPECT_EQ(file.children("VBA"), QStringList({"dir", "Forms", "Module1", "Module2"}));
    EXPECT_EQ(file.children(""),
              QStringList({"VBA", "empty", "PROJECT", "\x05SummaryInformation"}));
}

TEST(CompoundFile, FatBeyondTheHeadersListUsesDifatSectors) {
    // 109 FAT sectors of a version 3 file cover 109 * 128 sectors (about 7 MB).
    CompoundFile file;
    // 8 MiB fill 16384 sectors of 512 bytes. At 128 entries per FAT sector that takes at least 128
    // FAT sectors, more than the 109 the header can list.
    const QByteArray big = randomBytes(8 * 1024 * 1024, 9);
    file.setStream("big", big);
    file.setStream("small", "x");
    const QByteArray bytes = file.serialize();
    EXPECT_GT(u32(bytes, 44), 109u);  // FAT sectors
    EXPECT_GE(u32(bytes, 72), 1u);    // DIFAT sectors
    const CompoundFile read = CompoundFile::parse(bytes);
    EXPECT_EQ(read.stream("big"), big);
    EXPECT_EQ(read.stream("small"), "x");
}

TEST(CompoundFile, ChangingAStreamKeepsEveryOtherEntryAsRead) {
    QByteArray bytes = sampleFile().serialize();
    // Give PROJECT a CLSID, state bits and times, and colour its entry red.
    const int id = entryNamed(bytes, "PROJECT");
    // Rules out both -1 for a missing entry and 0, the root.
    ASSERT_GT(id, 0);
    const qsizetype at = entryAt(bytes, id);
    // 16 + 4 + 8 + 8 bytes at offsets 80 to 115, ending just before the start sector at 116.
    // Random values make a reset or rebuilt field show.
    const QByteArray marks = randomBytes(36, 11);  // CLSID, state bits, two times
    bytes.replace(at + 80, 36, marks);
    bytes[at + 67] = 0;
    CompoundFile file = CompoundFile::parse(bytes);
    // dir grows from 700 to 9000 bytes and so crosses the cutoff into regular sectors, while
    // Module1 shrinks but stays in the mini stream. Only start sector and size, from offset 116
    // on, may differ in the entries compared below, which is why that comparison takes 52 bytes
    // from offset 64.
    file.setStream("VBA/dir", QByteArray(9000, 'd'));
    file.setStream("VBA/Module1", "short now");
    const QByteArray written = file.serialize();
    const int writtenId = entryNamed(written, "PROJECT");
    EXPECT_EQ(writtenId, id);
    const qsizetype writtenAt = entryAt(written, writtenId);
    EXPECT_EQ(written.mid(writtenAt + 80, 36), marks);
    EXPECT_EQ(written[writtenAt + 67], char(0));
    // Links in the tree stay too: no storage gained or lost an entry.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(written.mid(entryAt(written, i) + 64, 52), bytes.mid(entryAt(bytes, i) + 64, 52))
            << i;
    const CompoundFile read = CompoundFile::parse(written);
    EXPECT_EQ(read.stream("VBA/dir"), QByteArray(9000, 'd'));
    EXPECT_EQ(read.stream("VBA/Module1"), "short now");
    EXPECT_EQ(read.stream("PROJECT"), QByteArray("ID=\"{1}\"\r\n"));
}

TEST(CompoundFile, AddingAndRemovingRebuildsOnlyThatStoragesTree) {
    CompoundFile file = CompoundFile::parse(sampleFile().serialize());
    // Removing a storage takes its streams along, so VBA/Forms/f can no longer be read afterwards.
    file.remove("VBA/Forms");
    file.remove("VBA/Module2");
    for (int i = 0; i < 20; ++i)
        file.setStream(QStringLiteral("VBA/__SRP_%1").arg(i), QByteArray(i, 's'));
    EXPECT_THROW(file.stream("VBA/Forms/f"), Exception);
    EXPECT_FALSE(file.hasStorage("VBA/Forms"));
    const CompoundFile read = CompoundFile::parse(file.serialize());
    // dir and Module1 remain from the sample, beside the 20 added streams, whose sizes run from 0
    // to 19 bytes.
    EXPECT_EQ(read.children("VBA").size(), 2 + 20);
    EXPECT_FALSE(read.hasStream("VBA/Module2"));
    EXPECT_EQ(read.stream("VBA/__SRP_7"), QByteArray(7, 's'));
    EXPECT_EQ(read.stream("VBA/Module1"), randomBytes(4095, 2));
    // Looks each stream up in another case than it was stored in; a missing one would throw and
    // fail the test.
    for (int i = 0; i < 20; ++i)
        read.stream(QStringLiteral("VBA/__srp_%1").arg(i));
    // Removing all of them leaves an empty storage that reads back.
    CompoundFile emptied = read;
    // The names come from `read` while the removals go to its copy, so the list being walked does
    // not change.
    for (const QString& name : read.children("VBA"))
        emptied.remove("VBA/" + name);
    EXPECT_EQ(CompoundFile::parse(emptied.serialize()).children("VBA"), QStringList());
    expectSearchableTrees(file.serialize());
    expectSearchableTrees(emptied.serialize());
}

TEST(CompoundFile, TreesStaySearchableWhateverIsAdded) {
    CompoundFile file;
    file.addStorage("S");
    // Mixes lengths, cases and a control character; Module9 must come before Module10 because it
    // is shorter. The "\x01" literal is split because C is a hex digit and would otherwise be
    // taken into the escape.
    const QString names[] = {"b",
                             "A",
                             "aa",
                             "Ab",
                             "ZZZ",
                             "c",
                             "\x01"
                             "CompObj",
                             "__SRP_0",
                             "__srp_1",
                             "Module10",
                             "Module9",
                             "module8",
                             "x"};
    for (const QString& name : names) {
        file.setStream(name, "r");
        file.setStream("S/" + name, "s");
        // Checked after each pair rather than once at the end, so that a tree wrong at one size
        // cannot be hidden by later additions.
        expectSearchableTrees(file.serialize());
    }
    const CompoundFile read = CompoundFile::parse(file.serialize());
    for (const QString& name : names)
        EXPECT_EQ(read.stream("s/" + name.toLower()), "s");
}

TEST(CompoundFile, RefusesChangesThatDoNotFit) {
    CompoundFile file = sampleFile();
    EXPECT_THROW(file.setStream("VBA/Forms", "x"), Exception);       // a storage's name
    EXPECT_THROW(file.setStream("NoSuch/x", "x"), Exception);        // no such storage
    EXPECT_THROW(file.setStream("PROJECT/x", "x"), Exception);       // in a stream
    // The name field has 64 bytes, 31 characters and the null; 32 characters would need 66.
    EXPECT_THROW(file.setStream(QString(32, 'n'), "x"), Exception);  // over 31 characters
    EXPECT_THROW(file.setStream("a:b", "x"), Exception);
    // Clashes with "VBA", since names are compared ignoring case.
    EXPECT_THROW(file.addStorage("vba"), Exception);
    EXPECT_THROW(file.remove(""), Exception);
    EXPECT_THROW(file.remove("VBA/none"), Exception);
    EXPECT_THROW(file.stream("VBA"), Exception);
    EXPECT_THROW(file.children("PROJECT"), Exception);
    // The refused calls must leave the object as it was, so the full sample still has to come
    // back.
    expectSampleContent(CompoundFile::parse(file.serialize()));
}

// An empty result means that parse accepted the bytes.
QString failureOf(const QByteArray& bytes) {
    try {
        CompoundFile::parse(bytes);
    } catch (const Exception& e) {
        return e.message();
    }
    return QString();
}

// Damage done to a small file of known layout: its directory is one sector (4 entries), the
// mini stream holds the streams.
TEST(CompoundFile, RefusesDamagedFiles) {
    CompoundFile small;
    small.addStorage("S");
    small.setStream("S/a", "alpha");
    small.setStream("b", "beta");
    const QByteArray good = small.serialize();
    // The undamaged file must parse, or the refusals below would prove nothing about the damage.
    ASSERT_EQ(failureOf(good), QString());
    const int a = entryNamed(good, "a");
    const int b = entryNamed(good, "b");
    const int s = entryNamed(good, "S");
    ASSERT_GT(a, 0);
    // Offset 76 is the first entry of the header's list of FAT sectors. The FAT's entry for sector
    // n is then at fatAt + 4 * n, which the looping case uses to make the directory sector its own
    // successor.
    const qsizetype fatAt = (qsizetype(u32(good, 76)) + 1) * 512;
    const std::uint32_t directorySector = u32(good, 48);
    // Each change works on a fresh copy of the good file, so damages do not add up from case to
    // case.
    const auto damaged = [&](auto change) {
        QByteArray bytes = good;
        change(bytes);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        // A part of the expected message, compared case by case with contains().
        const char* message;
    } cases[] = {
        {"empty", QByteArray(), "Not a compound file"},
        {"text", QByteArray(600, 'a'), "Not a compound file"},
        {"header only half", good.first(300), "Not a compound file"},
        {"version 5", damaged([](QByteArray& f) { f[26] = 5; }), "damaged"},
        {"version 4 with 512-byte sectors", damaged([](QByteArray& f) { f[26] = 4; }), "damaged"},
        {"mini stream cutoff", damaged([](QByteArray& f) { setU32(f, 56, 512); }), "damaged"},
        {"FAT sector count beyond the file", damaged([](QByteArray& f) { setU32(f, 44, 5000); }),
         "damaged"},
        {"FAT sector outside the file", damaged([](QByteArray& f) { setU32(f, 76, 900); }),
         "damaged"},
        {"directory chain looping",
         damaged([&](QByteArray& f) { setU32(f, fatAt + 4 * directorySector, directorySector); }),
         "damaged"},
        {"directory starting outside", damaged([](QByteArray& f) { setU32(f, 48, 77); }),
         "damaged"},
        {"root of another type", damaged([&](QByteArray& f) { f[entryAt(f, 0) + 66] = 1; }),
         "damaged"},
        {"entry linked to itself",
         damaged([&](QByteArray& f) { setU32(f, entryAt(f, a) + 68, std::uint32_t(a)); }),
         "damaged"},
        {"entry linked to the root",
         damaged([&](QByteArray& f) { setU32(f, entryAt(f, a) + 72, 0); }), "damaged"},
        {"link outside the directory",
         damaged([&](QByteArray& f) { setU32(f, entryAt(f, a) + 68, 1000); }), "damaged"},
        {"name length impossible", damaged([&](QByteArray& f) { f[entryAt(f, b) + 64] = 70; }),
         "damaged"},
        {"entry of unknown type", damaged([&](QByteArray& f) { f[entryAt(f, b) + 66] = 3; }),
         "damaged"},
        {"stream larger than the file",
         damaged([&](QByteArray& f) { setU32(f, entryAt(f, b) + 120, 100000); }), "damaged"},
        {"stream in regular sectors without them",
         damaged([&](QByteArray& f) { setU32(f, entryAt(f, b) + 120, 4096); }), "damaged"},
        {"mini stream chain outside",
         damaged([&](QByteArray& f) { setU32(f, entryAt(f, b) + 116, 500); }), "damaged"},
        {"two streams sharing mini sectors", damaged([&](QByteArray& f) {
             // "alpha" and "beta" each fit in one 64-byte mini sector. Giving b the start sector
             // of a makes both claim the same one, though each chain is valid taken alone.
             setU32(f, entryAt(f, b) + 116, u32(f, entryAt(f, a) + 116));
         }),
         "damaged"},
        {"storage holding its own parent's name twice", damaged([&](QByteArray& f) {
             // b's entry renamed "a" and moved into S beside the other "a"
             f[entryAt(f, b)] = 'a';
             // One character and the null, in bytes.
             f[entryAt(f, b) + 64] = 4;
             // From here the links are rewired: the root holds only S, S holds a, and b hangs to
             // the left of a. They form no loop and stay inside the directory, so the repeated
             // name is not masked by a broken link.
             setU32(f, entryAt(f, 0) + 76, std::uint32_t(s));
             setU32(f, entryAt(f, s) + 68, 0xFFFFFFFF);
             setU32(f, entryAt(f, s) + 72, 0xFFFFFFFF);
             setU32(f, entryAt(f, s) + 76, std::uint32_t(a));
             setU32(f, entryAt(f, a) + 68, std::uint32_t(b));
             setU32(f, entryAt(f, a) + 72, 0xFFFFFFFF);
             setU32(f, entryAt(f, b) + 68, 0xFFFFFFFF);
             setU32(f, entryAt(f, b) + 72, 0xFFFFFFFF);
         }),
         "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(failureOf(c.bytes).contains(c.message)) << failureOf(c.bytes).toStdString();
    }
}

// Cut anywhere, a file is refused, as no compound file while its header is short and as a
// damaged one after that, or read with all it held: never read with less.
TEST(CompoundFile, EveryTruncationIsReadOrRefused) {
    const CompoundFile original = sampleFile();
    const QByteArray bytes = original.serialize();
    // Built with an empty argument to serve as the common beginning of the message, whatever
    // detail parse adds after it.
    const QString damaged = messages::damagedCompoundFile(QString());
    // 97 shares no factor with 512, so the cuts fall at shifting places within the sectors instead
    // of repeating a few. The uncut size is left out.
    for (qsizetype size = 0; size < bytes.size(); size += 97) {
        SCOPED_TRACE(size);
        std::optional<CompoundFile> read;
        try {
            read = CompoundFile::parse(bytes.first(size));
        } catch (const Exception& e) {
            // Sizes 0 to 485 cut into the header itself; from 582 on the header is whole, and the
            // refusal must speak of damage instead.
            if (size < 512)
                EXPECT_EQ(e.message(), messages::notACompoundFile());
            else
                EXPECT_TRUE(e.message().startsWith(damaged)) << e.message().toStdString();
            continue;
        }
        // Reached only when parse accepted the cut file. Listing the children as well catches a
        // lost entry, which then has to match the original's names and order.
        for (const char* storage : {"", "VBA", "VBA/Forms"})
            EXPECT_EQ(read->children(storage), original.children(storage));
        expectSampleContent(*read);
    }
}

}  // namespace
}  // namespace norvast::office
