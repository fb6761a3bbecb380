#pragma once

#include <QString>

// The system's own words for the failures the program finds out for itself (a folder where a
// file should be, say) rather than hears from a failed call: strerror's text on POSIX, the
// system's message table on Windows, so that they read like every other failure there.
namespace norvast::systemerror {

enum class Failure {
    NoSuchFile,     // ENOENT, ERROR_FILE_NOT_FOUND
    IsAFolder,      // EISDIR, ERROR_ACCESS_DENIED (what opening a folder as a file gives)
    AlreadyExists,  // EEXIST, ERROR_ALREADY_EXISTS
    NotAFolder,     // ENOTDIR, ERROR_DIRECTORY
    IsALink,  // ELOOP (what opening a link without following it gives), ERROR_CANT_ACCESS_FILE
};

QString text(Failure failure);

#ifdef _WIN32
// FormatMessage's text for a Windows error code, without its final line break.
QString windowsText(unsigned long code);
#endif

}  // namespace norvast::systemerror
