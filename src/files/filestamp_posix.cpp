/*
 * Reads a file's permission bits and times with stat and sets the times of another with utimensat,
 * converting between timespec and a single signed count of nanoseconds.
 */
#include "files/filestamp.h"

#include "platform/exception.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace norvast {

namespace {

constexpr qint64 kNanoseconds = 1000000000;

qint64 nanoseconds(const struct timespec& time) {
    return qint64(time.tv_sec) * kNanoseconds + time.tv_nsec;
}

struct timespec timespecOf(qint64 ns) {
    struct timespec time {};
    time.tv_sec = time_t(ns / kNanoseconds);
    time.tv_nsec = long(ns % kNanoseconds);
    // Division truncates toward zero, so a time before 1970 can leave a negative remainder, which
    // utimensat refuses. For -1 ns the parts are 0 s and -1 ns, which become -1 s and 999999999
    // ns.
    if (time.tv_nsec < 0) {
        time.tv_nsec += kNanoseconds;
        --time.tv_sec;
    }
    return time;
}

}  // namespace

FileStamp readFileStamp(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw Exception(messages::cannotOpenFile(messages::absolutePath(path),
                                                 messages::systemErrorText(errno)));
    // The mask drops the file type and the set-user-ID, set-group-ID and sticky bits.
    return {unsigned(status.st_mode & 0777), nanoseconds(status.st_atim),
            nanoseconds(status.st_mtim)};
}

void applyFileTimes(const QString& path, const FileStamp& stamp) {
    // utimensat takes the access time first, then the modification time.
    const struct timespec times[2] = {timespecOf(stamp.accessedNs), timespecOf(stamp.modifiedNs)};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw Exception(messages::cannotCreateFile(messages::absolutePath(path),
                                                   messages::systemErrorText(errno)));
}

FileAccess ownAccess(const FileStamp& stamp) {
    return {stamp.mode, unsigned(::geteuid()), unsigned(::getegid())};
}

}  // namespace norvast
