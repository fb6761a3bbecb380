#pragma once

#include <QString>

namespace norvast {

class CodePage;
class Lines;

// The paths one save writes to; see paths.h for how they are derived.
struct SavePaths {
    QString source;
    QString backupFolder;
    QString backupFile;
};

// Writes the original text into the backup file, and only when that is complete on disk,
// the converted text over the source file. Each file is replaced atomically, so a failure
// leaves the source file as it was (and the backup whole, old or new).
void writeBackupThenSource(const SavePaths& paths, const Lines& original, const Lines& converted,
                           const CodePage& codePage);

// The paths the save of the current file writes to, from its folder text and name text.
SavePaths savePathsFor(const QString& folder, const QString& name);

// The whole save of the current file: creates the backup folder (and any folder above it),
// then writes both files as writeBackupThenSource does. A folder that cannot be made is
// reported by the write into it, as "Cannot create file". The window sets its captions
// between the two steps and so calls them itself.
void saveWithBackup(const SavePaths& paths, const Lines& original, const Lines& converted,
                    const CodePage& codePage);

}  // namespace norvast
