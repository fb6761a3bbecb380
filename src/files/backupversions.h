#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace norvast {

// Every earlier backup of a file is kept beside backup/NAME as backup/NAME.~N~ (N = 1, 2, ...;
// the numbered style of GNU cp --backup=numbered): the higher N, the later it was kept.
//
// Where NAME.~N~ would be longer than a name may be (kMaxFileNameLength), the version is
// backup/STEM.~N~ instead, STEM being NAME cut to whole characters, "~" and the first 8 hex
// digits of the SHA-256 of NAME in UTF-8: short enough for every N, and told apart from the
// versions of another long name with the same start. Both forms are listed and counted.

// backup/NAME.~N~ (or its shortened form) for the backup file path backup/NAME.
QString numberedVersionPath(const QString& backupFile, qint64 number);

// The first numbered version path after every one that exists (links and other entries
// count as taken). Numbers are 64-bit, so no run of saves reaches the highest one; an entry
// put there with the highest number leaves none free, and the save fails with "File exists".
QString nextFreeVersionPath(const QString& backupFile);

// The paths of every numbered version of backup/NAME, in no order; nothing else about them is
// read.
QStringList numberedVersionPaths(const QString& backupFile);

struct BackupVersion {
    QString path;
    qint64 number = 0;  // 0 for backup/NAME itself
    qint64 size = 0;
    QDateTime modified;
};

// backup/NAME (when it exists) first, then its numbered versions from the newest to the
// oldest.
std::vector<BackupVersion> listBackupVersions(const QString& backupFile);

}  // namespace norvast
