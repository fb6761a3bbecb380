#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace norvast {

class CodePage;
class Lines;

// The saved file format: each line in the 8-bit code page followed by CR LF, the last one too;
// no byte-order mark (except the UTF-8 mark when the code page is 65001); no lines, no bytes.
// A line that still holds a break (CR, LF or CR LF) is split there, as a string list would.
QByteArray encodeSaveFormat(const QStringList& lines, const CodePage& codePage);

// Replaces the file at `path` with `bytes` atomically: a temporary file in the same folder is
// written, flushed to disk and renamed over the target, so the target is either wholly old or
// wholly new. The target keeps its permission bits; a symbolic link keeps pointing where it
// did and the file it names receives the text. A target the user may not write is refused
// even where the process could override that.
// Throws Exception: "Cannot create file "%s". %s" when the file cannot be created or replaced,
// "Stream write error" when the write stops part-way. The temporary file never stays behind.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Writes `lines` to `path` in the saved file format.
void saveLines(const QString& path, const Lines& lines, const CodePage& codePage);

}  // namespace norvast
