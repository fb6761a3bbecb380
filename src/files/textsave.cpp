#include "files/textsave.h"

#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/lines.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#include <QSaveFile>
#else
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#endif

namespace norvast {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QString absolutePath(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

[[noreturn]] void throwCannotCreate(const QString& path, const QString& systemText) {
    throw Exception(messages::cannotCreateFile(absolutePath(path), systemText));
}

[[noreturn]] void throwStreamWriteError() {
    throw Exception(messages::streamWriteError());
}

#ifndef _WIN32

[[noreturn]] void throwCannotCreate(const QString& path, int errorNumber) {
    throwCannotCreate(path, messages::systemErrorText(errorNumber));
}

// The path up to and including its last "/", or empty for a name without a folder.
QByteArray folderPrefix(const QByteArray& path) {
    return path.left(path.lastIndexOf('/') + 1);
}

// The file a path finally names, following a chain of symbolic links, and its status when it
// exists. Relative link targets are taken from the folder of the link, as the kernel does.
struct ResolvedTarget {
    QByteArray path;
    bool exists = false;
    struct stat status {};
};

ResolvedTarget resolveTarget(const QString& path) {
    constexpr int kMaxLinks = 40;
    ResolvedTarget target;
    target.path = QFile::encodeName(path);
    if (target.path.isEmpty())
        throwCannotCreate(path, ENOENT);
    if (target.path.endsWith('/'))
        throwCannotCreate(path, EISDIR);
    for (int hops = 0;; ++hops) {
        if (::lstat(target.path.constData(), &target.status) != 0) {
            if (errno != ENOENT)
                throwCannotCreate(path, errno);
            target.exists = false;
            return target;
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        if (hops == kMaxLinks)
            throwCannotCreate(path, ELOOP);
        QByteArray link(std::max<qsizetype>(target.status.st_size, PATH_MAX) + 1,
                        Qt::Uninitialized);
        const ssize_t length =
            ::readlink(target.path.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            throwCannotCreate(path, errno);
        if (length >= link.size())
            throwCannotCreate(path, ENAMETOOLONG);
        link.truncate(length);
        target.path = link.startsWith('/') ? link : folderPrefix(target.path) + link;
    }
}

// Refuses a target the user may not write, even where the process could: root ignores the
// permission bits, and a rename needs only the folder to be writable.
void checkReplaceable(const QString& path, const ResolvedTarget& target) {
    if (!target.exists)
        return;
    if (S_ISDIR(target.status.st_mode))
        throwCannotCreate(path, EISDIR);
    if (!S_ISREG(target.status.st_mode) || !(target.status.st_mode & S_IWUSR))
        throwCannotCreate(path, EACCES);
    if (::access(target.path.constData(), W_OK) != 0)
        throwCannotCreate(path, errno);
}

// A uniquely named file beside the target; removed again unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(const QString& path, const QByteArray& targetPath, mode_t mode) {
        constexpr int kAttempts = 100;
        const QByteArray prefix = folderPrefix(targetPath) + ".norvast-";
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            path_ =
                prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
            fd_ =
                ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
            if (fd_ >= 0)
                return;
            if (errno != EEXIST && errno != EINTR)
                throwCannotCreate(path, errno);
        }
        throwCannotCreate(path, EEXIST);
    }
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(path_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void writeAll(const QByteArray& bytes) {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, size_t(std::min<qsizetype>(left, 1 << 30)));
            if (written < 0 && errno == EINTR)
                continue;
            // A short write that makes no progress is a full disk or a file-size limit (EFBIG).
            if (written <= 0)
                throwStreamWriteError();
            data += written;
            left -= written;
        }
    }

    // Takes over the owner and the permission bits of the file it replaces (not the set-id
    // bits). Both are best effort: a file we cannot give away stays ours, and one we cannot
    // change stays 0600, which never exposes more than the old file did.
    void copyOwnershipAndMode(const struct stat& status) {
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
            [[maybe_unused]] const int owned = ::fchown(fd_, status.st_uid, status.st_gid);
        }
        [[maybe_unused]] const int moded = ::fchmod(fd_, status.st_mode & 0777);
    }

    void syncAndClose() {
        const bool synced = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!synced || !closed)
            throwStreamWriteError();
    }

    void renameOver(const QString& path, const QByteArray& targetPath) {
        if (::rename(path_.constData(), targetPath.constData()) != 0)
            throwCannotCreate(path, errno);
        renamed_ = true;
    }

private:
    QByteArray path_;
    int fd_ = -1;
    bool renamed_ = false;
};

// Makes the rename itself durable. The file is already in place, so a folder that cannot be
// synced (some file systems refuse) is no reason to report the save as failed.
void syncFolderOf(const QByteArray& targetPath) {
    QByteArray folder = folderPrefix(targetPath);
    if (folder.isEmpty())
        folder = ".";
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

#else

QString windowsErrorText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const QString text = QString::fromWCharArray(buffer, int(length)).trimmed();
    LocalFree(buffer);
    return text;
}

#endif

// The lines as the list holds them after it is filled from their joined text: each line
// followed by CR LF, and every break still inside a line (CR LF, lone CR, lone LF, or a
// separator that splitLines breaks at) made CR LF. A CR that ends a line is a lone CR, since
// the joined text follows it with CR LF. One pass, so large files stay cheap.
QString listText(const QStringList& lines) {
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        const qsizetype length = line.size();
        qsizetype start = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t c = line[i].unicode();
            if (c != u'\r' && c != u'\n' && c != u'\u2028' && c != u'\u2029')
                continue;
            text += QStringView(line).sliced(start, i - start);
            text += kLineBreak;
            if (c == u'\r' && i + 1 < length && line[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        text += QStringView(line).sliced(start);
        text += kLineBreak;
    }
    return text;
}

}  // namespace

QByteArray encodeSaveFormat(const QStringList& lines, const CodePage& codePage) {
    if (lines.isEmpty())
        return {};
    QByteArray bytes;
    if (codePage.number() == CodePage::kUtf8)
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    bytes += codePage.encode(listText(lines));
    return bytes;
}

#ifndef _WIN32

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const ResolvedTarget target = resolveTarget(path);
    checkReplaceable(path, target);
    // A new file gets 0666 less the umask from open() itself; a replacement starts private and
    // takes the old file's mode before it becomes visible.
    TemporaryFile file(path, target.path, target.exists ? 0600 : 0666);
    file.writeAll(bytes);
    if (target.exists)
        file.copyOwnershipAndMode(target.status);
    file.syncAndClose();
    file.renameOver(path, target.path);
    syncFolderOf(target.path);
}

#else

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.exists() && (info.isDir() || !info.isWritable()))
        throwCannotCreate(path, windowsErrorText(ERROR_ACCESS_DENIED));
    // QSaveFile follows a symbolic link, writes a temporary file beside its target, flushes it
    // and replaces the target with MoveFileEx; cancelled or failed, it removes the temporary.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throwStreamWriteError();
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError)
            throwStreamWriteError();
        throwCannotCreate(path, file.errorString());
    }
}

#endif

void saveLines(const QString& path, const Lines& lines, const CodePage& codePage) {
    writeFileAtomically(path, encodeSaveFormat(lines.toStringList(), codePage));
}

}  // namespace norvast
