#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace norvast {

struct FileStamp;
struct OutputTree;

// Where --output writes: a folder that must be empty or absent and may not lie inside a folder
// or project tree being copied. Every folder of the copy is made by the run itself, so that a
// link can never stand in its place, and every file is a new one in such a folder: nothing
// outside the copy changes.
class OutputCopy {
public:
    // Checks `outputFolder` against what `tree` copies and makes it (with the folders above
    // it). Throws Exception when it is refused or cannot be made.
    OutputCopy(const QString& outputFolder, const OutputTree& tree);

    // Makes the copy's folders (relative, parents first); calls failed(path, message) for each
    // that cannot be made.
    void makeFolders(const QStringList& folders,
                     const std::function<void(const QString&, const QString&)>& failed) const;

    // Writes `bytes` as the new file `relativePath` of the copy, with the access and the times
    // of `stamp`, its original's.
    void write(const QString& relativePath, const QByteArray& bytes, const FileStamp& stamp) const;

private:
    bool isPlainFolder(const QString& folder) const;

    QString folder_;  // with its links resolved
};

}  // namespace norvast
