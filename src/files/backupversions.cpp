#include "files/backupversions.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace norvast {

namespace {

// The numbers N of the entries NAME.~N~ in the backup folder, unsorted.
std::vector<qint64> versionNumbers(const QString& backupFile) {
    const QFileInfo info(backupFile);
    const QDir folder = info.dir();
    const QString prefix = info.fileName() + QStringLiteral(".~");
    std::vector<qint64> numbers;
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!name.startsWith(prefix, Qt::CaseSensitive) || !name.endsWith(u'~'))
            continue;
        const QStringView digits = QStringView(name).sliced(prefix.size()).chopped(1);
        if (digits.isEmpty() || digits.startsWith(u'0'))
            continue;
        bool ok = false;
        const qint64 number = digits.toLongLong(&ok);
        if (ok && number > 0)
            numbers.push_back(number);
    }
    return numbers;
}

}  // namespace

QString numberedVersionPath(const QString& backupFile, qint64 number) {
    return backupFile + QStringLiteral(".~%1~").arg(number);
}

QString nextFreeVersionPath(const QString& backupFile) {
    const std::vector<qint64> numbers = versionNumbers(backupFile);
    const qint64 highest = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
    return numberedVersionPath(backupFile, highest + 1);
}

std::vector<BackupVersion> listBackupVersions(const QString& backupFile) {
    std::vector<BackupVersion> versions;
    const auto add = [&versions](const QString& path, qint64 number) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return;
        versions.push_back({path, number, info.size(), info.lastModified()});
    };
    add(backupFile, 0);
    std::vector<qint64> numbers = versionNumbers(backupFile);
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    for (const qint64 number : numbers)
        add(numberedVersionPath(backupFile, number), number);
    return versions;
}

}  // namespace norvast
