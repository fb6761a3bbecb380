/*
 * Lists a folder's direct entries whose decoded names cannot be encoded again, sorted by name; a
 * folder that cannot be opened gives an empty list, as does Windows.
 */
#include "cli/undecodablenames.h"

#include "files/filenames.h"

#include <QFile>

#include <algorithm>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace norvast {

#ifndef _WIN32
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
        // Joined from the raw bytes, because the decoded name would not lead back to this entry.
        const QByteArray full = QFile::encodeName(folder) + '/' + raw;
        // lstat does not follow links, so a link to a folder is not marked as one.
        const bool isFolder = ::lstat(full.constData(), &status) == 0 && S_ISDIR(status.st_mode);
        names.push_back({name, isFolder});
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const UndecodableName& a, const UndecodableName& b) { return a.name < b.name; });
    return names;
}
#else
std::vector<UndecodableName> undecodableNames(const QString&) {
    return {};
}
#endif

}  // namespace norvast
