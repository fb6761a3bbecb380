/*
 * Keeps one file open through a save, so that its bytes, attributes and identity can be asked for
 * while its names change around it. Opening for a save first takes a mutex derived from the path,
 * then a fully shared handle; both live in the Impl until the HeldFile is destroyed. Queries go to
 * that handle or, once it has been let go for a replacement, to the file reopened by its stored
 * path. System errors mostly leave as exceptions carrying the Windows text.
 */
#include "files/heldfile_windows.h"
#include "files/heldfile.h"
#include "files/savestep.h"

#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QCryptographicHash>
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

// Volume serial and file index identify the file itself, so two hard links to one file compare
// equal although their paths differ.
bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

HeldFile::HeldFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because unique_ptr can only destroy Impl where the type is complete.
HeldFile::~HeldFile() = default;

namespace {

// Saves of one file take a mutex named after its path; Windows names are case-insensitive.
// A lock on the file itself would need a handle, and Windows replaces no file that is open.
HANDLE waitForOtherSaves(const QString& path) {
    const QByteArray key = QCryptographicHash::hash(messages::absolutePath(path).toLower().toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex();
    // The hash turns a path of any length, backslashes included, into 64 hex digits: a kernel
    // object name is limited in length and takes no backslash after its prefix. "Local\" confines
    // the mutex to the current logon session.
    const std::wstring name = L"Local\\norvast-save-" + QString::fromLatin1(key).toStdWString();
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr)
        throwCannotOpen(path, GetLastError());
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    // Abandoned: a save that ended without releasing it (a killed run) owns nothing now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        // Read before CloseHandle, which may overwrite the thread's last error.
        const DWORD reason = GetLastError();
        CloseHandle(mutex);
        throwCannotOpen(path, reason);
    }
    return mutex;
}

}  // namespace

// The mutex comes before the handle: opened earlier, the handle could belong to a file that the
// save being waited for then replaces. Null means only that the file is missing; a missing folder
// is a different error and throws.
std::unique_ptr<HeldFile> HeldFile::openForSave(const QString& path) {
    const HANDLE saving = waitForOtherSaves(path);
    const HANDLE handle = Impl::openShared(path);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        ReleaseMutex(saving);
        CloseHandle(saving);
        if (reason == ERROR_FILE_NOT_FOUND)
            return nullptr;
        throwCannotOpen(path, reason);
    }
    // The Impl now owns both handles. A mutex can be released only by the thread that took it, so
    // the HeldFile must be destroyed on this thread.
    return std::unique_ptr<HeldFile>(new HeldFile(std::make_unique<Impl>(path, handle, saving)));
}

std::unique_ptr<HeldFile> HeldFile::openWithoutWaiting(const QString& path) {
    // With this flag a symbolic link is opened itself, not its target.
    const HANDLE handle = Impl::openShared(path, FILE_FLAG_OPEN_REPARSE_POINT);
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
    // Each read names its own offset, so every call starts at byte 0 wherever the handle's file
    // pointer stands. A 70000-byte file gives 65536 bytes, then 4464, then the end, which may come
    // as ERROR_HANDLE_EOF or as zero bytes.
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
    const HANDLE there = Impl::openShared(path, 0);
    // A path that cannot be opened, for whatever reason, counts as not being this file.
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
    beforeSaveStep(SaveStep::LinkHeldFile);
    // Windows makes a second name from a path, not a handle: the name must still be the file's.
    if (!isAt(impl_->path()))
        return false;
    if (CreateHardLinkW(native(path).c_str(), native(impl_->path()).c_str(), nullptr)) {
        // Set only once the link exists, because closeBeforeReplacement makes this name the path
        // by which the file is found again.
        impl_->setSecondName(path);
        return true;
    }
    const DWORD reason = GetLastError();
    // Here the volume or the permissions allow no second name, which the caller learns as false;
    // other errors, such as a name already taken, throw.
    if (reason == ERROR_INVALID_FUNCTION || reason == ERROR_NOT_SUPPORTED ||
        reason == ERROR_NOT_SAME_DEVICE || reason == ERROR_TOO_MANY_LINKS ||
        reason == ERROR_ACCESS_DENIED)
        return false;
    throw Exception(
        messages::cannotCreateFile(messages::absolutePath(path), systemerror::windowsText(reason)));
}

void HeldFile::moveTo(const QString& path) {
    // Renamed first, so that an exception leaves the stored path unchanged.
    renameWithoutReplacing(impl_->path(), path);
    impl_->setPath(path);
}

void HeldFile::removeName() {
    // The result is ignored: a name that is already gone raises no error.
    DeleteFileW(native(impl_->path()).c_str());
}

}  // namespace norvast
