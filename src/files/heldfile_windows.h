#pragma once

#include "files/heldfile.h"
#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QString>

#include <windows.h>

#include <utility>

namespace norvast {

// The handle behind a HeldFile, for the file-system layer's own use.
class HeldFile::Impl {
public:
    // `saving` is the mutex that saves of this file take, owned by this thread, or null.
    Impl(QString path, HANDLE handle, HANDLE saving = nullptr)
        : path_(std::move(path)), handle_(handle), saving_(saving) {}
    ~Impl() {
        close();
        if (saving_ != nullptr) {
            ReleaseMutex(saving_);
            CloseHandle(saving_);
        }
    }

    const QString& path() const { return path_; }
    void setPath(QString path) { path_ = std::move(path); }
    void setSecondName(QString path) { secondName_ = std::move(path); }
    HANDLE handle() const { return handle_; }
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Windows replaces no file that is open under any of its names: the file is let go just
    // before and opened again afterwards through the second name linkAs gave it.
    void closeBeforeReplacement() const {
        close();
        if (!secondName_.isEmpty())
            path_ = secondName_;
    }
    void reopenAfterReplacement() const {
        if (!isOpen() && !secondName_.isEmpty())
            handle_ = openShared(path_);
    }

    BY_HANDLE_FILE_INFORMATION information() const {
        const HANDLE handle = isOpen() ? handle_ : openShared(path_);
        BY_HANDLE_FILE_INFORMATION info{};
        const bool found = GetFileInformationByHandle(handle, &info) != 0;
        const DWORD reason = GetLastError();
        if (handle != handle_ && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        if (!found)
            throw Exception(messages::cannotOpenFile(messages::absolutePath(path_),
                                                     systemerror::windowsText(reason)));
        return info;
    }

    // Every kind of sharing: other programs go on reading, writing and renaming it.
    static HANDLE openShared(const QString& path, DWORD flags = 0) {
        return CreateFileW(messages::absolutePath(path).toStdWString().c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    }

private:
    void close() const {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

    mutable QString path_;
    QString secondName_;
    mutable HANDLE handle_;
    HANDLE saving_;
};

}  // namespace norvast
