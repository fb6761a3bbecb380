/*
 * Supplies the failure wording that tests expect in the program's messages. On Windows the
 * functions for failures look up an error code through one shared helper; elsewhere they return
 * fixed literals.
 */
#include "support/systemtexts.h"

#include <QDir>

#ifdef _WIN32
#include <windows.h>
#endif

namespace norvast::test::systemtext {

#ifdef _WIN32
namespace {

QString text(DWORD error) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `buffer`, hence the cast; LocalFree releases it once QString holds a copy.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // System messages end in a line break, which trimmed() drops. A failed lookup has length 0 and
    // gives an empty string.
    const QString message = QString::fromWCharArray(buffer, int(length)).trimmed();
    LocalFree(buffer);
    return message;
}

}  // namespace

QString missingFile() {
    return text(ERROR_FILE_NOT_FOUND);
}
QString missingFolder() {
    return text(ERROR_PATH_NOT_FOUND);
}
QString accessDenied() {
    return text(ERROR_ACCESS_DENIED);
}
QString isAFolder() {
    return text(ERROR_ACCESS_DENIED);
}
QString alreadyExists() {
    return text(ERROR_ALREADY_EXISTS);
}
#else
// glibc's strerror texts, which the program takes in the C locale's words.
QString missingFile() {
    return QStringLiteral("No such file or directory");
}
QString missingFolder() {
    // ENOENT covers a missing folder on the way too, so this equals missingFile().
    return QStringLiteral("No such file or directory");
}
QString accessDenied() {
    return QStringLiteral("Permission denied");
}
QString isAFolder() {
    return QStringLiteral("Is a directory");
}
QString alreadyExists() {
    return QStringLiteral("File exists");
}
#endif

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace norvast::test::systemtext
