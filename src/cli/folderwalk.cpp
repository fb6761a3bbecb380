/*
 * Walks a folder tree by recursion and hands each entry to a callback as it is reached, on the
 * caller's thread. A folder is reported before its contents, and a subfolder is walked at its
 * place among the sorted names. Linked folders are reported but not entered, which keeps the
 * recursion finite.
 */
#include "cli/folderwalk.h"

#include "files/filesystem.h"
#include "files/paths.h"
#include "files/undecodablenames.h"

#include <QDir>

#include <algorithm>

namespace norvast {

bool WalkedEntry::isLink() const {
    // Qualified, as a plain isLink would find this member instead of the free function.
    return norvast::isLink(path);
}

namespace {

using Kind = WalkedEntry::Kind;
using Report = std::function<void(const WalkedEntry&)>;

// The backups norvast keeps beside the sources; they are not sources.
bool isBackupFolder(const QFileInfo& info) {
    return info.fileName().compare(QStringLiteral("backup"), Qt::CaseInsensitive) == 0;
}

// A folder's files and subfolders (no hidden ones) in name order.
QFileInfoList entriesByName(const QDir& folder) {
    QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    // Compares UTF-16 units, whatever the locale: "B.bas" comes before "a.bas".
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return entries;
}

// `relative`: the folder's path below the walked one, empty for that one.
void walk(const QString& folder, const QString& relative, const Report& report) {
    const QDir dir(folder);
    if (!dir.isReadable()) {
        report({Kind::UnreadableFolder, folder, relative, {}});
        return;
    }
    report({Kind::Folder, folder, relative, {}});
    const QString prefix = relative.isEmpty() ? QString() : relative + u'/';
    for (const QFileInfo& entry : entriesByName(dir)) {
        const QString path = joinPath(folder, entry.fileName());
        const QString below = prefix + entry.fileName();
        if (!entry.isDir()) {
            report({Kind::File, path, below, entry});
        } else if (!isBackupFolder(entry)) {
            // isDir() follows links, so a link to a folder gets this far and must be told apart
            // before the recursion.
            if (entry.isSymLink())
                report({Kind::LinkedFolder, path, below, entry});
            else
                walk(path, below, report);
        }
    }
    // These names need a listing of their own, and their entries carry an empty QFileInfo.
    for (const UndecodableName& entry : undecodableNames(folder)) {
        report({entry.isFolder ? Kind::UndecodableFolder : Kind::UndecodableFile,
                joinPath(folder, entry.name), prefix + entry.name, QFileInfo(), entry.hidden});
    }
}

}  // namespace

void walkFolder(const QString& folder, const Report& report) {
    walk(folder, QString(), report);
}

}  // namespace norvast
