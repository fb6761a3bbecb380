#pragma once

#include "files/backupversions.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace norvast {

// What --restore --list prints for one file: "PATH", then one indented line per kept version
// with its path, size and time, newest first (versions of the same time in the order given),
// or "(no backup)". UTF-8, control characters escaped.
QByteArray versionListing(const QString& displayPath, const std::vector<BackupVersion>& versions);

}  // namespace norvast
