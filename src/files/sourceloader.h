#pragma once

#include "files/sourceformat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace norvast {

class CodePage;

// A source file as it was read: its bytes exactly, how they were decoded, and its lines.
struct LoadedSource {
    QByteArray bytes;
    SourceFormat format = SourceFormat::CodePage;
    QStringList lines;
};

// Reads a source file the way the original view loads it. Rich text (content that begins
// with "{\rtf") gives its plain text; other content is decoded by its byte-order mark (see
// byteOrderMark: UTF-16 little-endian, big-endian, UTF-8, looked for in that order; the mark is
// not text), else as 8-bit text in `codePage`, whose escapes keep every undecodable byte for the
// save.
//
// Throws Exception with messages::cannotOpenFile (the path and the system's reason) when the
// file cannot be opened or holds no text (see requireText: UTF-16 without a mark, an archive,
// NUL bytes), and "Failed to Load Stream" when rich text cannot be read.
QString loadSourceText(const QString& path, const CodePage& codePage);

// The same, split into lines (see splitLines).
QStringList loadSourceLines(const QString& path, const CodePage& codePage);

// The lines of a file that is only read, never converted (a project file), read as
// loadSourceLines reads them but whatever its content: a NUL in one line is that line's fault.
QStringList loadUncheckedLines(const QString& path, const CodePage& codePage);

// The bytes of a source file, read as loadSourceText reads them (same failures), undecoded.
QByteArray readSourceBytes(const QString& path);

// The decoding step alone, for content already in memory that requireText has accepted
// (standard input, tests).
QString decodeSourceBytes(QByteArrayView bytes, const CodePage& codePage);

// The format a source file's bytes are read in.
SourceFormat detectSourceFormat(QByteArrayView bytes);

// Reads and decodes a whole source file, keeping its bytes. Throws as loadSourceText does.
LoadedSource loadSource(const QString& path, const CodePage& codePage);
LoadedSource decodeSource(QByteArray bytes, const CodePage& codePage);

}  // namespace norvast
