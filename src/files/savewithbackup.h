#pragma once

#include "files/backupsave.h"

#include <QString>

namespace norvast {

class CodePage;
class Lines;

// The paths the save of the current file writes to, from its folder text and name text.
SavePaths savePathsFor(const QString& folder, const QString& name);

// The whole save of the current file: creates the backup folder (and any folder above it),
// then writes the original text into the backup file and the converted text over the source
// file (see writeBackupThenSource). The window's save button and `norvast-cli --in-place`
// both save through here, so they write the same bytes to the same places.
void saveWithBackup(const SavePaths& paths, const Lines& original, const Lines& converted,
                    const CodePage& codePage);

}  // namespace norvast
