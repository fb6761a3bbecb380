#include "platform/messages.h"

#include <QDir>

#include <cstring>

namespace norvast::messages {

// Paths are shown as the system writes them: "C:\vb\x.bas" on Windows, not Qt's "C:/vb/x.bas".
QString cannotOpenFile(const QString& absolutePath, const QString& systemError) {
    return QStringLiteral("Cannot open file \"%1\". %2")
        .arg(QDir::toNativeSeparators(absolutePath), systemError);
}

QString cannotCreateFile(const QString& absolutePath, const QString& systemError) {
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(absolutePath), systemError);
}

QString streamWriteError() {
    return QStringLiteral("Stream write error");
}

QString unableToCreateDirectory() {
    return QStringLiteral("Unable to create directory");
}

QString failedToLoadStream() {
    return QStringLiteral("Failed to Load Stream");
}

QString systemErrorText(int errorNumber) {
    // strerror's text depends on LC_MESSAGES; the program's own messages are English, so the
    // description is taken in the C locale's words where the platform allows it.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

}  // namespace norvast::messages
