#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace norvast {

class SaveBatch;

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

// What a save did, for telling the user.
struct SaveReport {
    bool changedDisk = false;  // false when the files already held their new bytes
    // Numbered versions this save made (backup/NAME.~N~), in the order they were kept.
    QStringList keptVersions;
    // The file held bytes that were neither the new backup nor the new file (an edit by
    // another program since it was read): the version that keeps them.
    QString otherBytesKeptAs;
    // Another program wrote the file while the save was under way: the version that keeps
    // what it wrote. The file now holds the converted bytes of what was read before.
    QString changedDuringSaveKeptAs;
};

// Saves without losing any version that was on disk before or during the save:
// 1. Checks that the source can be replaced (read-only refused) and that backup/NAME can be
//    written; makes the backup folder. A backup folder that is a link is refused. A refused
//    save changes nothing.
// 2. Waits while another save of the same file is under way, then holds the file open. A file
//    with other hard links is refused, since replacing it would part it from them.
// 3. Writes and flushes every new file before anything is renamed, so that a full disk
//    changes nothing either.
// 4. Moves an existing backup/NAME whose bytes differ (or a link standing there) aside to the
//    next free backup/NAME.~N~. The source file itself, not a copy, becomes backup/NAME when
//    it holds the backup's bytes, or the next version when it holds other bytes (an edit
//    since the load, a change by another program): it keeps its times, owner and attributes,
//    and whatever is still written into it through an open descriptor.
// 5. Puts the new source in place in one step, then reads the old file once more: bytes
//    written into it, or a file put in its place meanwhile, are kept as a further version
//    and reported.
// Same bytes are never kept twice. The new files take the source's permission bits, extended
// attributes and, where the process may, its owner and group. Throws Exception with the
// failing file and the system's reason.
// Within a `batch` (many saves in one run), the folders' stale temporaries are removed once
// per batch, and the new source's name is made durable with the rest of its folder (see
// SaveBatch); on its own, a save does both itself.
SaveReport saveWithBackup(const SavePlan& plan, SaveBatch* batch = nullptr);

// Puts backup/NAME back over the file `name` in `folder` (as savePlanFor takes them), keeping
// the file's current bytes as the next numbered version first. A file that is gone comes back
// with the backup's permission bits and attributes. Throws "Cannot open file" when there is no
// backup/NAME or it is a link. The report's changedDisk is false when the file already held
// the backup's bytes.
SaveReport restoreFromBackup(const QString& folder, const QString& name);

}  // namespace norvast
