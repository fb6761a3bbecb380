#pragma once

#include "office/littleendian.h"

#include <QByteArray>
#include <QStringView>

#include <cstdint>

// The layout of compound files ([MS-CFB]) that the reader, the writer and the model share:
// special sector numbers, the places of the header's and a directory entry's fields, and the
// order of names in a storage.
namespace norvast::office::cfb {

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
// The name of the root storage, the directory's first entry.
constexpr QStringView kRootName = u"Root Entry";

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

// CFB's order of names in a storage: shorter first, then by the upper-case form of each unit.
int compareNames(QStringView a, QStringView b);

qsizetype sectorsFor(qsizetype size, qsizetype sectorSize);

// An unused directory entry: zeros, and no links.
QByteArray blankEntry();

// A new entry named `name` of type `type`, black, without links, CLSID, state bits or times.
QByteArray newEntry(QStringView name, char type);

[[noreturn]] void damaged(const char* detail);

}  // namespace norvast::office::cfb
