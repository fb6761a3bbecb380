#include "cli/versionlisting.h"

#include "platform/messages.h"

#include <QDir>

#include <algorithm>

namespace norvast {

QByteArray versionListing(const QString& displayPath, const std::vector<BackupVersion>& versions) {
    QByteArray out = messages::printablePath(displayPath).toUtf8() + '\n';
    if (versions.empty())
        return out + "  (no backup)\n";
    // Newest first by the time each was kept: a --restore keeps the current bytes as a
    // numbered version that is newer than backup/NAME.
    std::vector<BackupVersion> newestFirst = versions;
    std::stable_sort(
        newestFirst.begin(), newestFirst.end(),
        [](const BackupVersion& a, const BackupVersion& b) { return a.modified > b.modified; });
    for (const BackupVersion& version : newestFirst) {
        out += "  " + messages::printablePath(QDir::toNativeSeparators(version.path)).toUtf8() +
               "  " + QByteArray::number(version.size) + " bytes  " +
               version.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + '\n';
    }
    return out;
}

}  // namespace norvast
