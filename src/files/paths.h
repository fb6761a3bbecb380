#pragma once

#include <QString>

namespace norvast {

// `name` in `folder`: joined with "/", which Qt takes on every system, unless the folder
// already ends with a separator (the root "/", "C:\", a drive "C:"). Nothing is normalised.
QString joinPath(const QString& folder, const QString& name);

// The current file's paths, derived from its folder text and name text by plain
// concatenation: no separator is inserted or removed and nothing is normalised.

// A chosen path cut after its last separator (isPathDelimiter): the folder text keeps that
// separator, the name text is the rest (the whole path when it holds no separator).
struct SplitPath {
    QString folder;
    QString name;
};
SplitPath splitChosenPath(const QString& path);

QString LoadPath(const QString& folder, const QString& name);
QString SourcePath(const QString& folder, const QString& name);
QString BackupFolderPath(const QString& folder);
QString BackupFilePath(const QString& folder, const QString& name);

// Creates `path` and every missing folder above it, top down; one trailing separator is
// ignored and an existing folder counts as success. Returns whether everything exists now.
// Throws "Unable to create directory" for an empty path, and for a relative path without a
// separator whose folder does not exist (the part above it is empty): nothing is created then.
bool CreateFolderChain(const QString& path);

}  // namespace norvast
