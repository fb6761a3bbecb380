/*
 * Serializes the entries without changing them, working on copies of their raw bytes and of the
 * header. Regular sectors are numbered by the order of the place() calls, so streams come first,
 * then the mini stream, the directory and the mini FAT. Links, start sectors and sizes must be in
 * the directory entries before the directory itself is placed. The FAT and DIFAT go behind all
 * that, once their sizes, which depend on each other, are settled; the header is completed last.
 */
#include "office/cfbformat.h"
#include "office/compoundfile.h"

// Writing a compound file: every stream laid out afresh, big ones in sectors, small ones in
// the mini stream; then the directory, the mini FAT, the FAT and, for a FAT of more than 109
// sectors, the DIFAT.
namespace norvast::office {

using namespace cfb;

namespace {

// Lays data out in sectors of one size, recording their chains in a table.
struct SectorLayout {
    // `body` and `table` grow together: after each place() the body holds table.size() *
    // sectorSize bytes, so the table's size is the number of the next free sector.
    qsizetype sectorSize;
    QByteArray body;
    std::vector<std::uint32_t> table;

    std::uint32_t place(QByteArrayView data) {
        // Empty data takes no sector, and its start is the end mark itself.
        if (data.isEmpty())
            return kEndOfChain;
        const auto start = std::uint32_t(table.size());
        const qsizetype count = sectorsFor(data.size(), sectorSize);
        // Each sector links to the one after it: three sectors placed when the table has 5 words
        // add 6, 7 and the end mark, and the start is 5.
        for (qsizetype i = 1; i < count; ++i)
            table.push_back(start + std::uint32_t(i));
        table.push_back(kEndOfChain);
        body.append(data);
        body.append(QByteArray(count * sectorSize - data.size(), '\0'));
        return start;
    }
};

QByteArray tableBytes(std::vector<std::uint32_t> table, qsizetype sectorSize) {
    const qsizetype perSector = sectorSize / 4;
    // sectorsFor() counts words here, not bytes: 130 words at 128 per sector grow to 256, the
    // added ones marked free. The table is a copy, so the caller's keeps its length.
    table.resize(std::size_t(sectorsFor(qsizetype(table.size()), perSector) * perSector),
                 kFreeSector);
    QByteArray bytes;
    bytes.reserve(qsizetype(table.size()) * 4);
    for (const std::uint32_t word : table)
        appendU32(bytes, word);
    return bytes;
}

}  // namespace

QByteArray CompoundFile::serialize() const {
    const qsizetype sectorSize = majorVersion_ == 3 ? 512 : 4096;
    const qsizetype perSector = sectorSize / 4;
    std::vector<QByteArray> directory(entries_.size());
    std::vector<std::uint32_t> starts(entries_.size(), 0);
    SectorLayout regular{sectorSize, {}, {}};
    SectorLayout mini{kMiniSectorSize, {}, {}};
    for (std::size_t id = 0; id < entries_.size(); ++id) {
        const Entry& item = entries_[id];
        // A dead slot is written as a blank entry, not left out, because dropping it would shift
        // the ids that other entries link to.
        directory[id] = item.alive ? item.raw : blankEntry();
        if (item.alive && item.kind == Kind::Stream) {
            starts[id] = item.data.size() < kMiniStreamCutoff ? mini.place(item.data)
                                                              : regular.place(item.data);
        }
    }
    // This needs its own pass: writeTree() writes into the raw entries of a storage's children,
    // whose ids may be higher, and the copying above would overwrite those links.
    for (std::size_t id = 0; id < entries_.size(); ++id) {
        const Entry& item = entries_[id];
        if (!item.alive)
            continue;
        if (item.kind != Kind::Stream)
            writeTree(std::uint32_t(id), directory);
        const bool isStream = item.kind == Kind::Stream;
        // Storages get 0 in both fields. So does the root for the moment; its real values follow
        // once the mini stream has a place.
        writeU32(directory[id], entry::kStartSector, isStream ? starts[id] : 0);
        writeU64(directory[id], entry::kSize, isStream ? std::uint64_t(item.data.size()) : 0);
    }
    // The mini stream is itself a chain of regular sectors, and can be placed only when every
    // small stream is in it.
    writeU32(directory[0], entry::kStartSector, regular.place(mini.body));
    writeU64(directory[0], entry::kSize, std::uint64_t(mini.body.size()));

    QByteArray directoryBytes;
    for (const QByteArray& raw : directory)
        directoryBytes.append(raw);
    // Fills the last sector with blank entries, since the zeros place() would add read as links to
    // entry 0. Five entries make 640 bytes, and three blank ones bring them to 1024, two sectors
    // of 512.
    while (directoryBytes.size() % sectorSize != 0)
        directoryBytes.append(blankEntry());
    const std::uint32_t firstDirectorySector = regular.place(directoryBytes);
    const QByteArray miniFatBytes =
        mini.table.empty() ? QByteArray() : tableBytes(mini.table, sectorSize);
    // Without small streams the bytes are empty, so the start is kEndOfChain and the header's
    // count below becomes 0, which parse() takes as no mini FAT.
    const std::uint32_t firstMiniFatSector = regular.place(miniFatBytes);

    // The FAT covers every sector, its own and the DIFAT's included.
    const auto dataSectors = qsizetype(regular.table.size());
    qsizetype fatSectors = 0;
    qsizetype difatSectors = 0;
    // Each added FAT or DIFAT sector must be covered too, so the counts are recomputed until they
    // repeat. With 128 data sectors and 128 words per sector, the first round asks for 1 FAT
    // sector, the next needs 2 for 129 sectors, and 130 still need 2, which ends the loop.
    for (;;) {
        const qsizetype neededFat = sectorsFor(dataSectors + fatSectors + difatSectors, perSector);
        // One word of each DIFAT sector is its link, hence perSector - 1. A FAT of 110 sectors has
        // one more than the header can list and needs one DIFAT sector.
        const qsizetype neededDifat = neededFat > kHeaderFatSectors
                                          ? sectorsFor(neededFat - kHeaderFatSectors, perSector - 1)
                                          : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    std::vector<std::uint32_t> fat = regular.table;
    // The marks follow the order in which the parts are appended to the output: data, FAT, DIFAT.
    // A different order there would make the sector numbers computed below wrong.
    fat.resize(std::size_t(dataSectors + fatSectors), kFatSector);
    fat.resize(std::size_t(dataSectors + fatSectors + difatSectors), kDifatSector);
    const QByteArray fatBytes = tableBytes(fat, sectorSize);

    QByteArray header = header_;
    // The counter runs on from the header's list into the DIFAT sectors, so these continue where
    // the header stopped.
    std::uint32_t nextFatSector = std::uint32_t(dataSectors);
    for (int i = 0; i < kHeaderFatSectors; ++i) {
        writeU32(header, header::kDifat + 4 * i, i < fatSectors ? nextFatSector++ : kFreeSector);
    }
    QByteArray difatBytes;
    for (qsizetype d = 0; d < difatSectors; ++d) {
        for (qsizetype i = 0; i + 1 < perSector; ++i) {
            appendU32(difatBytes,
                      nextFatSector < dataSectors + fatSectors ? nextFatSector++ : kFreeSector);
        }
        // DIFAT sector d has the number dataSectors + fatSectors + d, so its link is one higher,
        // and the last one ends the chain.
        appendU32(difatBytes, d + 1 < difatSectors ? std::uint32_t(dataSectors + fatSectors + d + 1)
                                                   : kEndOfChain);
    }

    // What is not set from here on or in the list above, such as the minor version, goes out as
    // header_ holds it.
    writeU16(header, header::kMajorVersion, std::uint16_t(majorVersion_));
    writeU16(header, header::kByteOrder, 0xFFFE);
    writeU16(header, header::kSectorShift, majorVersion_ == 3 ? 9 : 12);
    writeU16(header, header::kMiniSectorShift, 6);
    writeU32(header, header::kDirectorySectors,
             majorVersion_ == 3 ? 0 : std::uint32_t(directoryBytes.size() / sectorSize));
    writeU32(header, header::kFatSectors, std::uint32_t(fatSectors));
    writeU32(header, header::kFirstDirectorySector, firstDirectorySector);
    writeU32(header, header::kMiniStreamCutoffSize, kMiniStreamCutoff);
    writeU32(header, header::kFirstMiniFatSector, firstMiniFatSector);
    writeU32(header, header::kMiniFatSectors, std::uint32_t(miniFatBytes.size() / sectorSize));
    writeU32(header, header::kFirstDifatSector,
             difatSectors > 0 ? std::uint32_t(dataSectors + fatSectors) : kEndOfChain);
    writeU32(header, header::kDifatSectors, std::uint32_t(difatSectors));

    QByteArray out;
    out.reserve(sectorSize + regular.body.size() + fatBytes.size() + difatBytes.size());
    out.append(header);
    // Fills the header's sector so that sector 0 starts at sectorSize, where the reader looks for
    // it: 3584 zeros in version 4, none in version 3.
    out.append(QByteArray(sectorSize - kHeaderSize, '\0'));
    out.append(regular.body);
    out.append(fatBytes);
    out.append(difatBytes);
    return out;
}

// A storage that changed gets a balanced tree of its entries; one that did not keeps the links
// and colours it was read with. Splitting at the middle fills every level but the last, so
// black entries above and red ones on the last level make a valid red-black tree.
void CompoundFile::writeTree(std::uint32_t storage, std::vector<QByteArray>& directory) const {
    const Entry& item = entries_[storage];
    if (!item.treeChanged)
        return;
    const auto& items = item.items;
    // The largest n with 2^n entries or fewer is the deepest level, counted from 0. For 5 entries,
    // 2 and 4 fit and 8 does not, so it is 2; for none or one it is 0.
    int lastLevel = 0;
    while ((qsizetype(2) << lastLevel) <= qsizetype(items.size()))
        ++lastLevel;
    struct Range {
        qsizetype begin, end;
    };
    const auto build = [&](auto&& self, Range range, int level) -> std::uint32_t {
        if (range.begin >= range.end)
            return kNoEntry;
        // The items are sorted, so taking the middle puts smaller names on the left and larger
        // ones on the right. Of 5 entries, 2 becomes the top, 1 and 4 come below it, and 0 and 3
        // are on the last level.
        const qsizetype middle = range.begin + (range.end - range.begin) / 2;
        const std::uint32_t id = items[std::size_t(middle)];
        QByteArray& raw = directory[id];
        writeU32(raw, entry::kLeft, self(self, Range{range.begin, middle}, level + 1));
        writeU32(raw, entry::kRight, self(self, Range{middle + 1, range.end}, level + 1));
        // The test for level > 0 keeps a single entry black, as the top of a red-black tree has to
        // be.
        raw[entry::kColor] = level == lastLevel && level > 0 ? entry::kRed : entry::kBlack;
        return id;
    };
    // A storage that lost its last entry gets kNoEntry here, replacing the old child link that its
    // raw bytes still hold.
    writeU32(directory[storage], entry::kChild, build(build, Range{0, qsizetype(items.size())}, 0));
}

}  // namespace norvast::office
