/*
 * Names a file in a patch by its encoded on-disk bytes.
 */
#include "cli/filepatch_platform.h"

#include <QFile>

namespace norvast {

QByteArray patchNameBytes(const QString& path) {
    return QFile::encodeName(path);
}

}  // namespace norvast
