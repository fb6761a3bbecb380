#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The compression of VBA projects: a container of chunks, each holding up to 4,096 bytes of
// data, either as literals and copy tokens (an LZ77 form whose offset and length fields share
// 16 bits by the position within the chunk) or raw. The dir stream and every module's source
// are stored this way.
namespace norvast::office {

// Compresses `data` into a container. A last chunk that would not shrink is stored raw, and a
// raw chunk always holds 4,096 bytes: such a tail decompresses with 0x00 bytes after it.
QByteArray compressContainer(QByteArrayView data);

// Decompresses a container; throws norvast::Exception when it is malformed (no signature, a
// chunk header of another kind, a copy reaching before its chunk, a chunk over 4,096 bytes, or
// more than 256 MB in all).
QByteArray decompressContainer(QByteArrayView container);

}  // namespace norvast::office
