#include "files/filenames.h"

#include <QCoreApplication>
#include <QUrl>

namespace norvast {

qsizetype fileNameLength(const QString& name) {
    return name.size();
}

bool isPathDelimiter(QChar c) {
    return c == u'\\' || c == u':';
}

Qt::CaseSensitivity fileNameCase() {
    return Qt::CaseInsensitive;
}

QString decodeFileName(QByteArrayView native) {
    return QString::fromUtf8(native);
}

bool isEncodableFileName(const QString&) {
    return true;
}

QString localFileName(const QUrl& url) {
    return url.toLocalFile();
}

// The arguments in UTF-16 as the system holds them; `argv` is their lossy 8-bit form.
QStringList commandLineArguments(int, const char* const*) {
    return QCoreApplication::arguments();
}

}  // namespace norvast
