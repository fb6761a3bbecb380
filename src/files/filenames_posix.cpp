#include "files/filenames.h"

#include "platform/codepage.h"

#include <QFile>
#include <QUrl>

namespace norvast {

qsizetype fileNameLength(const QString& name) {
    return QFile::encodeName(name).size();
}

bool isPathDelimiter(QChar c) {
    return c == u'/';
}

Qt::CaseSensitivity fileNameCase() {
    return Qt::CaseSensitive;
}

QString decodeFileName(QByteArrayView native) {
    QString name = QFile::decodeName(native.toByteArray());
    if (QFile::encodeName(name) != native)
        name = CodePage(CodePage::kUtf8).decode(native);
    return name;
}

bool isEncodableFileName(const QString& path) {
    // A lone surrogate has no UTF-8 form; the escapes are lone low surrogates.
    const qsizetype size = path.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (path[i].isHighSurrogate() && i + 1 < size && path[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (path[i].isSurrogate())
            return false;
    }
    return true;
}

QString localFileName(const QUrl& url) {
    // The URL keeps bytes that are not UTF-8 percent-encoded, where toLocalFile would make
    // them U+FFFD. A URL with a host names a share, whose form toLocalFile knows.
    if (!url.host().isEmpty())
        return url.toLocalFile();
    return decodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QStringList commandLineArguments(int argc, const char* const* argv) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(decodeFileName(argv[i]));
    return arguments;
}

}  // namespace norvast
