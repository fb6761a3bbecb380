/*
 * Saves a converted text over its source once the original text has been put into a backup file,
 * both written by saveLines in the same code page.
 */
#include "files/backupsave.h"

#include "files/paths.h"
#include "files/textsave.h"

namespace norvast {

void writeBackupThenSource(const SavePaths& paths, const Lines& original, const Lines& converted,
                           const CodePage& codePage) {
    // If this write throws, the next line does not run and the source still holds the original.
    saveLines(paths.backupFile, original, codePage);
    saveLines(paths.source, converted, codePage);
}

SavePaths savePathsFor(const QString& folder, const QString& name) {
    return {SourcePath(folder, name), BackupFolderPath(folder), BackupFilePath(folder, name)};
}

void saveWithBackup(const SavePaths& paths, const Lines& original, const Lines& converted,
                    const CodePage& codePage) {
    CreateFolderChain(paths.backupFolder);
    writeBackupThenSource(paths, original, converted, codePage);
}

}  // namespace norvast
