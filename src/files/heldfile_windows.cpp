#include "files/heldfile_windows.h"
#include "files/heldfile.h"

#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QFile>

#include <windows.h>

namespace norvast {

namespace {

std::wstring native(const QString& path) {
    return messages::absolutePath(path).toStdWString();
}

[[noreturn]] void throwCannotOpen(const QString& path, DWORD error) {
    throw Exception(
        messages::cannotOpenFile(messages::absolutePath(path), systemerror::windowsText(error)));
}

HANDLE openShared(const QString& path, DWORD flags) {
    // Every kind of sharing: other programs go on reading, writing and renaming it.
    return CreateFileW(native(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

HeldFile::HeldFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HeldFile::~HeldFile() = default;

std::unique_ptr<HeldFile> HeldFile::openForSave(const QString& path) {
    for (;;) {
        const HANDLE handle = openShared(path, 0);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD reason = GetLastError();
            if (reason == ERROR_FILE_NOT_FOUND)
                return nullptr;
            throwCannotOpen(path, reason);
        }
        auto held = std::unique_ptr<HeldFile>(new HeldFile(std::make_unique<Impl>(path, handle)));
        if (!held->impl_->lock(true))
            throwCannotOpen(path, GetLastError());
        if (held->isAt(path))
            return held;
    }
}

std::unique_ptr<HeldFile> HeldFile::openWithoutWaiting(const QString& path) {
    const HANDLE handle = openShared(path, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE)
        throwCannotOpen(path, GetLastError());
    return std::unique_ptr<HeldFile>(new HeldFile(std::make_unique<Impl>(path, handle)));
}

QByteArray HeldFile::read() const {
    // Let go for a replacement, the file is opened again through its second name.
    std::unique_ptr<HeldFile> reopened;
    if (!impl_->isOpen())
        reopened = openWithoutWaiting(impl_->path());
    const HANDLE handle = reopened ? reopened->impl_->handle() : impl_->handle();
    QByteArray bytes;
    char buffer[65536];
    for (quint64 offset = 0;;) {
        OVERLAPPED at{};
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &got, &at)) {
            const DWORD reason = GetLastError();
            if (reason == ERROR_HANDLE_EOF)
                return bytes;
            throwCannotOpen(impl_->path(), reason);
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
        offset += got;
    }
}

FileAccess HeldFile::access() const {
    const BY_HANDLE_FILE_INFORMATION info = impl_->information();
    // Windows keeps one access bit of its own: read-only.
    return {(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u, 0, 0};
}

qint64 HeldFile::nameCount() const {
    return qint64(impl_->information().nNumberOfLinks);
}

bool HeldFile::isAt(const QString& path) const {
    const HANDLE there = openShared(path, 0);
    if (there == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool found = GetFileInformationByHandle(there, &info) != 0;
    CloseHandle(there);
    return found && sameFile(info, impl_->information());
}

bool HeldFile::isSameFileAs(const HeldFile& other) const {
    return sameFile(impl_->information(), other.impl_->information());
}

bool HeldFile::linkAs(const QString& path) const {
    beforeSaveStep("link");
    // Windows makes a second name from a path, not a handle: the name must still be the file's.
    if (!isAt(impl_->path()))
        return false;
    if (CreateHardLinkW(native(path).c_str(), native(impl_->path()).c_str(), nullptr)) {
        impl_->setSecondName(path);
        return true;
    }
    const DWORD reason = GetLastError();
    if (reason == ERROR_INVALID_FUNCTION || reason == ERROR_NOT_SUPPORTED ||
        reason == ERROR_NOT_SAME_DEVICE || reason == ERROR_TOO_MANY_LINKS ||
        reason == ERROR_ACCESS_DENIED)
        return false;
    throw Exception(
        messages::cannotCreateFile(messages::absolutePath(path), systemerror::windowsText(reason)));
}

void HeldFile::moveTo(const QString& path) {
    renameWithoutReplacing(impl_->path(), path);
    impl_->setPath(path);
}

void HeldFile::removeName() {
    DeleteFileW(native(impl_->path()).c_str());
}

}  // namespace norvast
