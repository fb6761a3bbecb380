#pragma once

#include <QByteArray>
#include <QString>

namespace norvast {

// One save of a source file with its backup; savePlanFor derives it for a file.
struct SavePlan {
    QString source;          // the file to replace; a link is followed to the file it names
    QString backupFolder;    // "backup" beside it, made when missing
    QString backupFile;      // backup/NAME
    QByteArray backupBytes;  // what backup/NAME holds afterwards
    QByteArray sourceBytes;  // what the source file holds afterwards
};

// The save of the file `name` in the folder text `folder`, both as the window's labels hold
// them: the paths as SourcePath, BackupFolderPath and BackupFilePath derive them (paths.h).
SavePlan savePlanFor(const QString& folder, const QString& name, QByteArray backupBytes,
                     QByteArray sourceBytes);

// Saves without losing any version that was on disk before:
// 1. Checks that the source can be replaced (read-only refused) and that backup/NAME can be
//    written; makes the backup folder. A backup folder that is a link is refused. A refused
//    save changes nothing.
// 2. Writes and flushes every new file before anything is renamed, so that a full disk
//    changes nothing either.
// 3. Moves an existing backup/NAME whose bytes differ (or a link standing there) aside to the
//    next free backup/NAME.~N~, and keeps the source's current bytes as the next version when
//    they are neither the new backup nor the new source (an edit since the load, a change by
//    another program).
// 4. Puts the new backup/NAME in place, then the new source.
// Same bytes are never kept twice. The new files take the source's permission bits and, where
// the process may, its owner and group. Throws Exception with the failing file and the
// system's reason. Returns whether anything on disk changed: a save whose files already hold
// their new bytes writes nothing.
bool saveWithBackup(const SavePlan& plan);

// Puts backup/NAME back over the file `name` in `folder` (as savePlanFor takes them), keeping
// the file's current bytes as the next numbered version first. Throws "Cannot open file" when
// there is no backup/NAME or it is a link. Returns whether the file changed: it may already
// hold the backup's bytes.
bool restoreFromBackup(const QString& folder, const QString& name);

}  // namespace norvast
