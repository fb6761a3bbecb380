/*
 * Makes and recognises the names of hidden temporary files, reads whole files and creates chains
 * of folders. The maker and the tester of temporary names share the same constants, so a change to
 * the form reaches both.
 */
#include "files/filesystem.h"

#include "platform/exception.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace norvast {

namespace {

constexpr QLatin1StringView kTemporaryPrefix(".norvast-");
constexpr QLatin1StringView kTemporarySuffix(".tmp");
constexpr int kTemporaryDigits = 16;

}  // namespace

QString newTemporaryName() {
    // Padding keeps the length fixed: the value 0x1f becomes fourteen zeros and "1f".
    return kTemporaryPrefix +
           QString::number(QRandomGenerator::global()->generate64(), 16)
               .rightJustified(kTemporaryDigits, u'0') +
           kTemporarySuffix;
}

bool isTemporaryName(const QString& name) {
    // The exact length, 9 + 16 + 4 = 29, also keeps the slice below inside the name.
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
        !name.startsWith(kTemporaryPrefix) || !name.endsWith(kTemporarySuffix))
        return false;
    const QStringView digits = QStringView(name).sliced(kTemporaryPrefix.size(), kTemporaryDigits);
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

std::optional<QByteArray> readExistingFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    const auto fail = [&] {
        return Exception(
            messages::cannotOpenFile(messages::absolutePath(path), file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        throw fail();
    QByteArray bytes = file.readAll();
    // readAll gives back what it got before a failure, so only error() tells a partial read from a
    // full one.
    if (file.error() != QFileDevice::NoError)
        throw fail();
    return bytes;
}

void makeFolderChain(const QString& path) {
    QStringList missing;
    // Walks upwards and prepends, so parents come first: if only "/a" exists, "/a/b/c" yields
    // "/a/b", then "/a/b/c".
    for (QString folder = path; !entryExists(folder); folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        // A root is its own parent, so without this a root that does not exist would loop forever.
        if (QFileInfo(folder).path() == folder)
            break;
    }
    for (const QString& folder : missing)
        makeFolder(folder);
}

}  // namespace norvast
