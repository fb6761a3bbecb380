#pragma once

#include "files/versionedsave.h"

#include <QByteArray>

#include <optional>

namespace norvast {

// What the first two steps of a save (saveWithBackup) find on disk.
struct SaveFacts {
    std::optional<QByteArray> onDisk;  // the source's bytes; nothing when it is gone
    bool backupInPlace = false;        // backup/NAME is a plain file with the new backup's bytes
};

// What the save does in its later steps, by their numbers in saveWithBackup.
struct SaveDecision {
    bool writeBackupCopy = false;      // 3: a new file with the backup's bytes
    bool writeSource = false;          // 3: the new source, put in place in step 5
    bool takeBackupName = false;       // 4: backup/NAME changes; whatever is there goes aside
    bool sourceBecomesBackup = false;  // 4: the file itself, not a copy, becomes backup/NAME
    bool keepOnDisk = false;           // 4: the file's bytes are neither new file's: kept
    bool changesDisk = false;          // any of these: SaveReport::changedDisk
};

SaveDecision decideSave(const SavePlan& plan, const SaveFacts& facts);

}  // namespace norvast
