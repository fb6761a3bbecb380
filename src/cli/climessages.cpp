#include "cli/climessages.h"

#include "platform/messages.h"

namespace norvast::climessages {

QString severalInputsNeedMode() {
    return QStringLiteral("several inputs need --in-place, --check or --diff");
}

QString conflictingModes() {
    return QStringLiteral("--in-place, --check, --diff and --restore exclude each other");
}

QString listNeedsRestore() {
    return QStringLiteral("--list goes with --restore");
}

QString invalidCodePage(const QString& value) {
    return QStringLiteral("Invalid code page \"%1\"").arg(value);
}

QString cannotOpenFolder(const QString& absolutePath) {
    return QStringLiteral("Cannot open folder \"%1\"").arg(messages::printablePath(absolutePath));
}

QString standardInputInPlace() {
    return QStringLiteral("standard input cannot be changed in place");
}

QString notASourceFile(const QString& entry) {
    return QStringLiteral(
               "The project entry \"%1\" is not a Visual Basic source file "
               "(.bas .frm .cls .ctl .pag .dob .dsr)")
        .arg(messages::printablePath(entry));
}

QString undecodableName(const QString& absolutePath) {
    return QStringLiteral("The name of \"%1\" cannot be decoded")
        .arg(messages::printablePath(absolutePath));
}

QString restoreNeedsFiles() {
    return QStringLiteral("--restore needs the files to restore");
}

QString noInput() {
    return QStringLiteral("no PATH given and standard input is a terminal");
}

}  // namespace norvast::climessages
