#pragma once

#include "files/filesystem.h"

#include <QString>
#include <QtGlobal>

namespace norvast {

// What a copy takes over from its original besides the bytes: the permission bits and the
// times of last access and change.
struct FileStamp {
    unsigned mode = 0;      // permission bits only
    qint64 accessedNs = 0;  // nanoseconds since 1970-01-01 UTC
    qint64 modifiedNs = 0;
};

// The stamp of the file `path` names, following links. Throws "Cannot open file".
FileStamp readFileStamp(const QString& path);

// Gives the file at `path` the stamp's times; a link standing there is not followed. Throws
// "Cannot create file".
void applyFileTimes(const QString& path, const FileStamp& stamp);

// Access for a new file of this process with the stamp's permission bits: a copy belongs to
// whoever makes it.
FileAccess ownAccess(const FileStamp& stamp);

}  // namespace norvast
