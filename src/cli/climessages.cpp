#include "cli/climessages.h"

#include <QDir>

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

QString nameNotInCodePage(const QString& name, int codePage) {
    return QStringLiteral("The name \"%1\" cannot be written in code page %2")
        .arg(name)
        .arg(codePage);
}

QString cannotOpenFolder(const QString& absolutePath) {
    return QStringLiteral("Cannot open folder \"%1\"").arg(QDir::toNativeSeparators(absolutePath));
}

QString standardInputInPlace() {
    return QStringLiteral("standard input cannot be changed in place");
}

}  // namespace norvast::climessages
