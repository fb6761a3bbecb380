#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <optional>

namespace norvast {

class CodePage;

// How a source file's bytes were read, and so how its text is written back.
enum class SourceFormat {
    CodePage,     // 8-bit text in the code page, no byte-order mark
    Utf8Mark,     // UTF-8 after its byte-order mark
    Utf16LeMark,  // UTF-16 little-endian after its byte-order mark
    Utf16BeMark,  // UTF-16 big-endian after its byte-order mark
    RichText,     // "{\rtf": its plain text is written back as 8-bit text
};

// The byte-order mark text in `format` begins with: EF BB BF, FF FE or FE FF; empty for a format
// without one.
QByteArrayView byteOrderMark(SourceFormat format);

// The encoding of text read in `format` as a Windows code page number: 65001 for UTF-8, 1200
// for UTF-16 little-endian, 1201 for big-endian; `codePage` for 8-bit and rich text.
int encodingCodePage(SourceFormat format, int codePage);

// The format whose byte-order mark `bytes` begin with, or nothing when they begin with none.
std::optional<SourceFormat> markedFormat(QByteArrayView bytes);

// The format text read in `format` is written back in: its own, except rich text, whose
// formatting cannot be kept and whose plain text goes out as 8-bit text.
SourceFormat savedFormat(SourceFormat format);

// The saved file format: each line followed by its line end (CR LF), the last one too, in
// `format`'s encoding after its byte-order mark (a marked file without lines keeps its mark alone).
// 8-bit text carries no mark, also when the code page is UTF-8 (65001); no lines, no bytes. A line
// that still holds a line break is split there, as a string list would.
QByteArray encodeSaveFormat(const QStringList& lines, SourceFormat format,
                            const CodePage& codePage);

// `text` as it is (no line breaks changed) in `format`'s encoding, after its mark.
QByteArray encodeText(const QString& text, SourceFormat format, const CodePage& codePage);

// The saved file format for 8-bit text in the code page.
QByteArray encodeSaveFormat(const QStringList& lines, const CodePage& codePage);

}  // namespace norvast
