#include "files/heldfile_posix.h"
#include "files/heldfile.h"
#include "files/savestep.h"

#include "platform/exception.h"
#include "platform/messages.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace norvast {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

[[noreturn]] void throwCannotOpen(const QString& path, int errorNumber) {
    throw Exception(messages::cannotOpenFile(messages::absolutePath(path),
                                             messages::systemErrorText(errorNumber)));
}

[[noreturn]] void throwCannotCreate(const QString& path, int errorNumber) {
    throw Exception(messages::cannotCreateFile(messages::absolutePath(path),
                                               messages::systemErrorText(errorNumber)));
}

}  // namespace

HeldFile::HeldFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HeldFile::~HeldFile() = default;

std::unique_ptr<HeldFile> HeldFile::openForSave(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT)
                return nullptr;
            throwCannotOpen(path, errno);
        }
        auto held = std::unique_ptr<HeldFile>(new HeldFile(std::make_unique<Impl>(native, fd)));
        // Advisory: only saves take it, so other programs read and write as they please.
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                throwCannotOpen(path, errno);
        }
        // The save that held it may have put another file in its place meanwhile.
        if (held->isAt(path))
            return held;
    }
}

std::unique_ptr<HeldFile> HeldFile::openWithoutWaiting(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        throwCannotOpen(path, errno);
    // Marks it as in use for removeStaleTemporaries; fails harmlessly when this save holds it
    // already as its source.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return std::unique_ptr<HeldFile>(new HeldFile(std::make_unique<Impl>(native, fd)));
}

QByteArray HeldFile::read() const {
    QByteArray bytes;
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(impl_->fd(), buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwCannotOpen(impl_->path(), errno);
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
        offset += got;
    }
}

FileAccess HeldFile::access() const {
    const struct stat status = impl_->status();
    return {unsigned(status.st_mode & 0777), unsigned(status.st_uid), unsigned(status.st_gid)};
}

qint64 HeldFile::nameCount() const {
    return qint64(impl_->status().st_nlink);
}

bool HeldFile::isAt(const QString& path) const {
    struct stat there {};
    return ::stat(QFile::encodeName(path).constData(), &there) == 0 &&
           sameFile(there, impl_->status());
}

bool HeldFile::isSameFileAs(const HeldFile& other) const {
    return sameFile(impl_->status(), other.impl_->status());
}

bool HeldFile::linkAs(const QString& path) const {
    beforeSaveStep(SaveStep::LinkHeldFile);
    const QByteArray target = QFile::encodeName(path);
    // Through the descriptor, so the name goes to the file that was read even if its own name
    // now stands for another.
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(impl_->fd());
    if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) ==
        0) {
        // Durable before the file's own name goes to the new one.
        syncFolderOf(target);
        return true;
    }
    const int reason = errno;
    if (reason == EPERM || reason == EOPNOTSUPP || reason == EXDEV || reason == EMLINK)
        return false;
    throwCannotCreate(path, reason);
}

void HeldFile::moveTo(const QString& path) {
    renameWithoutReplacing(impl_->path(), path);
    impl_->setPath(QFile::encodeName(path));
}

void HeldFile::removeName() {
    ::unlink(impl_->nativePath().constData());
}

}  // namespace norvast
