#include "files/versionedsave.h"

#include "files/backupversions.h"
#include "files/filesystem.h"
#include "files/heldfile.h"
#include "files/paths.h"
#include "files/savebatch.h"
#include "files/savedecision.h"
#include "files/savestep.h"
#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <utility>

namespace norvast {

namespace {

QString withoutTrailingSeparator(const QString& folder) {
    QString path = QDir::fromNativeSeparators(folder);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

[[noreturn]] void refuseToCreate(const QString& path, const QString& reason) {
    throw Exception(messages::cannotCreateFile(messages::absolutePath(path), reason));
}

// How many of the file's names are backup/NAME or its versions: names a killed save may have
// given it, not hard links the user made.
qint64 namesAmongVersions(const HeldFile& file, const QString& backupFile) {
    qint64 count = file.isAt(backupFile) ? 1 : 0;
    for (const QString& version : numberedVersionPaths(backupFile)) {
        if (file.isAt(version))
            ++count;
    }
    return count;
}

// One save, in the numbered steps of saveWithBackup (versionedsave.h).
class Save {
public:
    Save(const SavePlan& plan, SaveBatch* batch)
        : plan_(plan), batch_(batch), backupFolder_(withoutTrailingSeparator(plan.backupFolder)) {}

    SaveReport run() {
        // 1. The checks that can refuse the save; the backup folder.
        const ResolvedFile source = checkAndPrepare();
        // 2. The file held open; one with other hard links refused.
        hold(source);
        // What steps 3 to 5 do follows from what these two found.
        decision_ = decideSave(plan_, found());
        report_.changedDisk = decision_.changesDisk;
        // 3. Every new file written and flushed while nothing has moved yet.
        std::unique_ptr<PendingFile> backup;
        if (decision_.writeBackupCopy)
            backup = newBackupCopy();
        std::unique_ptr<PendingFile> converted;
        if (decision_.writeSource)
            converted = newSource(source.path);
        try {
            // 4. Older versions aside; the old file a name among the backups; the backup.
            keepOlderVersions(std::move(backup));
            // 5. The new source in place; the old file read once more.
            if (converted)
                putInPlace(std::move(converted), source.path);
        } catch (...) {
            // A save that stopped must not leave the source sharing its file with a backup,
            // which the user's next edit in place would change too.
            if (!captured_.isEmpty() && !replaced_ && held_->isAt(captured_))
                QFile::remove(captured_);
            throw;
        }
        keepWhatWasWrittenIntoIt();
        return report_;
    }

private:
    // Everything that can refuse the save before the file is held; makes the backup folder.
    ResolvedFile checkAndPrepare() const {
        const ResolvedFile source = resolveFile(plan_.source);
        checkReplaceable(plan_.source, source);
        // A linked backup folder would take the backups, and the renames aside, out of the
        // tree.
        if (isLink(backupFolder_))
            refuseToCreate(backupFolder_, systemerror::text(systemerror::Failure::IsALink));
        if (!QFileInfo(backupFolder_).isDir()) {
            beforeSaveStep(SaveStep::MakeBackupFolder);
            makeFolder(backupFolder_);
        }
        checkFolderWritable(plan_.backupFile, backupFolder_);
        if (QFileInfo(plan_.backupFile).isDir() && !QFileInfo(plan_.backupFile).isSymLink())
            refuseToCreate(plan_.backupFile, systemerror::text(systemerror::Failure::IsAFolder));
        for (const QString& folder : {backupFolder_, QFileInfo(source.path).path()}) {
            if (!batch_ || batch_->firstVisit(folder))
                removeStaleTemporaries(folder);
        }
        return source;
    }

    // Holds the file from here to the end of the save, once no other save holds it.
    void hold(const ResolvedFile& source) {
        held_ = source.exists ? HeldFile::openForSave(source.path) : nullptr;
        // The versions are only counted (a listing of the backup folder) for a file with
        // several names.
        if (held_ && held_->nameCount() > 1 &&
            held_->nameCount() > 1 + namesAmongVersions(*held_, plan_.backupFile))
            refuseToCreate(plan_.source, messages::hasOtherHardLinks());
        if (held_)
            onDisk_ = held_->read();
        // A file that is gone takes its access and attributes from its backup.
        if (!held_ && isPlainFile(plan_.backupFile))
            template_ = HeldFile::openWithoutWaiting(plan_.backupFile);
        if (const HeldFile* like = model())
            access_ = like->access();
    }

    SaveFacts found() const {
        return {onDisk_, isPlainFile(plan_.backupFile) &&
                             readExistingFile(plan_.backupFile) == plan_.backupBytes};
    }

    // The file whose access and attributes the new files take.
    const HeldFile* model() const { return held_ ? held_.get() : template_.get(); }

    std::unique_ptr<PendingFile> newSource(const QString& sourcePath) const {
        // In a batch the new name is made durable with the rest of the folder: the old file
        // has a durable name among the backups before it loses its own.
        auto converted = std::make_unique<PendingFile>(
            QFileInfo(sourcePath).path(), plan_.source, plan_.sourceBytes, access_,
            batch_ ? Durability::BytesFirst : Durability::Full);
        if (const HeldFile* like = model())
            converted->takeAttributesOf(*like, false);
        return converted;
    }

    std::unique_ptr<PendingFile> newBackupCopy() const {
        auto copy = std::make_unique<PendingFile>(backupFolder_, plan_.backupFile,
                                                  plan_.backupBytes, access_);
        if (const HeldFile* like = model())
            copy->takeAttributesOf(*like, true);
        return copy;
    }

    // Older versions go aside, under names that nothing else uses. The old file gets a name
    // among the backups before its own name is given to the new one, so that what is written
    // into it meanwhile stays. The backup is complete before the source is touched.
    void keepOlderVersions(std::unique_ptr<PendingFile> backup) {
        if (decision_.takeBackupName && entryExists(plan_.backupFile))
            keepVersion(
                [&](const QString& path) { renameWithoutReplacing(plan_.backupFile, path); });
        if (decision_.sourceBecomesBackup) {
            if (held_->linkAs(plan_.backupFile))
                captured_ = plan_.backupFile;
            else
                backup = newBackupCopy();
        }
        if (decision_.keepOnDisk) {
            report_.otherBytesKeptAs = keepVersion([&](const QString& path) {
                if (held_->linkAs(path))
                    captured_ = path;
                else
                    publishCopy(*onDisk_, path);
            });
        }
        // Otherwise the old file gets a version's name only to be watched (step 5).
        if (held_ && decision_.writeSource && captured_.isEmpty()) {
            const QString path = nextFreeVersionPath(plan_.backupFile);
            if (held_->linkAs(path)) {
                captured_ = path;
                capturedOnlyToWatch_ = true;
            }
        }
        if (backup)
            backup->publishAsNew(plan_.backupFile);
    }

    // The new source takes the old one's name; whatever stood there is kept if it would be
    // lost.
    void putInPlace(std::unique_ptr<PendingFile> converted, const QString& sourcePath) {
        std::unique_ptr<HeldFile> displaced = converted->swapWith(sourcePath, held_.get());
        replaced_ = true;
        if (batch_)
            batch_->renamedIn(QFileInfo(sourcePath).path());
        keepWhatWasPutInItsPlace(std::move(displaced));
    }

    void publishCopy(const QByteArray& bytes, const QString& path) const {
        PendingFile copy(backupFolder_, plan_.backupFile, bytes, access_);
        if (held_)
            copy.takeAttributesOf(*held_, true);
        copy.publishAsNew(path);
    }

    // Gives the next free version name to `keep`, which puts something there.
    template <typename Keep>
    QString keepVersion(Keep keep) {
        const QString path = nextFreeVersionPath(plan_.backupFile);
        keep(path);
        report_.keptVersions << path;
        return path;
    }

    // Bytes that no file holds once this save is done.
    bool wouldBeLost(const QByteArray& bytes) const {
        return bytes != plan_.backupBytes && bytes != plan_.sourceBytes &&
               !(decision_.keepOnDisk && bytes == *onDisk_);
    }

    // What stood at the source's name when the new file took it: normally the file that was
    // read; another program's file when it put one there meanwhile.
    void keepWhatWasPutInItsPlace(std::unique_ptr<HeldFile> displaced) {
        if (!displaced)
            return;
        const bool theFileRead = held_ && displaced->isSameFileAs(*held_);
        // With a name among the backups the file read is watched below.
        if (!(theFileRead && !captured_.isEmpty())) {
            const QByteArray bytes = displaced->read();
            const bool changed = !theFileRead || bytes != *onDisk_;
            if (changed && wouldBeLost(bytes)) {
                report_.changedDuringSaveKeptAs =
                    keepVersion([&](const QString& path) { displaced->moveTo(path); });
                return;
            }
        }
        displaced->removeName();
    }

    // Bytes written into the old file through a descriptor opened before the save.
    void keepWhatWasWrittenIntoIt() {
        if (captured_.isEmpty())
            return;
        QByteArray now = held_->read();
        if (capturedOnlyToWatch_ && (now == *onDisk_ || !wouldBeLost(now))) {
            QFile::remove(captured_);
            // A write between that read and the removal is still seen here.
            now = held_->read();
            if (now != *onDisk_ && wouldBeLost(now))
                report_.changedDuringSaveKeptAs =
                    keepVersion([&](const QString& path) { publishCopy(now, path); });
            return;
        }
        if (now == *onDisk_ || !wouldBeLost(now))
            return;
        if (capturedOnlyToWatch_) {
            report_.keptVersions << captured_;
            report_.changedDuringSaveKeptAs = captured_;
        } else if (captured_ == plan_.backupFile) {
            // backup/NAME must hold the bytes that were read; what was written goes on.
            report_.changedDuringSaveKeptAs = keepVersion(
                [&](const QString& path) { renameWithoutReplacing(plan_.backupFile, path); });
            newBackupCopy()->publishAsNew(plan_.backupFile);
        } else {
            // The version that was to keep the bytes read holds the newer ones now.
            report_.changedDuringSaveKeptAs = captured_;
            report_.otherBytesKeptAs =
                keepVersion([&](const QString& path) { publishCopy(*onDisk_, path); });
        }
    }

    const SavePlan& plan_;
    SaveBatch* const batch_;
    const QString backupFolder_;
    std::unique_ptr<HeldFile> held_;      // the source, when it exists
    std::unique_ptr<HeldFile> template_;  // backup/NAME, for a source that is gone
    std::optional<FileAccess> access_;
    std::optional<QByteArray> onDisk_;
    SaveDecision decision_;
    QString captured_;  // the old source's name among the backups
    bool capturedOnlyToWatch_ = false;
    bool replaced_ = false;  // the new source has taken the name
    SaveReport report_;
};

}  // namespace

SavePlan savePlanFor(const QString& folder, const QString& name, QByteArray backupBytes,
                     QByteArray sourceBytes) {
    return {SourcePath(folder, name), BackupFolderPath(folder), BackupFilePath(folder, name),
            std::move(backupBytes), std::move(sourceBytes)};
}

SaveReport saveWithBackup(const SavePlan& plan, SaveBatch* batch) {
    return Save(plan, batch).run();
}

SaveReport restoreFromBackup(const QString& folder, const QString& name) {
    const QString backupFile = BackupFilePath(folder, name);
    // A link there could hand any file's bytes to the source, whoever may read that file.
    if (isLink(backupFile))
        throw Exception(messages::cannotOpenFile(messages::absolutePath(backupFile),
                                                 systemerror::text(systemerror::Failure::IsALink)));
    if (!isPlainFile(backupFile) && !QFileInfo(backupFile).isFile())
        throw Exception(
            messages::cannotOpenFile(messages::absolutePath(backupFile),
                                     systemerror::text(systemerror::Failure::NoSuchFile)));
    const std::optional<QByteArray> bytes = readExistingFile(backupFile);
    return saveWithBackup(savePlanFor(folder, name, *bytes, *bytes));
}

}  // namespace norvast
