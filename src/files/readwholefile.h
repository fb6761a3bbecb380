#pragma once

#include <QByteArray>
#include <QString>

namespace norvast {

// The whole content of the regular file at `path`, as it is when read. Throws "Cannot open
// file" with the system's reason for anything that is not a readable file: a missing file, a
// folder, and (where the platform can tell) a pipe, socket or device that could be read forever;
// a name that cannot be encoded is refused as requireEncodableFileName refuses it.
QByteArray readWholeFile(const QString& path);

}  // namespace norvast
