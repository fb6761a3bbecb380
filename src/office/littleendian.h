/*
 * Builds and splits integers byte by byte, so the host's byte order and alignment do not matter.
 * The wider forms rest on the 16-bit ones, low half first. Appending grows the array, while
 * writing needs the full width to exist already.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// Little-endian integers inside byte arrays, as the compound-file and VBA formats store them.
// Readers take a position already checked against the size.
namespace norvast::office {

inline std::uint16_t readU16(QByteArrayView bytes, qsizetype at) {
    // The unsigned cast stops a byte such as 0x80 from being sign-extended over the other half; 34
    // 12 reads as 0x1234.
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

inline std::uint32_t readU32(QByteArrayView bytes, qsizetype at) {
    // Widened before the shift, as a 16-bit value would promote to int and 0x8000 << 16 overflow
    // it.
    return std::uint32_t(readU16(bytes, at)) | std::uint32_t(readU16(bytes, at + 2)) << 16;
}

inline std::uint64_t readU64(QByteArrayView bytes, qsizetype at) {
    return std::uint64_t(readU32(bytes, at)) | std::uint64_t(readU32(bytes, at + 4)) << 32;
}

inline void appendU16(QByteArray& bytes, std::uint16_t value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

inline void appendU32(QByteArray& bytes, std::uint32_t value) {
    appendU16(bytes, std::uint16_t(value & 0xFFFF));
    appendU16(bytes, std::uint16_t(value >> 16));
}

inline void writeU16(QByteArray& bytes, qsizetype at, std::uint16_t value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

inline void writeU32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    writeU16(bytes, at, std::uint16_t(value & 0xFFFF));
    writeU16(bytes, at + 2, std::uint16_t(value >> 16));
}

inline void writeU64(QByteArray& bytes, qsizetype at, std::uint64_t value) {
    writeU32(bytes, at, std::uint32_t(value & 0xFFFFFFFF));
    writeU32(bytes, at + 4, std::uint32_t(value >> 32));
}

}  // namespace norvast::office
