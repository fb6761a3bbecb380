#include "files/filesystem.h"

#include "files/heldfile.h"
#include "files/heldfile_windows.h"
#include "files/savestep.h"

#include "platform/exception.h"
#include "platform/messages.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

#include <algorithm>
#include <vector>

namespace norvast {

namespace {

std::wstring native(const QString& path) {
    return messages::absolutePath(path).toStdWString();
}

[[noreturn]] void throwCannotCreate(const QString& path, DWORD error) {
    throw Exception(
        messages::cannotCreateFile(messages::absolutePath(path), systemerror::windowsText(error)));
}

[[noreturn]] void throwWriteError(const QString& path, DWORD error) {
    throw Exception(
        messages::streamWriteError(messages::absolutePath(path), systemerror::windowsText(error)));
}

QString temporaryPath(const QString& folder) {
    return QDir(folder).filePath(newTemporaryName());
}

}  // namespace

ResolvedFile resolveFile(const QString& path) {
    if (path.isEmpty())
        throwCannotCreate(path, ERROR_PATH_NOT_FOUND);
    QFileInfo info(path);
    QString current = path;
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == 40)
            throwCannotCreate(path, ERROR_CANT_RESOLVE_FILENAME);
        current = info.symLinkTarget();
        info = QFileInfo(current);
    }
    if (info.isDir())
        throwCannotCreate(path, ERROR_ACCESS_DENIED);
    // Windows files take their access from the folder they are made in.
    return {current, info.exists(), std::nullopt};
}

void checkReplaceable(const QString& messagePath, const ResolvedFile& target) {
    if (target.exists) {
        const DWORD attributes = GetFileAttributesW(native(target.path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            throwCannotCreate(messagePath, ERROR_ACCESS_DENIED);
    }
    checkFolderWritable(messagePath, QFileInfo(target.path).path());
}

void checkFolderWritable(const QString& messagePath, const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        throwCannotCreate(messagePath, ERROR_PATH_NOT_FOUND);
    if (!info.isDir())
        throwCannotCreate(messagePath, ERROR_DIRECTORY);
}

void makeFolder(const QString& path) {
    if (CreateDirectoryW(native(path).c_str(), nullptr))
        return;
    const DWORD reason = GetLastError();
    if (reason == ERROR_ALREADY_EXISTS && QFileInfo(path).isDir())
        return;
    throw Exception(messages::unableToCreateDirectory(messages::absolutePath(path),
                                                      systemerror::windowsText(reason)));
}

bool entryExists(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

bool isPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// Only symbolic links and junctions lead elsewhere; other reparse points (cloud placeholders,
// deduplicated files) are the files themselves.
bool isLink(const QString& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(native(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
            found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

// The file stays open from its creation until it has its final name, and it is opened without
// delete sharing: removeStaleTemporaries in another save (another thread or process) cannot
// remove it meanwhile. It is renamed through its own handle for the same reason.
class PendingFile::Impl {
public:
    Impl(const QString& folder, const QString& messagePath, const QByteArray& bytes, bool readOnly,
         Durability durability)
        : messagePath_(messagePath), readOnly_(readOnly) {
        beforeSaveStep(SaveStep::CreateFile);
        for (int attempt = 0;; ++attempt) {
            path_ = temporaryPath(folder.isEmpty() ? QStringLiteral(".") : folder);
            handle_ = CreateFileW(native(path_).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle_ != INVALID_HANDLE_VALUE)
                break;
            const DWORD reason = GetLastError();
            if (reason != ERROR_FILE_EXISTS || attempt == 100)
                throwCannotCreate(messagePath, reason);
        }
        try {
            beforeSaveStep(SaveStep::WriteFile);
            write(bytes);
            if (durability != Durability::Unflushed) {
                beforeSaveStep(SaveStep::FlushFile);
                if (!FlushFileBuffers(handle_))
                    throwWriteError(messagePath, GetLastError());
            }
        } catch (...) {
            discard();
            throw;
        }
    }

    ~Impl() {
        if (handle_ != INVALID_HANDLE_VALUE)
            discard();
    }

    void publishAsNew(const QString& path) {
        beforeSaveStep(SaveStep::NameNewFile);
        rename(path, false);
    }

    void rename(const QString& path, bool replace) {
        const std::wstring target = native(path);
        // FILE_RENAME_INFO ends in the new name, which runs past the struct.
        std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = replace ? TRUE : FALSE;
        rename->RootDirectory = nullptr;
        rename->FileNameLength = DWORD(target.size() * sizeof(wchar_t));
        std::copy(target.begin(), target.end(), rename->FileName);
        // A file that another program has open for a moment (a reader, a virus scanner, the
        // read of another run) cannot be replaced until it lets go.
        for (int attempt = 1;; ++attempt) {
            if (SetFileInformationByHandle(handle_, FileRenameInfo, rename, DWORD(buffer.size())))
                break;
            const DWORD reason = GetLastError();
            if (!replace || attempt == 40 ||
                (reason != ERROR_ACCESS_DENIED && reason != ERROR_SHARING_VIOLATION))
                throwCannotCreate(path, reason);
            Sleep(25);
        }
        // Made read-only only now: a read-only file could not be discarded on a failure.
        if (readOnly_) {
            FILE_BASIC_INFO basic{};
            basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
            SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof(basic));
        }
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

    // Windows has no exchange of two names: a file other than `expected` at `path` goes aside
    // to a hidden name first, and the new file takes the free name.
    std::unique_ptr<HeldFile> swap(const QString& path, const HeldFile* expected) {
        beforeSaveStep(SaveStep::SwapIntoPlace);
        if (!expected || !entryExists(path) || expected->isAt(path)) {
            if (expected)
                expected->impl().closeBeforeReplacement();
            rename(path, true);
            if (expected)
                expected->impl().reopenAfterReplacement();
            return nullptr;
        }
        const QString aside = temporaryPath(QFileInfo(path).path());
        if (!MoveFileExW(native(path).c_str(), native(aside).c_str(), MOVEFILE_WRITE_THROUGH))
            throwCannotCreate(path, GetLastError());
        std::unique_ptr<HeldFile> displaced = HeldFile::openWithoutWaiting(aside);
        rename(path, false);
        return displaced;
    }

private:
    void write(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 30));
            DWORD written = 0;
            if (!WriteFile(handle_, bytes.constData() + done, chunk, &written, nullptr))
                throwWriteError(messagePath_, GetLastError());
            done += written;
        }
    }

    // Marks the open file for deletion, so it goes when the handle closes.
    void discard() {
        FILE_DISPOSITION_INFO disposition{TRUE};
        if (!SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition,
                                        sizeof(disposition))) {
            CloseHandle(handle_);
            DeleteFileW(native(path_).c_str());
        } else {
            CloseHandle(handle_);
        }
        handle_ = INVALID_HANDLE_VALUE;
    }

    QString messagePath_;
    bool readOnly_ = false;
    QString path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

PendingFile::PendingFile(const QString& folder, const QString& messagePath, const QByteArray& bytes,
                         const std::optional<FileAccess>& access, Durability durability)
    // Windows keeps one access bit of its own: read-only, when no one may write.
    : impl_(std::make_unique<Impl>(folder, messagePath, bytes, access && (access->mode & 0222) == 0,
                                   durability)) {}

PendingFile::~PendingFile() = default;

void PendingFile::publishAsNew(const QString& path) {
    impl_->publishAsNew(path);
}

std::unique_ptr<HeldFile> PendingFile::swapWith(const QString& path, const HeldFile* expected) {
    return impl_->swap(path, expected);
}

// New files take their access lists from the folder, as every Windows program's do.
void PendingFile::takeAttributesOf(const HeldFile&, bool) {}

// Windows offers no flush of a folder's names: a rename is as durable as the file system's
// log makes it when it happens.
void makeNamesDurable(const QString&) {}

void renameWithoutReplacing(const QString& from, const QString& to) {
    beforeSaveStep(SaveStep::RenameAside);
    if (!MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_WRITE_THROUGH))
        throwCannotCreate(to, GetLastError());
}

void removeStaleTemporaries(const QString& folder) {
    // A file that a running save still holds open cannot be removed on Windows.
    // The names are matched by hand: QDir's name filters use QRegularExpression, whose
    // thread_local JIT stack crashes a mingw-built worker thread when the thread ends.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (isTemporaryName(name))
            QFile::remove(dir.filePath(name));
    }
}

}  // namespace norvast
