#include "files/readwholefile.h"

#include "platform/exception.h"
#include "platform/messages.h"

#include <QFile>

namespace norvast {

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    // A folder fails to open here, with the system's "Access is denied".
    if (!file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly))
        throw Exception(messages::cannotOpenFile(messages::absolutePath(path), file.errorString()));
    return file.readAll();
}

}  // namespace norvast
