/*
 * Builds and splits paths as plain text, and creates missing folders. Only CreateFolderChain
 * touches the disk; the concatenating functions rely on folder text that still ends with its
 * separator, as splitChosenPath leaves it.
 */
#include "files/paths.h"

#include "files/filenames.h"
#include "platform/exception.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>

namespace norvast {

QString joinPath(const QString& folder, const QString& name) {
    const bool separated =
        folder.endsWith(u'/') || (!folder.isEmpty() && isPathDelimiter(folder.back()));
    return separated ? folder + name : folder + u'/' + name;
}

namespace {

qsizetype lastDelimiter(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isPathDelimiter(path[i]))
            return i;
    }
    // The -1 lets splitChosenPath add one and cut at 0, giving an empty folder and the whole path
    // as name. For "a/b.txt" the index is 1, the cut 2, the parts "a/" and "b.txt".
    return -1;
}

QString withoutTrailingDelimiter(const QString& path) {
    if (!path.isEmpty() && path.back() == QDir::separator())
        return path.chopped(1);
    return path;
}

}  // namespace

SplitPath splitChosenPath(const QString& path) {
    const qsizetype cut = lastDelimiter(path) + 1;
    return {path.left(cut), path.mid(cut)};
}

QString LoadPath(const QString& folder, const QString& name) {
    return folder + name;
}

QString SourcePath(const QString& folder, const QString& name) {
    return folder + name;
}

QString BackupFolderPath(const QString& folder) {
    return folder + QStringLiteral("backup") + QDir::separator();
}

QString BackupFilePath(const QString& folder, const QString& name) {
    return BackupFolderPath(folder) + name;
}

bool CreateFolderChain(const QString& path) {
    if (path.isEmpty())
        throw Exception(messages::unableToCreateDirectory());
    const QString folder = withoutTrailingDelimiter(path);
    if (folder.isEmpty())  // the root folder
        return true;
    if (QFileInfo(folder).isDir())
        return true;
    const qsizetype cut = lastDelimiter(folder);
    const QString parent = folder.left(cut < 0 ? 0 : cut);
    // The root of an absolute path ("/" or "C:\") has an empty or drive-only parent that
    // always exists; a relative name without a separator has nothing above it.
    if (cut < 0)
        throw Exception(messages::unableToCreateDirectory());
    // For "/a/b" the parent "/a" is made first; for "/a" the cut is 0 and the recursion stops.
    if (cut > 0 && !CreateFolderChain(parent))
        return false;
    // mkdir also fails when the folder appeared since the check above, so existence decides.
    return QDir().mkdir(folder) || QFileInfo(folder).isDir();
}

}  // namespace norvast
