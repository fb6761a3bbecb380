#include "files/sourceloader.h"

#include "files/rtfreader.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/lines.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>

namespace norvast {

QString decodeSourceBytes(QByteArrayView bytes, const CodePage& codePage) {
    if (isRichText(bytes))
        return readRichText(bytes, codePage);
    return codePage.decode(bytes);
}

QString loadSourceText(const QString& path, const CodePage& codePage) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(messages::cannotOpenFile(QFileInfo(path).absoluteFilePath(),
                                                 file.errorString()));
    return decodeSourceBytes(file.readAll(), codePage);
}

QStringList loadSourceLines(const QString& path, const CodePage& codePage) {
    return splitLines(loadSourceText(path, codePage));
}

}  // namespace norvast
