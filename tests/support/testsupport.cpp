/*
 * Gives tests raw access to files: whole reads and writes, recursive scans and hard links. Fixture
 * reads and content scans both go through readBytes(), so a file that cannot be opened throws
 * instead of passing as empty.
 */
#include "support/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <stdexcept>

namespace norvast::test {

QString fixturePath(const QString& name) {
    // The macro must expand to a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(NORVAST_FIXTURES_DIR "/") + name;
}

QByteArray fixtureBytes(const QString& name) {
    return readBytes(fixturePath(name));
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QSet<QByteArray> contentsBelow(const QString& folder) {
    // Being a set, this holds equal files once: two files with "x" give one entry.
    QSet<QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // QDir::Files also lists links to files, so they are skipped here.
        if (!QFileInfo(path).isSymLink())
            contents.insert(readBytes(path));
    }
    return contents;
}

QStringList temporariesBelow(const QString& folder) {
    QStringList found;
    // The leading dot hides these names on Unix, so QDir::Hidden is needed to find them.
    QDirIterator it(folder, {QStringLiteral(".norvast-*")},
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

bool makeHardLink(const QString& existing, const QString& newName) {
#ifdef _WIN32
    // The new name comes first here, but second in link() below.
    return CreateHardLinkW(reinterpret_cast<const wchar_t*>(newName.utf16()),
                           reinterpret_cast<const wchar_t*>(existing.utf16()), nullptr);
#else
    return ::link(QFile::encodeName(existing).constData(),
                  QFile::encodeName(newName).constData()) == 0;
#endif
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // WriteOnly truncates an existing file, and a short write counts as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace norvast::test
