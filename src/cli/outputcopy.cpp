#include "cli/outputcopy.h"

#include "cli/climessages.h"
#include "cli/outputtree.h"
#include "files/filenames.h"
#include "files/filestamp.h"
#include "files/filesystem.h"
#include "files/paths.h"
#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFileInfo>

namespace norvast {

namespace {

bool isSameOrInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// `path` with its links resolved as far as it exists: the folder a not yet existing output
// folder would be made in decides where it lies.
QString resolvedPath(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    for (const QString& name : missing)
        resolved = QDir::cleanPath(resolved + u'/' + name);
    return resolved;
}

}  // namespace

OutputCopy::OutputCopy(const QString& outputFolder, const OutputTree& tree) {
    if (!isEncodableFileName(outputFolder))
        throw Exception(undecodableNameMessage(outputFolder));
    const QString given = QFileInfo(outputFolder).absoluteFilePath();
    const QString resolved = resolvedPath(outputFolder);
    for (const QString& copied : tree.copiedTrees) {
        if (isSameOrInside(resolved, resolvedPath(copied)) || isSameOrInside(given, copied))
            throw Exception(climessages::outputInsideInput(given, copied));
    }
    const QFileInfo info(resolved);
    if (info.exists() && !info.isDir())
        throw Exception(climessages::outputNotAFolder(given));
    if (info.exists() &&
        !QDir(resolved)
             .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
             .isEmpty())
        throw Exception(climessages::outputNotEmpty(given));
    makeFolderChain(resolved);
    folder_ = resolved;
}

void OutputCopy::makeFolders(
    const QStringList& folders,
    const std::function<void(const QString&, const QString&)>& failed) const {
    for (const QString& relative : folders) {
        const QString path = joinPath(folder_, relative);
        try {
            if (entryExists(path))
                throw Exception(messages::unableToCreateDirectory(
                    path, systemerror::text(systemerror::Failure::AlreadyExists)));
            makeFolder(path);
        } catch (const Exception& error) {
            failed(path, error.message());
        }
    }
}

void OutputCopy::write(const QString& relativePath, const QByteArray& bytes,
                       const FileStamp& stamp) const {
    const QString target = joinPath(folder_, relativePath);
    if (!isPlainFolder(QFileInfo(target).path()))
        throw Exception(messages::cannotCreateFile(
            target, systemerror::text(systemerror::Failure::NotAFolder)));
    // A new file in a new tree, like a copy by cp: nothing to protect from a crash, so the
    // system writes it to disk in its own time.
    PendingFile copy(QFileInfo(target).path(), target, bytes, ownAccess(stamp),
                     Durability::Unflushed);
    copy.publishAsNew(target);
    applyFileTimes(target, stamp);
}

// The output folder itself, or a folder below it none of whose parts is a link.
bool OutputCopy::isPlainFolder(const QString& folder) const {
    for (QString path = folder; path != folder_; path = QFileInfo(path).path()) {
        const QFileInfo info(path);
        if (!isSameOrInside(path, folder_) || info.isSymLink() || !info.isDir())
            return false;
    }
    return true;
}

}  // namespace norvast
