#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <type_traits>

namespace norvast::test {

// The bytes of a file under tests/fixtures.
QByteArray fixtureBytes(const QString& name);
QString fixturePath(const QString& name);

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
// Gives the file `existing` the further name `newName` (a hard link); false where it cannot.
bool makeHardLink(const QString& existing, const QString& newName);

// What every regular file below `folder` holds, hidden ones included; links are not followed.
QSet<QByteArray> contentsBelow(const QString& folder);
// The save's temporary files (".norvast-*") below `folder`.
QStringList temporariesBelow(const QString& folder);

// Every entry of a folder in name order, hidden ones (a leftover temporary file) included.
inline QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Every file below `root`, hidden and system ones included, by its path relative to `root`
// (in name order) with what `read(const QFileInfo&)` gives for it.
template <class Read>
QMap<QString, std::invoke_result_t<Read&, const QFileInfo&>> readFilesBelow(const QString& root,
                                                                            Read read) {
    QMap<QString, std::invoke_result_t<Read&, const QFileInfo&>> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        files.insert(QDir(root).relativeFilePath(file.filePath()), read(file));
    }
    return files;
}

// The paths of those files alone.
inline QStringList filePathsBelow(const QString& root) {
    return readFilesBelow(root, [](const QFileInfo&) { return true; }).keys();
}

}  // namespace norvast::test
