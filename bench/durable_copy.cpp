// The byte-level floor of norvast-cli --in-place: for every file named, its bytes written
// unchanged as backup/NAME and over the file itself, through the same flushed, never-replacing
// file layer the save uses. No decoding, no rule.
//
//   norvast-durable-copy FILE...
#include "files/filesystem.h"
#include "files/heldfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char* argv[]) {
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        try {
            const QFileInfo info(path);
            const QString backupFolder = info.path() + QStringLiteral("/backup");
            if (!QFileInfo(backupFolder).isDir())
                norvast::makeFolder(backupFolder);
            const QByteArray bytes = norvast::readExistingFile(path).value_or(QByteArray());
            norvast::PendingFile backup(backupFolder, path, bytes, std::nullopt);
            norvast::PendingFile file(info.path(), path, bytes, std::nullopt);
            QFile::remove(backupFolder + u'/' + info.fileName());
            backup.publishAsNew(backupFolder + u'/' + info.fileName());
            // Put in place as the save puts the new source: what stood there is handed back
            // where the file system swaps two names, and goes.
            if (const std::unique_ptr<norvast::HeldFile> old = file.swapWith(path, nullptr))
                old->removeName();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.what());
            ++failures;
        }
    }
    return failures > 0 ? 2 : 0;
}
