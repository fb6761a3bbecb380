#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

// The records of a VBA project's decompressed dir stream: the project's information, its
// references and its modules. Each record is an id, a 32-bit size and that many bytes; the one
// exception, PROJECTVERSION, holds 6 bytes after a size field of 4. Reading them as such a
// list, without knowing every kind, keeps records of any reference kind as they are.
namespace norvast::office {

namespace dirrecord {
constexpr std::uint16_t kCodePage = 0x0003;
constexpr std::uint16_t kVersion = 0x0009;
constexpr std::uint16_t kModules = 0x000F;
constexpr std::uint16_t kTerminator = 0x0010;
constexpr std::uint16_t kModuleName = 0x0019;
constexpr std::uint16_t kModuleStreamName = 0x001A;
constexpr std::uint16_t kModuleEnd = 0x002B;
constexpr std::uint16_t kModuleOffset = 0x0031;
constexpr std::uint16_t kModuleStreamNameUnicode = 0x0032;
constexpr std::uint16_t kModuleNameUnicode = 0x0047;
}  // namespace dirrecord

struct DirRecord {
    std::uint16_t id = 0;
    qsizetype payloadAt = 0;  // where its data starts in the dir stream
    QByteArray payload;
};

// The records up to and including the terminator; throws norvast::Exception when a record runs
// past the end or the terminator is missing.
std::vector<DirRecord> readDirRecords(QByteArrayView dir);

// The module records of a dir stream: what readVbaProject and writeVbaProject need of each.
struct DirModule {
    QByteArray name;               // MODULENAME, in the project's code page
    QByteArray nameUnicode;        // MODULENAMEUNICODE, UTF-16LE; empty when absent
    QByteArray streamName;         // MODULESTREAMNAME, in the project's code page
    QByteArray streamNameUnicode;  // its UTF-16LE form; empty when absent
    std::uint32_t textOffset = 0;  // MODULEOFFSET
    qsizetype textOffsetAt = 0;    // where MODULEOFFSET's value lies in the dir stream
};

struct DirContent {
    int codePage = 1252;
    std::vector<DirModule> modules;
};

// Throws norvast::Exception when a record the project needs is missing or malformed.
DirContent readDirContent(QByteArrayView dir);

}  // namespace norvast::office
