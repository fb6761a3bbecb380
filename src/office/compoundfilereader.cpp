/*
 * Turns the bytes of a compound file into the entries of a CompoundFile. After the header checks,
 * parse() reads the FAT, which leads to the directory; the root entry there leads to the mini
 * stream, from which small streams are cut by way of the mini FAT. The trees of entries are walked
 * next, and stream data is loaded last, for entries the walk reached. One set of flags is shared
 * by the chains followed through the FAT and another by those through the mini FAT, so a sector
 * used twice is noticed across streams.
 */
#include "office/cfbformat.h"
#include "office/compoundfile.h"
#include "office/containersignatures.h"
#include "office/officemessages.h"
#include "platform/exception.h"

#include <algorithm>

// Reading a compound file. Every count and link in it is checked before use: chains are
// walked within the file's sectors, each sector belongs to one chain only, and a directory
// entry is reached once, so no input makes the reader loop, read outside the file or hold
// more than the file's size in streams.
namespace norvast::office {

using namespace cfb;

namespace {

// The sectors of a chain through `table`: `needed` of them, or up to its end when `needed`
// is negative. Each sector may belong to one chain only (`claimed`, one flag per sector), so a
// loop or two streams sharing sectors are refused and all that is read stays within the file.
std::vector<std::uint32_t> followChain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                       qsizetype needed, std::vector<bool>& claimed) {
    // Refuses an impossible length before walking or storing anything. When `needed` is 0 the loop
    // below does not run, so the start sector of an empty stream is not looked at.
    if (needed > qsizetype(claimed.size()))
        damaged("a stream is larger than the file");
    std::vector<std::uint32_t> chain;
    std::uint32_t sector = start;
    // With a known length the walk stops at the count, and the link of the last sector taken is
    // not examined. With an open end only kEndOfChain stops it.
    while (needed < 0 || qsizetype(chain.size()) < needed) {
        if (sector == kEndOfChain && needed < 0)
            break;
        if (sector >= claimed.size() || sector >= table.size())
            damaged("a chain of sectors leads outside the file");
        if (claimed[sector])
            damaged("a sector belongs to two chains, or a chain runs in a loop");
        claimed[sector] = true;
        chain.push_back(sector);
        sector = table[sector];
    }
    return chain;
}

// The file's sectors after its header; a last sector cut short reads as if filled with zeros.
class Sectors {
public:
    // The header takes one whole sector, so that much is subtracted before counting. The cap keeps
    // special values such as kEndOfChain and kFreeSector at or above count_, so that they fail the
    // range checks like any number outside the file.
    Sectors(QByteArrayView bytes, qsizetype sectorSize)
        : bytes_(bytes),
          sectorSize_(sectorSize),
          count_(std::min<qsizetype>(sectorsFor(bytes.size() - sectorSize, sectorSize),
                                     qsizetype(kMaxRegularSector) + 1)) {}

    qsizetype count() const { return count_; }
    qsizetype size() const { return sectorSize_; }

    void append(QByteArray& out, std::uint32_t sector) const {
        if (sector >= count_)
            damaged("a sector lies outside the file");
        // The + 1 skips the header's sector: with 512-byte sectors, sector 2 starts at 3 * 512 =
        // 1536. A sector below count_ has at least one byte in the file, so `available` is
        // positive.
        const qsizetype at = (qsizetype(sector) + 1) * sectorSize_;
        const qsizetype available = std::min(sectorSize_, bytes_.size() - at);
        out.append(bytes_.sliced(at, available));
        out.append(QByteArray(sectorSize_ - available, '\0'));
    }

    QByteArray read(const std::vector<std::uint32_t>& chain) const {
        QByteArray out;
        out.reserve(qsizetype(chain.size()) * sectorSize_);
        for (const std::uint32_t sector : chain)
            append(out, sector);
        return out;
    }

private:
    QByteArrayView bytes_;
    qsizetype sectorSize_;
    qsizetype count_;
};

std::vector<std::uint32_t> wordsOf(QByteArrayView bytes) {
    std::vector<std::uint32_t> words(std::size_t(bytes.size() / 4));
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = readU32(bytes, qsizetype(i) * 4);
    return words;
}

std::vector<std::uint32_t> readFat(QByteArrayView bytes, const Sectors& sectors) {
    const std::uint32_t fatSectorCount = readU32(bytes, header::kFatSectors);
    // Bounds the list collected below, and with it the memory it takes, by the size of the file.
    if (fatSectorCount > sectors.count())
        damaged("more FAT sectors than the file holds");
    std::vector<std::uint32_t> fatSectors;
    for (int i = 0; i < kHeaderFatSectors && fatSectors.size() < fatSectorCount; ++i)
        fatSectors.push_back(readU32(bytes, header::kDifat + 4 * i));
    // The rest are listed in DIFAT sectors, each ending with the next one's number.
    std::vector<bool> seen(std::size_t(sectors.count()));
    std::uint32_t difat = readU32(bytes, header::kFirstDifatSector);
    // A 512-byte sector has 128 words: 127 numbers of FAT sectors, then the link, which is why the
    // inner loop stops one word early.
    const qsizetype perSector = sectors.size() / 4;
    while (fatSectors.size() < fatSectorCount) {
        if (difat >= sectors.count())
            damaged("the list of FAT sectors is incomplete");
        if (seen[difat])
            damaged("the list of FAT sectors runs in a loop");
        seen[difat] = true;
        QByteArray sector;
        sectors.append(sector, difat);
        for (qsizetype i = 0; i + 1 < perSector && fatSectors.size() < fatSectorCount; ++i)
            fatSectors.push_back(readU32(sector, 4 * i));
        difat = readU32(sector, sectors.size() - 4);
    }
    // The collected numbers have not been checked yet; append() refuses one outside the file when
    // read() fetches it.
    return wordsOf(sectors.read(fatSectors));
}

}  // namespace

CompoundFile CompoundFile::parse(QByteArrayView bytes) {
    if (bytes.size() < kHeaderSize || !startsAsCompoundFile(bytes))
        throw Exception(messages::notACompoundFile());
    const std::uint16_t major = readU16(bytes, header::kMajorVersion);
    const std::uint16_t shift = readU16(bytes, header::kSectorShift);
    // The shifts give 1 << 9 = 512 and 1 << 12 = 4096 bytes. The pairing with the version must
    // hold, because serialize() derives the sector size from the version alone.
    if (!(major == 3 && shift == 9) && !(major == 4 && shift == 12))
        damaged("an unknown version or sector size");
    if (readU16(bytes, header::kByteOrder) != 0xFFFE ||
        readU16(bytes, header::kMiniSectorShift) != 6 ||
        readU32(bytes, header::kMiniStreamCutoffSize) != kMiniStreamCutoff)
        damaged("an unknown byte order, mini sector size or mini stream cutoff");
    const qsizetype sectorSize = qsizetype(1) << shift;
    // The first check asked for 512 bytes only, but in version 4 the header takes up a whole
    // sector of 4096.
    if (bytes.size() < sectorSize)
        damaged("the file is shorter than its header");

    CompoundFile file;
    file.majorVersion_ = major;
    file.header_ = bytes.first(kHeaderSize).toByteArray();
    file.entries_.clear();

    const Sectors sectors(bytes, sectorSize);
    const std::vector<std::uint32_t> fat = readFat(bytes, sectors);
    std::vector<bool> claimed(std::size_t(sectors.count()));
    // The directory's length is not taken from the header; its chain is followed to the end mark,
    // hence the -1.
    const QByteArray directory =
        sectors.read(followChain(fat, readU32(bytes, header::kFirstDirectorySector), -1, claimed));
    const qsizetype entryCount = directory.size() / kEntrySize;
    if (entryCount == 0 || directory[entry::kType] != char(Kind::Root))
        damaged("no root entry");
    file.entries_.resize(std::size_t(entryCount));
    for (qsizetype id = 0; id < entryCount; ++id) {
        file.entries_[std::size_t(id)].raw = directory.sliced(id * kEntrySize, kEntrySize);
        // Entries come alive only when the walk below reaches them. Slots that no tree links to
        // thus stay out of the model, are written as blank entries and can be reused by
        // addEntry().
        file.entries_[std::size_t(id)].alive = false;
    }

    const auto streamSize = [&](const QByteArray& raw) -> qsizetype {
        // Version 3 files may hold anything in the upper half of the size.
        const std::uint64_t size =
            major == 3 ? readU32(raw, entry::kSize) : readU64(raw, entry::kSize);
        // Compared while still unsigned: a 64-bit size with its top bit set would turn negative as
        // a qsizetype and pass.
        if (size > std::uint64_t(bytes.size()))
            damaged("a stream is larger than the file");
        return qsizetype(size);
    };
    const auto readRegular = [&](const QByteArray& raw) {
        const qsizetype size = streamSize(raw);
        // The size decides how many sectors are taken and the padding is cut off afterwards: 5000
        // bytes need 10 sectors of 512, which give 5120 bytes, truncated to 5000.
        QByteArray data = sectors.read(followChain(fat, readU32(raw, entry::kStartSector),
                                                   sectorsFor(size, sectorSize), claimed));
        data.truncate(size);
        return data;
    };
    Entry& root = file.entries_[0];
    root.alive = true;
    root.kind = Kind::Root;
    root.name = kRootName.toString();
    // The root's start sector and size describe the mini stream, the container of the small
    // streams. It has to be complete before readMini() can slice it.
    const QByteArray miniStream = readRegular(root.raw);
    std::vector<std::uint32_t> miniFat;
    // The count only tells whether there is a mini FAT; its length comes from its chain. Without
    // one the table stays empty, and followChain() refuses a small stream that has any bytes.
    if (readU32(bytes, header::kMiniFatSectors) != 0) {
        miniFat = wordsOf(sectors.read(
            followChain(fat, readU32(bytes, header::kFirstMiniFatSector), -1, claimed)));
    }
    // Rounding down leaves out a partial mini sector at the end, so every number that
    // followChain() accepts has its full 64 bytes in miniStream.
    std::vector<bool> claimedMini(std::size_t(miniStream.size() / kMiniSectorSize));
    const auto readMini = [&](const QByteArray& raw) {
        const qsizetype size = streamSize(raw);
        QByteArray data;
        for (const std::uint32_t sector :
             followChain(miniFat, readU32(raw, entry::kStartSector),
                         sectorsFor(size, kMiniSectorSize), claimedMini))
            data.append(miniStream.sliced(qsizetype(sector) * kMiniSectorSize, kMiniSectorSize));
        data.truncate(size);
        return data;
    };

    // The trees of entries, storage by storage, without recursion; an entry reached twice
    // would make the walk endless and is refused.
    std::vector<bool> reached(static_cast<std::size_t>(entryCount));
    // The root counts as reached from the start, so a link back to it is refused.
    reached[0] = true;
    std::vector<std::uint32_t> storages{0};
    while (!storages.empty()) {
        const std::uint32_t storage = storages.back();
        storages.pop_back();
        // `pending` holds links within the tree of one storage, while `storages` holds those whose
        // own trees are still to be walked. This keeps the entries of a nested storage out of its
        // parent's list.
        std::vector<std::uint32_t> pending{readU32(file.entries_[storage].raw, entry::kChild)};
        while (!pending.empty()) {
            const std::uint32_t id = pending.back();
            pending.pop_back();
            // Tested before the range, since the mark for a missing link would otherwise count as
            // an id outside the directory.
            if (id == kNoEntry)
                continue;
            if (id >= entryCount)
                damaged("a directory entry points outside the directory");
            if (reached[id])
                damaged("a directory entry is reached twice");
            reached[id] = true;
            Entry& item = file.entries_[id];
            const char type = item.raw[entry::kType];
            if (type != char(Kind::Storage) && type != char(Kind::Stream))
                damaged("a directory entry of unknown type");
            const std::uint16_t nameBytes = readU16(item.raw, entry::kNameLength);
            // The length is in bytes and includes the terminating zero, so 4 means one unit and 64
            // means 31. A stored 8 makes the loop below take 8 / 2 - 1 = 3 units.
            if (nameBytes < 4 || nameBytes > 64 || nameBytes % 2 != 0)
                damaged("a directory entry's name has an impossible length");
            for (qsizetype i = 0; i + 1 < nameBytes / 2; ++i)
                item.name += QChar(readU16(item.raw, 2 * i));
            item.kind = Kind(type);
            item.alive = true;
            file.entries_[storage].items.push_back(id);
            pending.push_back(readU32(item.raw, entry::kLeft));
            pending.push_back(readU32(item.raw, entry::kRight));
            if (item.kind == Kind::Storage)
                storages.push_back(id);
        }
        auto& items = file.entries_[storage].items;
        // The stack yields entries in no useful order, and the file's own order is not relied on.
        // Sorting sets up the binary search in findIn() and puts equal names side by side, so
        // comparing neighbours finds every duplicate.
        std::sort(items.begin(), items.end(), [&](std::uint32_t a, std::uint32_t b) {
            return compareNames(file.entries_[a].name, file.entries_[b].name) < 0;
        });
        for (std::size_t i = 1; i < items.size(); ++i) {
            if (compareNames(file.entries_[items[i - 1]].name, file.entries_[items[i]].name) == 0)
                damaged("a storage holds two entries of the same name");
        }
    }

    // Runs after the walk, which sets `alive` and `kind`. A stream of 4095 bytes comes from the
    // mini stream, one of 4096 from regular sectors; serialize() draws the same line.
    for (Entry& item : file.entries_) {
        if (!item.alive || item.kind != Kind::Stream)
            continue;
        item.data =
            streamSize(item.raw) < kMiniStreamCutoff ? readMini(item.raw) : readRegular(item.raw);
    }
    return file;
}

}  // namespace norvast::office
