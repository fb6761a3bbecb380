#include "files/versionedsave.h"

#include "files/backupversions.h"
#include "files/filesystem.h"
#include "files/heldfile.h"
#include "files/paths.h"
#include "files/savebatch.h"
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

// One save, from the checks to the report.
class Save {
public:
    Save(const SavePlan& plan, SaveBatch* batch)
        : plan_(plan), batch_(batch), backupFolder_(withoutTrailingSeparator(plan.backupFolder)) {}

    SaveReport run() {
        const ResolvedFile source = checkAndPrepare();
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
        const HeldFile* like = held_ ? held_.get() : template_.get();
        if (like)
            access_ = like->access();

        const bool backupInPlace = isPlainFile(plan_.backupFile) &&
                                   readExistingFile(plan_.backupFile) == plan_.backupBytes;
        const bool replacing = !onDisk_ || *onDisk_ != plan_.sourceBytes;
        keepOnDisk_ = onDisk_ && *onDisk_ != plan_.backupBytes && *onDisk_ != plan_.sourceBytes;
        // The file itself becomes the backup, never a file that stays in use as the source.
        const bool backupIsSource =
            held_ && replacing && !backupInPlace && *onDisk_ == plan_.backupBytes;

        // Every new file written and flushed while nothing has moved yet.
        std::unique_ptr<PendingFile> backup;
        if (!backupInPlace && !backupIsSource)
            backup = newBackupCopy();
        std::unique_ptr<PendingFile> converted;
        if (replacing) {
            // In a batch the new name is made durable with the rest of the folder: the old
            // file has a durable name among the backups before it loses its own.
            converted = std::make_unique<PendingFile>(
                QFileInfo(source.path).path(), plan_.source, plan_.sourceBytes, access_,
                batch_ ? Durability::BytesFirst : Durability::Full);
            if (like)
                converted->takeAttributesOf(*like, false);
        }

        // Older versions aside, under names that nothing else uses.
        if (!backupInPlace && entryExists(plan_.backupFile))
            keepVersion(
                [&](const QString& path) { renameWithoutReplacing(plan_.backupFile, path); });

        try {
            putInPlace(backupIsSource, std::move(backup), std::move(converted), source.path);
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
    void putInPlace(bool backupIsSource, std::unique_ptr<PendingFile> backup,
                    std::unique_ptr<PendingFile> converted, const QString& sourcePath) {
        // The old file gets a name among the backups before its own name is given to the new
        // one, so that what is written into it meanwhile stays.
        if (backupIsSource) {
            if (held_->linkAs(plan_.backupFile)) {
                captured_ = plan_.backupFile;
                report_.changedDisk = true;
            } else {
                backup = newBackupCopy();
            }
        }
        if (keepOnDisk_) {
            report_.otherBytesKeptAs = keepVersion([&](const QString& path) {
                if (held_->linkAs(path))
                    captured_ = path;
                else
                    publishCopy(*onDisk_, path);
            });
        }
        if (held_ && converted && captured_.isEmpty()) {
            const QString path = nextFreeVersionPath(plan_.backupFile);
            if (held_->linkAs(path)) {
                captured_ = path;
                capturedOnlyToWatch_ = true;
            }
        }

        // The backup complete before the source is touched.
        if (backup) {
            backup->publishAsNew(plan_.backupFile);
            report_.changedDisk = true;
        }
        if (converted) {
            std::unique_ptr<HeldFile> displaced = converted->swapWith(sourcePath, held_.get());
            replaced_ = true;
            if (batch_)
                batch_->renamedIn(QFileInfo(sourcePath).path());
            report_.changedDisk = true;
            keepWhatWasPutInItsPlace(std::move(displaced));
        }
    }

    // Everything that can refuse the save, before anything changes; makes the backup folder.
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

    std::unique_ptr<PendingFile> newBackupCopy() const {
        auto copy = std::make_unique<PendingFile>(backupFolder_, plan_.backupFile,
                                                  plan_.backupBytes, access_);
        if (const HeldFile* like = held_ ? held_.get() : template_.get())
            copy->takeAttributesOf(*like, true);
        return copy;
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
        report_.changedDisk = true;
        return path;
    }

    // Bytes that no file holds once this save is done.
    bool wouldBeLost(const QByteArray& bytes) const {
        return bytes != plan_.backupBytes && bytes != plan_.sourceBytes &&
               !(keepOnDisk_ && bytes == *onDisk_);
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
    bool keepOnDisk_ = false;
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
