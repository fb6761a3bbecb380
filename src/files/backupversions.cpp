/*
 * Names and finds the numbered backups of a file. No index is kept: each call scans the folder and
 * recovers the numbers from the entry names, so the code that builds a name and the code that
 * parses it must agree on both the full and the shortened form. The next free path and the sorted
 * listing both rest on that one scan.
 */
#include "files/backupversions.h"

#include "files/filenames.h"
#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace norvast {

namespace {

constexpr qsizetype kHashDigits = 8;

QString versionSuffix(qint64 number) {
    return QStringLiteral(".~%1~").arg(number);
}

// The longest suffix a version can have, ".~9223372036854775807~".
qsizetype longestSuffixLength() {
    // 22 units: two for ".~", 19 digits and the closing "~".
    return versionSuffix(std::numeric_limits<qint64>::max()).size();
}

bool fullNameFits(const QString& name, qint64 number) {
    return fileNameLength(name + versionSuffix(number)) <= kMaxFileNameLength;
}

// NAME cut to whole characters, "~" and a hash of NAME: with any version suffix, it fits.
QString shortenedStem(const QString& name) {
    // Leaves 255 - 22 - 1 - 8 = 224 units for the start of the name, so that even the highest
    // number fits.
    const qsizetype room = kMaxFileNameLength - longestSuffixLength() - 1 - kHashDigits;
    qsizetype kept = 0;
    while (kept < name.size()) {
        // A high surrogate is taken together with the unit after it, so the cut cannot split a
        // pair.
        const qsizetype next =
            kept + (name[kept].isHighSurrogate() && kept + 1 < name.size() ? 2 : 1);
        // Measured as the file system counts, not in QString units: on POSIX a two-byte character
        // that would end at 225 is left out and the start stops at 223.
        if (fileNameLength(name.first(next)) > room)
            break;
        kept = next;
    }
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return name.first(kept) + u'~' + QString::fromLatin1(hash.first(kHashDigits));
}

// The number N of the entry `entry` if it is PREFIX.~N~; 0 if it is not.
qint64 numberAfter(const QString& prefix, const QString& entry) {
    const QString start = prefix + QStringLiteral(".~");
    // The size test rejects an entry that is only the prefix and ".~", whose last "~" belongs to
    // the start; nothing would be left for chopped(1) to remove.
    if (!entry.startsWith(start, Qt::CaseSensitive) || !entry.endsWith(u'~') ||
        entry.size() <= start.size())
        return 0;
    const QStringView digits = QStringView(entry).sliced(start.size()).chopped(1);
    // A leading zero is refused, so "a.~07~" does not count as version 7.
    if (digits.isEmpty() || digits.startsWith(u'0'))
        return 0;
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    // A number too large for 64 bits clears ok, and the sign test drops one such as "-3".
    return ok && number > 0 ? number : 0;
}

struct NumberedVersion {
    qint64 number = 0;
    QString path;
};

// The entries NAME.~N~ in the backup folder, and STEM.~N~ for the numbers whose full name would
// not fit; unsorted.
std::vector<NumberedVersion> numberedVersions(const QString& backupFile) {
    const QString name = QFileInfo(backupFile).fileName();
    // Keeps the trailing separator, so an entry name can be appended directly: "backup/a.txt"
    // gives "backup/". It is empty for a bare name.
    const QString folder = backupFile.first(backupFile.size() - name.size());
    // The highest number has the longest suffix, so a name that fits with it (up to 233 units) has
    // no shortened versions and needs no hash.
    const bool mayBeShortened = !fullNameFits(name, std::numeric_limits<qint64>::max());
    const QString stem = mayBeShortened ? shortenedStem(name) : QString();
    std::vector<NumberedVersion> versions;
    // Hidden and System bring in dot names and dangling links, whose numbers must count as taken
    // too.
    const QStringList entries =
        QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (const qint64 number = numberAfter(name, entry))
            versions.push_back({number, folder + entry});
        else if (mayBeShortened) {
            const qint64 shortened = numberAfter(stem, entry);
            // Mirrors the choice in numberedVersionPath: a shortened entry whose number would have
            // fitted in the full form is ignored.
            if (shortened > 0 && !fullNameFits(name, shortened))
                versions.push_back({shortened, folder + entry});
        }
    }
    return versions;
}

}  // namespace

QString numberedVersionPath(const QString& backupFile, qint64 number) {
    const QString name = QFileInfo(backupFile).fileName();
    // A 250-unit name keeps its full form up to number 99, which makes exactly 255 units; from 100
    // on it is shortened.
    if (fullNameFits(name, number))
        return backupFile + versionSuffix(number);
    const QString folder = backupFile.first(backupFile.size() - name.size());
    return folder + shortenedStem(name) + versionSuffix(number);
}

QString nextFreeVersionPath(const QString& backupFile) {
    qint64 highest = 0;
    // Gaps are not filled: with versions 1 and 5 present the result is 6, and with none it is 1.
    for (const NumberedVersion& version : numberedVersions(backupFile))
        highest = std::max(highest, version.number);
    // Adding 1 to this number would overflow.
    if (highest == std::numeric_limits<qint64>::max())
        throw Exception(messages::cannotCreateFile(
            messages::absolutePath(numberedVersionPath(backupFile, highest)),
            systemerror::text(systemerror::Failure::AlreadyExists)));
    return numberedVersionPath(backupFile, highest + 1);
}

QStringList numberedVersionPaths(const QString& backupFile) {
    QStringList paths;
    for (const NumberedVersion& version : numberedVersions(backupFile))
        paths << version.path;
    return paths;
}

std::vector<BackupVersion> listBackupVersions(const QString& backupFile) {
    std::vector<BackupVersion> versions;
    const auto add = [&versions](const QString& path, qint64 number) {
        const QFileInfo info(path);
        // exists() follows links, so the second test keeps a dangling link in the list. An entry
        // that has vanished since the scan is skipped.
        if (!info.exists() && !info.isSymLink())
            return;
        versions.push_back({path, number, info.size(), info.lastModified()});
    };
    add(backupFile, 0);
    std::vector<NumberedVersion> numbered = numberedVersions(backupFile);
    std::sort(numbered.begin(), numbered.end(),
              [](const NumberedVersion& a, const NumberedVersion& b) {
                  return a.number > b.number || (a.number == b.number && a.path < b.path);
              });
    for (const NumberedVersion& version : numbered)
        add(version.path, version.number);
    return versions;
}

}  // namespace norvast
