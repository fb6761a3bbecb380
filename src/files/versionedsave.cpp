#include "files/versionedsave.h"

#include "files/backupversions.h"
#include "files/filesystem.h"
#include "files/paths.h"
#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QDir>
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

}  // namespace

SavePlan savePlanFor(const QString& folder, const QString& name, QByteArray backupBytes,
                     QByteArray sourceBytes) {
    return {SourcePath(folder, name), BackupFolderPath(folder), BackupFilePath(folder, name),
            std::move(backupBytes), std::move(sourceBytes)};
}

bool saveWithBackup(const SavePlan& plan) {
    // 1. Everything that can refuse the save, before anything changes.
    const ResolvedFile source = resolveFile(plan.source);
    checkReplaceable(plan.source, source);
    const QString backupFolder = withoutTrailingSeparator(plan.backupFolder);
    // A linked backup folder would take the backups, and the renames aside, out of the tree.
    if (isLink(backupFolder))
        throw Exception(
            messages::cannotCreateFile(messages::absolutePath(backupFolder),
                                       systemerror::text(systemerror::Failure::IsALink)));
    if (!QFileInfo(backupFolder).isDir()) {
        beforeSaveStep("mkdir");
        makeFolder(backupFolder);
    }
    checkFolderWritable(plan.backupFile, backupFolder);
    if (QFileInfo(plan.backupFile).isDir() && !QFileInfo(plan.backupFile).isSymLink())
        throw Exception(
            messages::cannotCreateFile(messages::absolutePath(plan.backupFile),
                                       systemerror::text(systemerror::Failure::IsAFolder)));
    removeStaleTemporaries(backupFolder);
    removeStaleTemporaries(QFileInfo(source.path).path());

    const std::optional<QByteArray> onDisk =
        source.exists ? readExistingFile(source.path) : std::nullopt;
    const bool backupInPlace =
        isPlainFile(plan.backupFile) && readExistingFile(plan.backupFile) == plan.backupBytes;
    const bool keepOnDisk = onDisk && *onDisk != plan.backupBytes && *onDisk != plan.sourceBytes;
    const bool sourceInPlace = onDisk && *onDisk == plan.sourceBytes;

    // 2. Every new file written and flushed while nothing has moved yet.
    std::unique_ptr<PendingFile> backup;
    if (!backupInPlace)
        backup = std::make_unique<PendingFile>(backupFolder, plan.backupFile, plan.backupBytes,
                                               source.access);
    std::unique_ptr<PendingFile> kept;
    if (keepOnDisk)
        kept = std::make_unique<PendingFile>(backupFolder, plan.backupFile, *onDisk, source.access);
    std::unique_ptr<PendingFile> converted;
    if (!sourceInPlace)
        converted = std::make_unique<PendingFile>(QFileInfo(source.path).path(), plan.source,
                                                  plan.sourceBytes, source.access);

    // 3. Older versions aside, under names that nothing else uses.
    if (backup && entryExists(plan.backupFile))
        renameWithoutReplacing(plan.backupFile, nextFreeVersionPath(plan.backupFile));
    if (kept)
        kept->publishAsNew(nextFreeVersionPath(plan.backupFile));

    // 4. The backup complete before the source is touched.
    if (backup)
        backup->publishAsNew(plan.backupFile);
    if (converted)
        converted->publishOver(source.path);
    return backup || kept || converted;
}

bool restoreFromBackup(const QString& folder, const QString& name) {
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
