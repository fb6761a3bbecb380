#pragma once

#include <QByteArrayView>
#include <QString>

namespace norvast {

// What a file's bytes hold, decided once, before any text is read from them. Only Text is read
// as a source; everything else is refused with requireText's message rather than converted as
// 8-bit text, which would cut and rewrite it at bytes that only look like quotes and line ends.
enum class SourceContent {
    Text,              // what loading reads: a byte-order mark, rich text, or text without NUL
    Utf16WithoutMark,  // NUL bytes in every other position: UTF-16 that lost its mark
    ZipArchive,        // a zip: Office Open XML among others
    CompoundFile,      // a compound file: the older Office documents among others
    Binary,            // any other content holding a NUL byte: an image, an executable
};

SourceContent sourceContentOf(QByteArrayView bytes);

// Refuses content that is not Text: throws Exception with "Cannot open file" naming `path` and
// the kind of content as its reason; with an empty `path` (standard input) the reason alone.
void requireText(QByteArrayView bytes, const QString& path);

}  // namespace norvast
