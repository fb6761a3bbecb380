#include "files/savewithbackup.h"

#include "files/paths.h"

namespace norvast {

SavePaths savePathsFor(const QString& folder, const QString& name) {
    return {SourcePath(folder, name), BackupFolderPath(folder), BackupFilePath(folder, name)};
}

void saveWithBackup(const SavePaths& paths, const Lines& original, const Lines& converted,
                    const CodePage& codePage) {
    // A folder that cannot be made is reported by the write into it, as "Cannot create file".
    CreateFolderChain(paths.backupFolder);
    writeBackupThenSource(paths, original, converted, codePage);
}

}  // namespace norvast
