#include "office/compoundfile.h"

#include "office/littleendian.h"
#include "office/officemessages.h"
#include "platform/exception.h"

#include <algorithm>

namespace norvast::office {

namespace {

constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

constexpr qsizetype kHeaderSize = 512;
constexpr qsizetype kEntrySize = 128;
constexpr qsizetype kMiniSectorSize = 64;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr int kHeaderFatSectors = 109;
constexpr qsizetype kMaxNameLength = 31;  // UTF-16 units, without the terminating zero
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Offsets in the header and in a directory entry.
namespace header {
constexpr qsizetype kMinorVersion = 24, kMajorVersion = 26, kByteOrder = 28, kSectorShift = 30,
                    kMiniSectorShift = 32, kDirectorySectors = 40, kFatSectors = 44,
                    kFirstDirectorySector = 48, kMiniStreamCutoffSize = 56,
                    kFirstMiniFatSector = 60, kMiniFatSectors = 64, kFirstDifatSector = 68,
                    kDifatSectors = 72, kDifat = 76;
}
namespace entry {
constexpr qsizetype kNameLength = 64, kType = 66, kColor = 67, kLeft = 68, kRight = 72, kChild = 76,
                    kStartSector = 116, kSize = 120;
constexpr char kRed = 0;
constexpr char kBlack = 1;
}  // namespace entry

[[noreturn]] void damaged(const char* detail) {
    throw Exception(messages::damagedCompoundFile(QString::fromLatin1(detail)));
}

char16_t upper(QChar c) {
    return c.toUpper().unicode();
}

// CFB's order of names in a storage: shorter first, then by the upper-case form of each unit.
int compareNames(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return upper(a[i]) < upper(b[i]) ? -1 : 1;
    }
    return 0;
}

QStringList splitPath(const QString& path) {
    return path.isEmpty() ? QStringList() : path.split(QLatin1Char('/'));
}

qsizetype sectorsFor(qsizetype size, qsizetype sectorSize) {
    return (size + sectorSize - 1) / sectorSize;
}

// The sectors of a chain through `table`: `needed` of them, or up to its end when `needed`
// is negative. Each sector may belong to one chain only (`claimed`, one flag per sector), so a
// loop or two streams sharing sectors are refused and all that is read stays within the file.
std::vector<std::uint32_t> followChain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                       qsizetype needed, std::vector<bool>& claimed) {
    if (needed > qsizetype(claimed.size()))
        damaged("a stream is larger than the file");
    std::vector<std::uint32_t> chain;
    std::uint32_t sector = start;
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
    if (fatSectorCount > sectors.count())
        damaged("more FAT sectors than the file holds");
    std::vector<std::uint32_t> fatSectors;
    for (int i = 0; i < kHeaderFatSectors && fatSectors.size() < fatSectorCount; ++i)
        fatSectors.push_back(readU32(bytes, header::kDifat + 4 * i));
    // The rest are listed in DIFAT sectors, each ending with the next one's number.
    std::vector<bool> seen(std::size_t(sectors.count()));
    std::uint32_t difat = readU32(bytes, header::kFirstDifatSector);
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
    return wordsOf(sectors.read(fatSectors));
}

QByteArray blankEntry() {
    QByteArray raw(kEntrySize, '\0');
    writeU32(raw, entry::kLeft, kNoEntry);
    writeU32(raw, entry::kRight, kNoEntry);
    writeU32(raw, entry::kChild, kNoEntry);
    return raw;
}

QByteArray newHeader() {
    QByteArray raw(kHeaderSize, '\0');
    raw.replace(0, 8, QByteArrayView(kSignature, 8));
    writeU16(raw, header::kMinorVersion, 0x003E);
    return raw;
}

// Lays data out in sectors of one size, recording their chains in a table.
struct SectorLayout {
    qsizetype sectorSize;
    QByteArray body;
    std::vector<std::uint32_t> table;

    std::uint32_t place(QByteArrayView data) {
        if (data.isEmpty())
            return kEndOfChain;
        const auto start = std::uint32_t(table.size());
        const qsizetype count = sectorsFor(data.size(), sectorSize);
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
    table.resize(std::size_t(sectorsFor(qsizetype(table.size()), perSector) * perSector),
                 kFreeSector);
    QByteArray bytes;
    bytes.reserve(qsizetype(table.size()) * 4);
    for (const std::uint32_t word : table)
        appendU32(bytes, word);
    return bytes;
}

}  // namespace

CompoundFile::CompoundFile(int majorVersion) : majorVersion_(majorVersion), header_(newHeader()) {
    if (majorVersion != 3 && majorVersion != 4)
        damaged("an unknown version");
    Entry root;
    root.raw = blankEntry();
    const QString name = QStringLiteral("Root Entry");
    for (qsizetype i = 0; i < name.size(); ++i)
        writeU16(root.raw, 2 * i, name[i].unicode());
    writeU16(root.raw, entry::kNameLength, std::uint16_t((name.size() + 1) * 2));
    root.raw[entry::kType] = char(Kind::Root);
    root.raw[entry::kColor] = entry::kBlack;
    root.name = name;
    root.kind = Kind::Root;
    entries_.push_back(std::move(root));
}

CompoundFile CompoundFile::parse(QByteArrayView bytes) {
    if (bytes.size() < kHeaderSize || !bytes.startsWith(QByteArrayView(kSignature, 8)))
        throw Exception(messages::notACompoundFile());
    const std::uint16_t major = readU16(bytes, header::kMajorVersion);
    const std::uint16_t shift = readU16(bytes, header::kSectorShift);
    if (!(major == 3 && shift == 9) && !(major == 4 && shift == 12))
        damaged("an unknown version or sector size");
    if (readU16(bytes, header::kByteOrder) != 0xFFFE ||
        readU16(bytes, header::kMiniSectorShift) != 6 ||
        readU32(bytes, header::kMiniStreamCutoffSize) != kMiniStreamCutoff)
        damaged("an unknown byte order, mini sector size or mini stream cutoff");
    const qsizetype sectorSize = qsizetype(1) << shift;
    if (bytes.size() < sectorSize)
        damaged("the file is shorter than its header");

    CompoundFile file;
    file.majorVersion_ = major;
    file.header_ = bytes.first(kHeaderSize).toByteArray();
    file.entries_.clear();

    const Sectors sectors(bytes, sectorSize);
    const std::vector<std::uint32_t> fat = readFat(bytes, sectors);
    std::vector<bool> claimed(std::size_t(sectors.count()));
    const QByteArray directory =
        sectors.read(followChain(fat, readU32(bytes, header::kFirstDirectorySector), -1, claimed));
    const qsizetype entryCount = directory.size() / kEntrySize;
    if (entryCount == 0 || directory[entry::kType] != char(Kind::Root))
        damaged("no root entry");
    file.entries_.resize(std::size_t(entryCount));
    for (qsizetype id = 0; id < entryCount; ++id) {
        file.entries_[std::size_t(id)].raw = directory.sliced(id * kEntrySize, kEntrySize);
        file.entries_[std::size_t(id)].alive = false;
    }

    const auto streamSize = [&](const QByteArray& raw) -> qsizetype {
        // Version 3 files may hold anything in the upper half of the size.
        const std::uint64_t size =
            major == 3 ? readU32(raw, entry::kSize) : readU64(raw, entry::kSize);
        if (size > std::uint64_t(bytes.size()))
            damaged("a stream is larger than the file");
        return qsizetype(size);
    };
    const auto readRegular = [&](const QByteArray& raw) {
        const qsizetype size = streamSize(raw);
        QByteArray data = sectors.read(followChain(fat, readU32(raw, entry::kStartSector),
                                                   sectorsFor(size, sectorSize), claimed));
        data.truncate(size);
        return data;
    };
    Entry& root = file.entries_[0];
    root.alive = true;
    root.kind = Kind::Root;
    root.name = QStringLiteral("Root Entry");
    const QByteArray miniStream = readRegular(root.raw);
    std::vector<std::uint32_t> miniFat;
    if (readU32(bytes, header::kMiniFatSectors) != 0) {
        miniFat = wordsOf(sectors.read(
            followChain(fat, readU32(bytes, header::kFirstMiniFatSector), -1, claimed)));
    }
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
    reached[0] = true;
    std::vector<std::uint32_t> storages{0};
    while (!storages.empty()) {
        const std::uint32_t storage = storages.back();
        storages.pop_back();
        std::vector<std::uint32_t> pending{readU32(file.entries_[storage].raw, entry::kChild)};
        while (!pending.empty()) {
            const std::uint32_t id = pending.back();
            pending.pop_back();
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
        std::sort(items.begin(), items.end(), [&](std::uint32_t a, std::uint32_t b) {
            return compareNames(file.entries_[a].name, file.entries_[b].name) < 0;
        });
        for (std::size_t i = 1; i < items.size(); ++i) {
            if (compareNames(file.entries_[items[i - 1]].name, file.entries_[items[i]].name) == 0)
                damaged("a storage holds two entries of the same name");
        }
    }

    for (Entry& item : file.entries_) {
        if (!item.alive || item.kind != Kind::Stream)
            continue;
        item.data =
            streamSize(item.raw) < kMiniStreamCutoff ? readMini(item.raw) : readRegular(item.raw);
    }
    return file;
}

QByteArray CompoundFile::serialize() const {
    const qsizetype sectorSize = majorVersion_ == 3 ? 512 : 4096;
    const qsizetype perSector = sectorSize / 4;
    std::vector<QByteArray> directory(entries_.size());
    std::vector<std::uint32_t> starts(entries_.size(), 0);
    SectorLayout regular{sectorSize, {}, {}};
    SectorLayout mini{kMiniSectorSize, {}, {}};
    for (std::size_t id = 0; id < entries_.size(); ++id) {
        const Entry& item = entries_[id];
        directory[id] = item.alive ? item.raw : blankEntry();
        if (item.alive && item.kind == Kind::Stream) {
            starts[id] = item.data.size() < kMiniStreamCutoff ? mini.place(item.data)
                                                              : regular.place(item.data);
        }
    }
    for (std::size_t id = 0; id < entries_.size(); ++id) {
        const Entry& item = entries_[id];
        if (!item.alive)
            continue;
        if (item.kind != Kind::Stream)
            writeTree(std::uint32_t(id), directory);
        const bool isStream = item.kind == Kind::Stream;
        writeU32(directory[id], entry::kStartSector, isStream ? starts[id] : 0);
        writeU64(directory[id], entry::kSize, isStream ? std::uint64_t(item.data.size()) : 0);
    }
    writeU32(directory[0], entry::kStartSector, regular.place(mini.body));
    writeU64(directory[0], entry::kSize, std::uint64_t(mini.body.size()));

    QByteArray directoryBytes;
    for (const QByteArray& raw : directory)
        directoryBytes.append(raw);
    while (directoryBytes.size() % sectorSize != 0)
        directoryBytes.append(blankEntry());
    const std::uint32_t firstDirectorySector = regular.place(directoryBytes);
    const QByteArray miniFatBytes =
        mini.table.empty() ? QByteArray() : tableBytes(mini.table, sectorSize);
    const std::uint32_t firstMiniFatSector = regular.place(miniFatBytes);

    // The FAT covers every sector, its own and the DIFAT's included.
    const auto dataSectors = qsizetype(regular.table.size());
    qsizetype fatSectors = 0;
    qsizetype difatSectors = 0;
    for (;;) {
        const qsizetype neededFat = sectorsFor(dataSectors + fatSectors + difatSectors, perSector);
        const qsizetype neededDifat = neededFat > kHeaderFatSectors
                                          ? sectorsFor(neededFat - kHeaderFatSectors, perSector - 1)
                                          : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    std::vector<std::uint32_t> fat = regular.table;
    fat.resize(std::size_t(dataSectors + fatSectors), kFatSector);
    fat.resize(std::size_t(dataSectors + fatSectors + difatSectors), kDifatSector);
    const QByteArray fatBytes = tableBytes(fat, sectorSize);

    QByteArray header = header_;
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
        appendU32(difatBytes, d + 1 < difatSectors ? std::uint32_t(dataSectors + fatSectors + d + 1)
                                                   : kEndOfChain);
    }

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
    int lastLevel = 0;
    while ((qsizetype(2) << lastLevel) <= qsizetype(items.size()))
        ++lastLevel;
    struct Range {
        qsizetype begin, end;
    };
    const auto build = [&](auto&& self, Range range, int level) -> std::uint32_t {
        if (range.begin >= range.end)
            return kNoEntry;
        const qsizetype middle = range.begin + (range.end - range.begin) / 2;
        const std::uint32_t id = items[std::size_t(middle)];
        QByteArray& raw = directory[id];
        writeU32(raw, entry::kLeft, self(self, Range{range.begin, middle}, level + 1));
        writeU32(raw, entry::kRight, self(self, Range{middle + 1, range.end}, level + 1));
        raw[entry::kColor] = level == lastLevel && level > 0 ? entry::kRed : entry::kBlack;
        return id;
    };
    writeU32(directory[storage], entry::kChild, build(build, Range{0, qsizetype(items.size())}, 0));
}

std::uint32_t CompoundFile::findIn(std::uint32_t storage, const QString& name) const {
    const auto& items = entries_[storage].items;
    const auto at = std::lower_bound(
        items.begin(), items.end(), name,
        [&](std::uint32_t id, const QString& n) { return compareNames(entries_[id].name, n) < 0; });
    if (at != items.end() && compareNames(entries_[*at].name, name) == 0)
        return *at;
    return kNoEntry;
}

std::uint32_t CompoundFile::find(const QString& path) const {
    std::uint32_t id = 0;
    for (const QString& name : splitPath(path)) {
        if (entries_[id].kind == Kind::Stream)
            return kNoEntry;
        id = findIn(id, name);
        if (id == kNoEntry)
            return kNoEntry;
    }
    return id;
}

std::uint32_t CompoundFile::existing(const QString& path) const {
    const std::uint32_t id = find(path);
    if (id == kNoEntry)
        throw Exception(messages::noSuchEntry(path));
    return id;
}

bool CompoundFile::hasStream(const QString& path) const {
    const std::uint32_t id = find(path);
    return id != kNoEntry && entries_[id].kind == Kind::Stream;
}

bool CompoundFile::hasStorage(const QString& path) const {
    const std::uint32_t id = find(path);
    return id != kNoEntry && entries_[id].kind != Kind::Stream;
}

QStringList CompoundFile::children(const QString& storagePath) const {
    const std::uint32_t id = existing(storagePath);
    if (entries_[id].kind == Kind::Stream)
        throw Exception(messages::noSuchEntry(storagePath));
    QStringList names;
    for (const std::uint32_t item : entries_[id].items)
        names.append(entries_[item].name);
    return names;
}

QByteArray CompoundFile::stream(const QString& path) const {
    const std::uint32_t id = existing(path);
    if (entries_[id].kind != Kind::Stream)
        throw Exception(messages::noSuchEntry(path));
    return entries_[id].data;
}

void CompoundFile::setStream(const QString& path, QByteArray data) {
    std::uint32_t id = find(path);
    if (id == kNoEntry)
        id = newEntry(path, Kind::Stream);
    else if (entries_[id].kind != Kind::Stream)
        throw Exception(
            messages::cannotChangeEntry(path, QStringLiteral("a storage has that name")));
    entries_[id].data = std::move(data);
}

void CompoundFile::addStorage(const QString& path) {
    if (find(path) != kNoEntry)
        throw Exception(messages::cannotChangeEntry(path, QStringLiteral("the name is taken")));
    newEntry(path, Kind::Storage);
}

std::uint32_t CompoundFile::newEntry(const QString& path, Kind kind) {
    QStringList names = splitPath(path);
    const QString name = names.isEmpty() ? QString() : names.takeLast();
    const auto forbidden = [](QChar c) { return c == u'\\' || c == u':' || c == u'!'; };
    if (name.isEmpty() || name.size() > kMaxNameLength ||
        std::any_of(name.begin(), name.end(), forbidden))
        throw Exception(messages::cannotChangeEntry(path, QStringLiteral("not a valid name")));
    const std::uint32_t parent = find(names.join(QLatin1Char('/')));
    if (parent == kNoEntry || entries_[parent].kind == Kind::Stream)
        throw Exception(messages::cannotChangeEntry(path, QStringLiteral("no such storage")));

    Entry item;
    item.raw = blankEntry();
    for (qsizetype i = 0; i < name.size(); ++i)
        writeU16(item.raw, 2 * i, name[i].unicode());
    writeU16(item.raw, entry::kNameLength, std::uint16_t((name.size() + 1) * 2));
    item.raw[entry::kType] = char(kind);
    item.raw[entry::kColor] = entry::kBlack;
    item.name = name;
    item.kind = kind;
    item.treeChanged = true;
    // A free place in the directory is taken first; no kept tree links to one.
    auto id = std::uint32_t(entries_.size());
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        if (!entries_[i].alive) {
            id = std::uint32_t(i);
            break;
        }
    }
    if (id == entries_.size())
        entries_.push_back(std::move(item));
    else
        entries_[id] = std::move(item);

    auto& siblings = entries_[parent].items;
    siblings.insert(std::upper_bound(siblings.begin(), siblings.end(), id,
                                     [&](std::uint32_t a, std::uint32_t b) {
                                         return compareNames(entries_[a].name, entries_[b].name) <
                                                0;
                                     }),
                    id);
    entries_[parent].treeChanged = true;
    return id;
}

void CompoundFile::remove(const QString& path) {
    const std::uint32_t id = existing(path);
    if (id == 0)
        throw Exception(messages::cannotChangeEntry(path, QStringLiteral("it is the root")));
    QStringList names = splitPath(path);
    names.removeLast();
    Entry& parent = entries_[find(names.join(QLatin1Char('/')))];
    parent.items.erase(std::find(parent.items.begin(), parent.items.end(), id));
    parent.treeChanged = true;
    std::vector<std::uint32_t> pending{id};
    while (!pending.empty()) {
        Entry& item = entries_[pending.back()];
        pending.pop_back();
        item.alive = false;
        pending.insert(pending.end(), item.items.begin(), item.items.end());
        item.items.clear();
        item.data.clear();
    }
}

}  // namespace norvast::office
