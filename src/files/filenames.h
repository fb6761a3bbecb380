#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QUrl;

// Names as the file system holds them, and as text. On POSIX a name is bytes, read and written
// as UTF-8; bytes that are not valid UTF-8 have no text that gives them back, and the usual
// decoding (U+FFFD for each) names another file, which may exist. Here such bytes decode to
// the code page's escapes (U+DC00 + byte, see CodePage), which no encodable name holds: a name
// that cannot be given back is known by its text, and is refused instead of opening something
// else. On Windows names are UTF-16, and every text names itself.
namespace norvast {

// The longest name a folder entry may have, in the units fileNameLength counts: 255 bytes on the
// usual POSIX file systems, 255 UTF-16 units on Windows.
constexpr qsizetype kMaxFileNameLength = 255;
qsizetype fileNameLength(const QString& name);

// The platform's path separators: "/" on POSIX; "\" and ":" on Windows.
bool isPathDelimiter(QChar c);

// How the platform's file systems compare names: by case on POSIX, ignoring it on Windows.
Qt::CaseSensitivity fileNameCase();

// The text of a name or path as the system gives it: a program argument, a folder entry.
QString decodeFileName(QByteArrayView native);

// Whether `path` names the file it was decoded from: false when it holds an undecodable byte.
bool isEncodableFileName(const QString& path);

// `path` made absolute and clean. Unlike QFileInfo, which passes a relative path through its
// encoded form, it keeps the escapes of undecodable bytes.
QString absoluteFileName(const QString& path);

// "The name of "PATH" cannot be decoded", PATH absolute and its undecodable bytes shown
// escaped ("\xe9").
QString undecodableNameMessage(const QString& path);
// Throws Exception with that message unless isEncodableFileName(path).
void requireEncodableFileName(const QString& path);

// The local file a file URL names (a dropped file), its bytes decoded as decodeFileName does.
QString localFileName(const QUrl& url);

// The program's arguments, the program first, each as decodeFileName gives it. `argc` and
// `argv` as the application object left them, after it took its own options out.
QStringList commandLineArguments(int argc, const char* const* argv);

}  // namespace norvast
