#include "files/readwholefile.h"

#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <windows.h>

namespace norvast {

namespace {

[[noreturn]] void throwCannotOpen(const QString& path, DWORD error) {
    throw Exception(
        messages::cannotOpenFile(messages::absolutePath(path), systemerror::windowsText(error)));
}

// Opened with every kind of sharing, so the read stands in no one's way. A file that a save
// is just putting in place (its handle keeps the right to rename it for a moment) refuses to
// open at all until that handle is closed.
HANDLE openForReading(const QString& path) {
    const std::wstring name = messages::absolutePath(path).toStdWString();
    for (int attempt = 1;; ++attempt) {
        // A folder fails to open here, with the system's "Access is denied".
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        const DWORD reason = GetLastError();
        if (reason != ERROR_SHARING_VIOLATION || attempt == 40)
            throwCannotOpen(path, reason);
        Sleep(25);
    }
}

}  // namespace

QByteArray readWholeFile(const QString& path) {
    const HANDLE file = openForReading(path);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD reason = GetLastError();
            CloseHandle(file);
            throwCannotOpen(path, reason);
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    CloseHandle(file);
    return bytes;
}

}  // namespace norvast
