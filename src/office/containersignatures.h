#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <array>

// How the two containers of Office documents begin: what tells them from text before anything
// is parsed, and what a new compound file is written with.
namespace norvast::office {

// A compound file ([MS-CFB]): the older Office documents, and a VBA project's vbaProject.bin.
inline constexpr QByteArrayView kCompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// A zip (Office Open XML among others): its first local file header, or the end of the central
// directory that is all an empty archive holds.
inline constexpr std::array<QByteArrayView, 2> kZipSignatures = {QByteArrayView("PK\x03\x04", 4),
                                                                 QByteArrayView("PK\x05\x06", 4)};

inline bool startsAsCompoundFile(QByteArrayView bytes) {
    return bytes.startsWith(kCompoundFileSignature);
}

inline bool startsAsZip(QByteArrayView bytes) {
    return std::any_of(kZipSignatures.begin(), kZipSignatures.end(),
                       [bytes](QByteArrayView signature) { return bytes.startsWith(signature); });
}

}  // namespace norvast::office
