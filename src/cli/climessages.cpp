#include "cli/climessages.h"

namespace norvast::climessages {

QString severalInputsNeedMode() {
    return QStringLiteral("several inputs need --in-place, --check or --diff");
}

QString conflictingModes() {
    return QStringLiteral("--in-place, --check and --diff exclude each other");
}

QString invalidCodePage(const QString& value) {
    return QStringLiteral("Invalid code page \"%1\"").arg(value);
}

QString cannotOpenFolder(const QString& absolutePath) {
    return QStringLiteral("Cannot open folder \"%1\"").arg(absolutePath);
}

QString standardInputInPlace() {
    return QStringLiteral("standard input cannot be changed in place");
}

QString noInput() {
    return QStringLiteral("no PATH given and standard input is a terminal");
}

}  // namespace norvast::climessages
