#include "files/backupsave.h"

#include "files/textsave.h"

namespace norvast {

void writeBackupThenSource(const SavePaths& paths, const Lines& original, const Lines& converted,
                           const CodePage& codePage) {
    saveLines(paths.backupFile, original, codePage);
    saveLines(paths.source, converted, codePage);
}

}  // namespace norvast
