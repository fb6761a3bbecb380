/*
 * Names a file in a patch in UTF-8, whatever the code page.
 */
#include "cli/filepatch_platform.h"

namespace norvast {

QByteArray patchNameBytes(const QString& path) {
    return path.toUtf8();
}

}  // namespace norvast
