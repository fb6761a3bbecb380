#pragma once

#include "files/heldfile.h"
#include "platform/exception.h"
#include "platform/messages.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace norvast {

// Makes the entries of the folder holding `path` durable (new names, renames); a folder that
// cannot be synced is no failure.
void syncFolderOf(const QByteArray& path);

// The open descriptor behind a HeldFile, for the file-system layer's own use.
class HeldFile::Impl {
public:
    Impl(QByteArray path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~Impl() { ::close(fd_); }

    QString path() const { return QFile::decodeName(path_); }
    int fd() const { return fd_; }
    const QByteArray& nativePath() const { return path_; }
    void setPath(QByteArray path) { path_ = std::move(path); }

    struct stat status() const {
        struct stat status {};
        if (::fstat(fd_, &status) != 0)
            throw Exception(messages::cannotOpenFile(messages::absolutePath(path()),
                                                     messages::systemErrorText(errno)));
        return status;
    }

private:
    QByteArray path_;
    int fd_;
};

}  // namespace norvast
