/*
 * Words failures from the Windows message table, after pairing each Failure with an error code.
 */
#include "platform/systemerror.h"

#include <windows.h>

namespace norvast::systemerror {

QString windowsText(unsigned long code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to memory it allocates, so it gets the
    // address of `buffer`. On failure `length` is 0 and the text comes out empty.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const QString text = QString::fromWCharArray(buffer, int(length)).trimmed();
    // The text was copied into the QString above, so the buffer can go.
    LocalFree(buffer);
    return text;
}

QString text(Failure failure) {
    switch (failure) {
        case Failure::NoSuchFile:
            return windowsText(ERROR_FILE_NOT_FOUND);
        case Failure::IsAFolder:
            return windowsText(ERROR_ACCESS_DENIED);
        case Failure::AlreadyExists:
            return windowsText(ERROR_ALREADY_EXISTS);
        case Failure::NotAFolder:
            return windowsText(ERROR_DIRECTORY);
        case Failure::IsALink:
            return windowsText(ERROR_CANT_ACCESS_FILE);
    }
    return {};
}

}  // namespace norvast::systemerror
