/*
 * Does the POSIX side of saving a file by replacement. A caller resolves the path and checks it,
 * then builds a pending file, which writes the whole content into an unnamed or hidden file in the
 * given folder, and finally gives that file its real name, either as a new entry or in exchange
 * for the old one. Until that step the old file is untouched, and a failure throws an Exception
 * and drops the new file. An exclusive flock on each temporary links the saves to the cleanup at
 * the end, which deletes only the leftovers it can lock itself.
 */
#include "files/filesystem.h"

#include "files/heldfile.h"
#include "files/heldfile_posix.h"
#include "files/savestep.h"
#include "platform/exception.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace norvast {

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

[[noreturn]] void throwCannotCreate(const QString& path, int errorNumber) {
    throw Exception(messages::cannotCreateFile(messages::absolutePath(path),
                                               messages::systemErrorText(errorNumber)));
}

[[noreturn]] void throwWriteError(const QString& path, int errorNumber) {
    throw Exception(messages::streamWriteError(messages::absolutePath(path),
                                               messages::systemErrorText(errorNumber)));
}

// The path up to and including its last "/", or empty for a name without a folder.
QByteArray folderPrefix(const QByteArray& path) {
    // Without a "/", lastIndexOf gives -1 and left(0) is empty; "a/b" gives "a/" and "/b" gives
    // "/".
    return path.left(path.lastIndexOf('/') + 1);
}

// Keeps the trailing "/", so a file in the root yields "/" and not an empty name. A bare file name
// yields "." because the system calls refuse an empty path.
QByteArray folderOf(const QByteArray& path) {
    const QByteArray folder = folderPrefix(path);
    return folder.isEmpty() ? QByteArray(".") : folder;
}

// Keeps the nine permission bits only; set-user-ID, set-group-ID and sticky bits are dropped and
// so never reach a replacement file.
FileAccess accessOf(const struct stat& status) {
    return {unsigned(status.st_mode & 0777), unsigned(status.st_uid), unsigned(status.st_gid)};
}

// Makes renames and new names in `folder` durable. The files are already in place, so a
// folder that cannot be synced (some file systems refuse) is no reason to fail the save.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QByteArray randomTemporaryName(const QByteArray& folder) {
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    return prefix + QFile::encodeName(newTemporaryName());
}

}  // namespace

// Syncs the folder that holds `path`, not the file itself. HeldFile::linkAs relies on it to get a
// second name onto disk before the save goes on.
void syncFolderOf(const QByteArray& path) {
    syncFolder(folderOf(path));
}

// Follows links by hand, so that the save later replaces the file at the end of the chain and the
// links stay in place. A link whose target is missing yields that target with exists = false, so
// the file is created there. For example, "a/link" pointing to "../c" becomes "a/../c", and the
// next round looks at that.
ResolvedFile resolveFile(const QString& path) {
    constexpr int kMaxLinks = 40;
    QByteArray current = nativePath(path);
    if (current.isEmpty())
        throwCannotCreate(path, ENOENT);
    if (current.endsWith('/'))
        throwCannotCreate(path, EISDIR);
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(current.constData(), &status) != 0) {
            if (errno != ENOENT)
                throwCannotCreate(path, errno);
            return {QFile::decodeName(current), false, std::nullopt};
        }
        if (!S_ISLNK(status.st_mode)) {
            if (S_ISDIR(status.st_mode))
                throwCannotCreate(path, EISDIR);
            return {QFile::decodeName(current), true, accessOf(status)};
        }
        // Forty links are followed; a forty-first ends the walk, which also stops links that form
        // a circle.
        if (hops == kMaxLinks)
            throwCannotCreate(path, ELOOP);
        // st_size can be 0 for links in special file systems such as /proc, hence the lower bound
        // of PATH_MAX. The extra byte makes truncation visible: readlink cuts silently, so a
        // result that fills the buffer may be incomplete and is refused below.
        QByteArray link(std::max<qsizetype>(status.st_size, PATH_MAX) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(current.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            throwCannotCreate(path, errno);
        if (length >= link.size())
            throwCannotCreate(path, ENAMETOOLONG);
        // readlink adds no terminating zero; the length it returned is what ends the target.
        link.truncate(length);
        // Relative targets are taken from the link's folder, as the kernel does.
        current = link.startsWith('/') ? link : folderPrefix(current) + link;
    }
}

// Runs on a resolved target, so stat meets no link unless the path changed since. Errors name
// `messagePath`, the path the caller chose for messages, and not the resolved one.
void checkReplaceable(const QString& messagePath, const ResolvedFile& target) {
    const QByteArray native = nativePath(target.path);
    if (target.exists) {
        struct stat status {};
        if (::stat(native.constData(), &status) != 0)
            throwCannotCreate(messagePath, errno);
        // Root ignores permission bits; read-only still means read-only.
        if (!S_ISREG(status.st_mode) || !(status.st_mode & S_IWUSR))
            throwCannotCreate(messagePath, EACCES);
        // Catches what the mode bits do not show, such as a file system mounted read-only or a
        // file owned by someone else.
        if (::access(native.constData(), W_OK) != 0)
            throwCannotCreate(messagePath, errno);
    }
    // The new file is made beside the old one and renamed over it.
    checkFolderWritable(messagePath, QFile::decodeName(folderOf(native)));
}

// Making or renaming an entry needs write permission on the folder, and search permission to reach
// names inside it. stat follows links, so a link to a folder passes.
void checkFolderWritable(const QString& messagePath, const QString& folder) {
    const QByteArray native = nativePath(folder);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        throwCannotCreate(messagePath, errno);
    if (!S_ISDIR(status.st_mode))
        throwCannotCreate(messagePath, ENOTDIR);
    if (::access(native.constData(), W_OK | X_OK) != 0)
        throwCannotCreate(messagePath, errno);
}

// Succeeds when the folder is there already, so two saves that create it at the same moment both
// go on.
void makeFolder(const QString& path) {
    const QByteArray native = nativePath(path);
    if (::mkdir(native.constData(), 0777) == 0) {
        struct stat parent {};
        // A folder that root makes inside another user's folder is handed to that user, who could
        // not write in it otherwise. A failure here leaves the folder with root and is not
        // reported.
        if (::geteuid() == 0 && ::stat(folderOf(native).constData(), &parent) == 0 &&
            parent.st_uid != 0) [[maybe_unused]]
            const int given = ::chown(native.constData(), parent.st_uid, parent.st_gid);
        return;
    }
    // Taken before the stat below, which may overwrite errno.
    const int reason = errno;
    struct stat status {};
    if (reason == EEXIST && ::stat(nativePath(path).constData(), &status) == 0 &&
        S_ISDIR(status.st_mode))
        return;
    throw Exception(messages::unableToCreateDirectory(messages::absolutePath(path),
                                                      messages::systemErrorText(reason)));
}

// Looks at the entry itself, so a link counts even when its target is missing. A failed lstat
// gives false whatever the reason.
bool entryExists(const QString& path) {
    struct stat status {};
    return ::lstat(nativePath(path).constData(), &status) == 0;
}

// A link to a regular file is not plain here, because lstat does not follow it.
bool isPlainFile(const QString& path) {
    struct stat status {};
    return ::lstat(nativePath(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isLink(const QString& path) {
    struct stat status {};
    return ::lstat(nativePath(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Owns the descriptor and, when there is one, the hidden name of the new file. After construction
// the content is complete; publishAsNew or swapWith then names it once. Destruction before that
// removes the file, and afterwards only closes it.
class PendingFile::Impl {
public:
    Impl(const QString& folder, const QString& messagePath, const QByteArray& bytes,
         const std::optional<FileAccess>& access, Durability durability)
        : folder_(nativePath(folder)), messagePath_(messagePath), durability_(durability) {
        if (folder_.isEmpty())
            folder_ = ".";
        try {
            // With an access to copy, the file starts as 0600, so nobody else can open it while
            // the content is written and before applyAccess has run. Otherwise it gets 0666 less
            // the umask, like any newly made file.
            open(access ? 0600 : 0666);
            writeAll(bytes);
            if (access)
                applyAccess(*access);
            // Flushed before any final name leads to the file; in the other order a crash could
            // leave the name pointing at missing content. It comes after applyAccess, so the new
            // mode and owner are covered too.
            if (durability_ != Durability::Unflushed) {
                beforeSaveStep(SaveStep::FlushFile);
                if (::fsync(fd_) != 0)
                    throwWriteError(messagePath_, errno);
            }
        } catch (...) {
            // A constructor that throws never reaches the destructor, so the cleanup has to happen
            // here.
            discard();
            throw;
        }
    }

    ~Impl() { discard(); }

    // Fails with EEXIST when `path` is taken, on both branches. published_ is still false then, so
    // the destructor drops the new file.
    void publishAsNew(const QString& path) {
        beforeSaveStep(SaveStep::NameNewFile);
        const QByteArray target = nativePath(path);
        if (name_.isEmpty()) {
            if (!linkUnnamed(target))
                throwCannotCreate(path, errno);
        } else {
            // link() never replaces an existing entry; the hidden name goes afterwards.
            if (::link(name_.constData(), target.constData()) != 0)
                throwCannotCreate(path, errno);
            ::unlink(name_.constData());
        }
        published_ = true;
        nameTaken(target);
    }

    // Puts the new file at `path` and returns what it pushed aside, held open under a hidden name,
    // or null when nothing was set aside. With the exchange, that is whatever stood at `path`, be
    // it `expected` or not, and the caller tells them apart. In the fallback a file that is still
    // `expected` is simply replaced, and only a different one is returned.
    std::unique_ptr<HeldFile> swapWith(const QString& path, const HeldFile* expected) {
        const QByteArray target = nativePath(path);
        giveHiddenName(path);
        // A copy of the new file's hidden name, which after an exchange belongs to the old file.
        const QByteArray mine = name_;
        beforeSaveStep(SaveStep::SwapIntoPlace);
#ifdef RENAME_EXCHANGE
        // Both names change in one step, so `path` leads to a complete file at every moment.
        if (::renameat2(AT_FDCWD, mine.constData(), AT_FDCWD, target.constData(),
                        RENAME_EXCHANGE) == 0) {
            // Must be set before the open below, which can throw: discard would otherwise unlink
            // the hidden name, and with it the old file.
            published_ = true;
            nameTaken(target);
            // The hidden name now stands for what was at `path`.
            return HeldFile::openWithoutWaiting(QFile::decodeName(mine));
        }
        // These errors mean that the exchange is not supported here, or, for ENOENT, that one of
        // the names is missing: an exchange needs both, so a free `path` ends up in the plain
        // rename below.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT)
            throwCannotCreate(path, errno);
#endif
        std::unique_ptr<HeldFile> displaced;
        if (expected && entryExists(path) && !expected->isAt(path)) {
            // Another file took the name meanwhile: it goes aside, and ours takes a free name.
            const QByteArray aside = randomTemporaryName(folder_);
            renameWithoutReplacing(path, QFile::decodeName(aside));
            displaced = HeldFile::openWithoutWaiting(QFile::decodeName(aside));
            // link and not rename, because `path` may have been taken again since the file was
            // moved aside; link then fails with EEXIST instead of replacing that newcomer.
            if (::link(mine.constData(), target.constData()) != 0)
                throwCannotCreate(path, errno);
            ::unlink(mine.constData());
        } else if (::rename(mine.constData(), target.constData()) != 0) {
            throwCannotCreate(path, errno);
        }
        published_ = true;
        nameTaken(target);
        return displaced;
    }

    // Copies extended attributes one by one and skips those that cannot be read or set, so a file
    // system without them does not fail the save.
    void takeAttributesOf(const HeldFile& file, bool withTimes) {
        const int from = file.impl().fd();
        QByteArray names(4096, Qt::Uninitialized);
        ssize_t length = ::flistxattr(from, names.data(), size_t(names.size()));
        // The list is longer than 4096 bytes: a call with size 0 asks for the length needed, and
        // the list is read again.
        if (length < 0 && errno == ERANGE) {
            names.resize(qsizetype(::flistxattr(from, nullptr, 0)) + 1);
            length = ::flistxattr(from, names.data(), size_t(names.size()));
        }
        for (qsizetype at = 0; length > 0 && at < qsizetype(length);) {
            const char* name = names.constData() + at;
            // The names lie back to back, each ended by a zero byte: after "user.a" at 0, the next
            // one starts at 6 + 1 = 7.
            at += qsizetype(std::strlen(name)) + 1;
            const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
            if (size < 0)
                continue;
            QByteArray value(qsizetype(size), Qt::Uninitialized);
            // The value may have grown since its size was asked; the read then fails and the
            // attribute is left out.
            const ssize_t got = ::fgetxattr(from, name, value.data(), size_t(value.size()));
            if (got >= 0) [[maybe_unused]]
                const int set = ::fsetxattr(fd_, name, value.constData(), size_t(got), 0);
        }
        if (withTimes) {
            struct stat status {};
            if (::fstat(from, &status) == 0) {
                // futimens expects the access time first and the modification time second.
                const struct timespec times[2] = {status.st_atim, status.st_mtim};
                [[maybe_unused]] const int timed = ::futimens(fd_, times);
            }
        }
    }

private:
    // Below Durability::Full the folder is not synced here; makeNamesDurable lets a caller do that
    // separately.
    void nameTaken(const QByteArray& target) const {
        if (durability_ == Durability::Full)
            syncFolder(folderOf(target));
    }

    // An unnamed file cannot replace anything by itself: it gets a hidden name first.
    void giveHiddenName(const QString& path) {
        if (!name_.isEmpty())
            return;
        beforeSaveStep(SaveStep::NameNewFile);
        for (int attempt = 0;; ++attempt) {
            const QByteArray hidden = randomTemporaryName(folder_);
            if (linkUnnamed(hidden)) {
                // Recorded only once the link exists, so discard removes it if the swap fails.
                name_ = hidden;
                return;
            }
            // Only a name already in use is worth another try; attempts 0 to 100 make 101 names at
            // most.
            if (errno != EEXIST || attempt == 100)
                throwCannotCreate(path, errno);
        }
    }

    void discard() {
        // After a swap the hidden name may stand for the old file, so published_ decides whether
        // it may be removed, not name_ alone.
        if (!name_.isEmpty() && !published_)
            ::unlink(name_.constData());
        name_.clear();
        if (fd_ >= 0)
            ::close(fd_);  // also releases the lock that marks the file as in use
        fd_ = -1;
    }

    void open(mode_t mode) {
        beforeSaveStep(SaveStep::CreateFile);
#ifdef O_TMPFILE
        // An unnamed file vanishes with its last descriptor, so a killed save leaves nothing to
        // clean up.
        fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            // Held until the file is published or dropped; see removeStaleTemporaries.
            ::flock(fd_, LOCK_EX | LOCK_NB);
            return;
        }
        // Only a file system without unnamed files falls back to a hidden name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            throwCannotCreate(messagePath_, errno);
#endif
        for (int attempt = 0;; ++attempt) {
            name_ = randomTemporaryName(folder_);
            fd_ =
                ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd_ >= 0 && holdsItsName())
                break;
            // A file lost to a cleanup counts as a taken name and leads to another try. The reason
            // is read before close, which may change errno.
            const int reason = fd_ >= 0 ? EEXIST : errno;
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = -1;
            if ((reason != EEXIST && reason != EINTR) || attempt == 100) {
                // Cleared so that discard does not unlink an entry that may belong to another
                // save.
                name_.clear();
                throwCannotCreate(messagePath_, reason);
            }
        }
    }

    // Locks the new file, which tells removeStaleTemporaries that it is in use. Between its
    // creation and the lock another save's cleanup may have taken it for abandoned and removed
    // it: then the name no longer leads to this file, and the caller makes another.
    bool holdsItsName() {
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
            return false;
        struct stat mine {};
        struct stat named {};
        // Device and inode together identify a file; the same name alone could already be a
        // different one.
        return ::fstat(fd_, &mine) == 0 && ::lstat(name_.constData(), &named) == 0 &&
               mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
    }

    // Returns false with errno set, which the callers read. The entry under /proc is a link to the
    // open file, so AT_SYMLINK_FOLLOW is needed to name the file and not that link.
    bool linkUnnamed(const QByteArray& target) {
        const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd_);
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, target.constData(),
                     AT_SYMLINK_FOLLOW) == 0)
            return true;
        // ENOENT can also mean that the target's folder is missing. Only when /proc itself is
        // absent is the second way tried.
        if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0)
            return false;
#ifdef AT_EMPTY_PATH
        // Without /proc; needs the right to look up files by descriptor.
        return ::linkat(fd_, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0;
#else
        return false;
#endif
    }

    void writeAll(const QByteArray& bytes) {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            beforeSaveStep(SaveStep::WriteFile);
            // write may take less than it is given, so the loop carries on from where it stopped.
            // One call asks for at most 1 GiB: 2.5 GiB needs at least three.
            const ssize_t written = ::write(fd_, data, size_t(std::min<qsizetype>(left, 1 << 30)));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throwWriteError(messagePath_, errno);
            // Without this, a write that accepts nothing would repeat forever.
            if (written == 0)
                throwWriteError(messagePath_, ENOSPC);
            data += written;
            left -= written;
        }
    }

    // Best effort: a file we cannot give away stays ours, and one we cannot change stays
    // 0600, which never exposes more than the file it stands for.
    void applyAccess(const FileAccess& access) {
        const bool sameOwner = access.owner == unsigned(::geteuid());
        if (!sameOwner || access.group != unsigned(::getegid())) {
            // Only root may give a file away; an owner may still hand it to one of its groups.
            if (::fchown(fd_, uid_t(access.owner), gid_t(access.group)) != 0 && sameOwner) {
                // An owner of -1 leaves the owner unchanged, so only the group is asked for.
                [[maybe_unused]] const int grouped = ::fchown(fd_, uid_t(-1), gid_t(access.group));
            }
        }
        [[maybe_unused]] const int moded = ::fchmod(fd_, mode_t(access.mode));
    }

    // Never empty once constructed: "." stands for the current folder.
    QByteArray folder_;
    QString messagePath_;
    QByteArray name_;  // empty while the file has no name
    Durability durability_;
    int fd_ = -1;
    // From here on neither the new file nor its former hidden name is removed by discard.
    bool published_ = false;
};

PendingFile::PendingFile(const QString& folder, const QString& messagePath, const QByteArray& bytes,
                         const std::optional<FileAccess>& access, Durability durability)
    : impl_(std::make_unique<Impl>(folder, messagePath, bytes, access, durability)) {}

// Defined here, where Impl is complete, as deleting it through the unique_ptr requires.
PendingFile::~PendingFile() = default;

void PendingFile::publishAsNew(const QString& path) {
    impl_->publishAsNew(path);
}

std::unique_ptr<HeldFile> PendingFile::swapWith(const QString& path, const HeldFile* expected) {
    return impl_->swapWith(path, expected);
}

void PendingFile::takeAttributesOf(const HeldFile& file, bool withTimes) {
    impl_->takeAttributesOf(file, withTimes);
}

// Syncs whatever durability the pending files had; an empty name means the current folder, and
// failures are not reported.
void makeNamesDurable(const QString& folder) {
    syncFolder(folder.isEmpty() ? QByteArray(".") : nativePath(folder));
}

// Moves an entry aside without ever overwriting one: a taken `to` throws. In the fallback both
// names exist for a moment, so an interruption there leaves an extra name and loses no file.
void renameWithoutReplacing(const QString& from, const QString& to) {
    beforeSaveStep(SaveStep::RenameAside);
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0) {
        syncFolder(folderOf(target));
        return;
    }
    // Only a missing feature leads to the fallback; other errors, such as EEXIST, are the real
    // answer.
    if (errno != EINVAL && errno != ENOSYS)
        throwCannotCreate(to, errno);
#endif
    // A second name, then the first one removed: never replaces, and a link stays a link.
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), 0) != 0)
        throwCannotCreate(to, errno);
    ::unlink(source.constData());
    syncFolder(folderOf(target));
}

// Clears what killed saves left in `folder`. Entries that cannot be opened or locked are passed
// over, and a folder that cannot be read is no error.
void removeStaleTemporaries(const QString& folder) {
    const QByteArray native = nativePath(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* dir = ::opendir(native.constData());
    if (dir == nullptr)
        return;
    const QByteArray prefix = native.endsWith('/') ? native : native + '/';
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(QFile::decodeName(name)))
            continue;
        const QByteArray path = prefix + name;
        // O_NOFOLLOW keeps a link with a matching name from leading elsewhere, and O_NONBLOCK
        // keeps a named pipe from blocking the open.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        // A save in progress holds its lock; a killed one holds nothing.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace norvast
