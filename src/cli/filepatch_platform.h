#pragma once

// The part of filepatch.cpp that differs per platform (filepatch_posix.cpp,
// filepatch_windows.cpp).

#include <QByteArray>
#include <QString>

namespace norvast {

// The bytes a patch names the file `path` with: the file system's bytes of the name, or on
// Windows, whose names are UTF-16, the UTF-8 that git for Windows writes.
QByteArray patchNameBytes(const QString& path);

}  // namespace norvast
