#pragma once

#include <QByteArray>
#include <QDir>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

}  // namespace norvast::test
