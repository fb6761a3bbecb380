/*
 * Reads a file's times and read-only attribute, and sets times through a handle opened for
 * attributes only, converting between FILETIME and nanoseconds since 1970. The mode is derived
 * from the read-only attribute alone, and the owner and group are left at zero.
 */
#include "files/filestamp.h"

#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFileInfo>

#include <string>

#include <windows.h>

namespace norvast {

namespace {

// FILETIME counts 100 ns steps since 1601-01-01.
constexpr qint64 kEpochDifference = 116444736000000000LL;

qint64 nanoseconds(const FILETIME& time) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    const qint64 ticks = (qint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - kEpochDifference) * 100;
}

FILETIME fileTimeOf(qint64 ns) {
    // Anything finer than 100 ns is cut off: 250 ns becomes 2 ticks past the epoch difference.
    const quint64 ticks = quint64(ns / 100 + kEpochDifference);
    return {DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

std::wstring native(const QString& path) {
    return messages::absolutePath(path).toStdWString();
}

QString lastErrorText() {
    return systemerror::windowsText(GetLastError());
}

}  // namespace

FileStamp readFileStamp(const QString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(native(path).c_str(), GetFileExInfoStandard, &data))
        throw Exception(messages::cannotOpenFile(messages::absolutePath(path), lastErrorText()));
    const bool readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return {readOnly ? 0444u : 0666u, nanoseconds(data.ftLastAccessTime),
            nanoseconds(data.ftLastWriteTime)};
}

void applyFileTimes(const QString& path, const FileStamp& stamp) {
    // The reparse point flag opens a link itself instead of its target, and the backup semantics
    // flag lets the call open a folder as well.
    const HANDLE file =
        CreateFileW(native(path).c_str(), FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Exception(messages::cannotCreateFile(messages::absolutePath(path), lastErrorText()));
    const FILETIME accessed = fileTimeOf(stamp.accessedNs);
    const FILETIME modified = fileTimeOf(stamp.modifiedNs);
    // The null pointer leaves the creation time unchanged.
    const bool set = SetFileTime(file, nullptr, &accessed, &modified) != 0;
    // Fetched before CloseHandle, which may change the thread's last error.
    const QString error = set ? QString() : lastErrorText();
    CloseHandle(file);
    if (!set)
        throw Exception(messages::cannotCreateFile(messages::absolutePath(path), error));
}

FileAccess ownAccess(const FileStamp& stamp) {
    return {stamp.mode, 0, 0};
}

}  // namespace norvast
