/*
 * Walks the folder's raw entries, keeps those whose decoded name fails the encoding check, and
 * sorts them; a folder that cannot be opened gives an empty list.
 */
#include "files/undecodablenames.h"

#include "files/filenames.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace norvast {

std::vector<UndecodableName> undecodableNames(const QString& folder) {
    std::vector<UndecodableName> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        const QString name = decodeFileName(raw);
        if (isEncodableFileName(name))
            continue;
        struct stat status {};
        // Built from the raw bytes, since the decoded name does not lead back to the entry.
        const QByteArray full = QFile::encodeName(folder) + '/' + raw;
        // A link to a folder, or a failed lstat, gives false.
        const bool isFolder = ::lstat(full.constData(), &status) == 0 && S_ISDIR(status.st_mode);
        names.push_back({name, isFolder, name.startsWith(u'.')});
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const UndecodableName& a, const UndecodableName& b) { return a.name < b.name; });
    return names;
}

}  // namespace norvast
