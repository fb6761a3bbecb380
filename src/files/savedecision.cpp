#include "files/savedecision.h"

namespace norvast {

SaveDecision decideSave(const SavePlan& plan, const SaveFacts& facts) {
    const std::optional<QByteArray>& onDisk = facts.onDisk;
    SaveDecision decision;
    decision.writeSource = !onDisk || *onDisk != plan.sourceBytes;
    decision.takeBackupName = !facts.backupInPlace;
    // The file itself becomes the backup, never a file that stays in use as the source.
    decision.sourceBecomesBackup =
        decision.takeBackupName && decision.writeSource && onDisk && *onDisk == plan.backupBytes;
    decision.writeBackupCopy = decision.takeBackupName && !decision.sourceBecomesBackup;
    decision.keepOnDisk = onDisk && *onDisk != plan.backupBytes && *onDisk != plan.sourceBytes;
    decision.changesDisk = decision.takeBackupName || decision.writeSource;
    return decision;
}

}  // namespace norvast
