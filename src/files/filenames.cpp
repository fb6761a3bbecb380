/*
 * Makes paths absolute and refuses, with a message showing the whole path, a name that cannot be
 * turned back into the file system's form.
 */
#include "files/filenames.h"

#include "platform/exception.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>

namespace norvast {

QString absoluteFileName(const QString& path) {
    if (isEncodableFileName(path) || !QDir::isRelativePath(path))
        return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // From "/home/x", the path "../b" followed by an escape becomes "/home/b" with the escape
    // intact.
    return QDir::cleanPath(QDir::currentPath() + u'/' + path);
}

QString undecodableNameMessage(const QString& path) {
    return messages::undecodableName(absoluteFileName(path));
}

void requireEncodableFileName(const QString& path) {
    if (!isEncodableFileName(path))
        throw Exception(undecodableNameMessage(path));
}

}  // namespace norvast
