#include "cli/versionlisting.h"

#include "platform/messages.h"

#include <QDir>

namespace norvast {

QByteArray versionListing(const QString& displayPath, const std::vector<BackupVersion>& versions) {
    QByteArray out = messages::printablePath(displayPath).toUtf8() + '\n';
    if (versions.empty())
        return out + "  (no backup)\n";
    for (const BackupVersion& version : versions) {
        out += "  " + messages::printablePath(QDir::toNativeSeparators(version.path)).toUtf8() +
               "  " + QByteArray::number(version.size) + " bytes  " +
               version.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + '\n';
    }
    return out;
}

}  // namespace norvast
