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
    Impl(QString path, HANDLE handle) : path_(std::move(path)), handle_(handle) {}
    ~Impl() { close(); }

    const QString& path() const { return path_; }
    void setPath(QString path) { path_ = std::move(path); }
    void setSecondName(QString path) { secondName_ = std::move(path); }
    HANDLE handle() const { return handle_; }

    // Windows replaces no file that is open under any of its names: the file is let go just
    // before, and read from then on through the second name linkAs gave it.
    void closeBeforeReplacement() const {
        close();
        if (!secondName_.isEmpty())
            path_ = secondName_;
    }
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    BY_HANDLE_FILE_INFORMATION information() const {
        // Let go for a replacement, the file is looked at through its second name.
        const HANDLE handle =
            isOpen() ? handle_
                     : CreateFileW(messages::absolutePath(path_).toStdWString().c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

    // Saves lock one byte far past any real file's end: Windows locks are binding, and one over
    // the data would stop other programs reading it.
    bool lock(bool wait) {
        OVERLAPPED at{};
        at.Offset = 0xFFFFFFFE;
        at.OffsetHigh = 0x7FFFFFFF;
        locked_ =
            LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY), 0,
                       1, 0, &at);
        return locked_;
    }

private:
    void close() const {
        if (handle_ == INVALID_HANDLE_VALUE)
            return;
        if (locked_) {
            OVERLAPPED at{};
            at.Offset = 0xFFFFFFFE;
            at.OffsetHigh = 0x7FFFFFFF;
            UnlockFileEx(handle_, 0, 1, 0, &at);
            locked_ = false;
        }
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

    mutable QString path_;
    QString secondName_;
    mutable HANDLE handle_;
    mutable bool locked_ = false;
};

}  // namespace norvast
