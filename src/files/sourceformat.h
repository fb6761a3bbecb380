#pragma once

#include <QByteArray>
#include <QStringList>

namespace norvast {

class CodePage;

// How a source file's bytes were read, and so how its text is written back.
enum class SourceFormat {
    CodePage,     // 8-bit text in the code page, no byte-order mark
    Utf8Mark,     // EF BB BF, then UTF-8
    Utf16LeMark,  // FF FE, then UTF-16 little-endian
    Utf16BeMark,  // FE FF, then UTF-16 big-endian
    RichText,     // "{\rtf": its plain text is written back as 8-bit text
};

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
