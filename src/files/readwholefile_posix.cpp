#include "files/readwholefile.h"

#include "files/filenames.h"
#include "platform/exception.h"
#include "platform/messages.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace norvast {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

private:
    int fd_;
};

[[noreturn]] void throwCannotOpen(const QString& path, int errorNumber) {
    throw Exception(messages::cannotOpenFile(messages::absolutePath(path),
                                             messages::systemErrorText(errorNumber)));
}

}  // namespace

QByteArray readWholeFile(const QString& path) {
    requireEncodableFileName(path);
    const QByteArray nativePath = QFile::encodeName(path);
    int fd;
    do {
        // Non-blocking, so that opening a pipe without a writer cannot hang the window.
        fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwCannotOpen(path, errno);
    const FileDescriptor file(fd);

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throwCannotOpen(path, errno);
    if (S_ISDIR(status.st_mode))
        throwCannotOpen(path, EISDIR);
    // Only files have an end: a pipe, socket or device such as /dev/zero could be read forever.
    if (!S_ISREG(status.st_mode))
        throwCannotOpen(path, EINVAL);

    // One allocation; the loop still copes with a file that changes size while it is read,
    // and with files that report no size.
    QByteArray content;
    const qsizetype chunk = 1 << 16;
    qsizetype used = 0;
    content.resize(status.st_size > 0 ? qsizetype(status.st_size) + 1 : chunk);
    for (;;) {
        if (used == content.size())
            content.resize(content.size() + std::max(chunk, content.size() / 2));
        const ssize_t got = ::read(fd, content.data() + used, size_t(content.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwCannotOpen(path, errno);
        }
        if (got == 0)
            break;
        used += got;
    }
    content.truncate(used);
    return content;
}

}  // namespace norvast
