#pragma once

#include <QByteArray>
#include <QString>

namespace norvast {

// A unified diff that turns the bytes `original` into the bytes `converted` when `patch -p1`
// or `git apply` applies it: its lines are the files' own bytes, in their encoding, each up
// to and including its LF (a CR before it is part of the line), and "\ No newline at end of
// file" follows a last line without one. Empty when the two are equal.
//
// The two texts are expected to hold the same lines, with other bytes or other line ends, as a
// conversion leaves them: line i of one is paired with line i of the other, where lines end at
// CR LF, CR or LF, and in UTF-8 text (`utf8`) also at U+2028 and U+2029. A line end other than
// LF does not end a patch line, so lines are paired in groups that end where both texts have an
// LF. Texts whose line counts differ (rich text against its plain text) give one hunk that
// replaces the whole file. Time and memory are linear in the bytes.
//
// A relative PATH is named "a/PATH" and "b/PATH", an absolute one as it is; a name with a
// control character, a quote or a backslash is quoted as git quotes it, and one with a space
// ends with a tab.
QByteArray filePatch(const QString& path, const QByteArray& original, const QByteArray& converted,
                     bool utf8, int context = 3);

// What --diff prints for a file whose save writes `converted` over `original`, read with the
// 8-bit code page `codePage`: its filePatch, or for UTF-16, whose units patch tools cannot
// take for lines, a "# PATH: ..." note that it is left out.
QByteArray savePatch(const QString& path, const QByteArray& original, const QByteArray& converted,
                     int codePage);

// A patch's name of `path` on the side `prefix` ("a/" or "b/") as its header line holds it: the
// file system's bytes.
QByteArray patchFileName(const QString& path, const char* prefix);

}  // namespace norvast
