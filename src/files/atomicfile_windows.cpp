/*
 * Writes the bytes under a random temporary name, flushes them to disk and then moves the file to
 * its final name, which is touched only once the content is complete. PendingFile writes in its
 * constructor and moves in a publish call; if it is destroyed unpublished, it removes its
 * temporary. The checks that run before it turn expected refusals into exceptions naming the path
 * the caller gave.
 */
#include "files/atomicfile.h"

#include "platform/exception.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <io.h>
#include <windows.h>

namespace norvast {

namespace {

constexpr char kTemporaryPrefix[] = ".norvast-";
constexpr char kTemporarySuffix[] = ".tmp";

QString windowsErrorText(DWORD error) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, hence the LocalFree below. Inserts are ignored because no
    // arguments are passed for them. If no text is found, the length is 0 and the result is empty.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const QString text = QString::fromWCharArray(buffer, int(length)).trimmed();
    LocalFree(buffer);
    return text;
}

QString absolutePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

std::wstring native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

[[noreturn]] void throwCannotCreate(const QString& path, DWORD error) {
    throw Exception(messages::cannotCreateFile(absolutePath(path), windowsErrorText(error)));
}

[[noreturn]] void throwWriteError(const QString& path, DWORD error) {
    throw Exception(messages::streamWriteError(absolutePath(path), windowsErrorText(error)));
}

// The name is 64 random bits in hex between the prefix and suffix by which removeStaleTemporaries
// later recognises it.
QString temporaryPath(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(kTemporaryPrefix) +
                                 QString::number(QRandomGenerator::global()->generate64(), 16) +
                                 QLatin1String(kTemporarySuffix));
}

}  // namespace

ResolvedFile resolveFile(const QString& path) {
    if (path.isEmpty())
        throwCannotCreate(path, ERROR_PATH_NOT_FOUND);
    QFileInfo info(path);
    QString current = path;
    // Following links to the end lets a save replace the file behind a link and leave the link in
    // place. Up to 40 links are followed; a 41st is refused, which also ends a cycle. A link to a
    // missing file passes with exists false.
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
        // Checked before any temporary is written. Attributes that cannot be read do not refuse
        // the save here; a real obstacle then shows up in a later step.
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
    // The error is read at once, before another call can overwrite it. Trying first and looking
    // afterwards means a folder made by someone else in the meantime still counts as success.
    const DWORD reason = GetLastError();
    if (reason == ERROR_ALREADY_EXISTS && QFileInfo(path).isDir())
        return;
    throw Exception(
        messages::unableToCreateDirectory(absolutePath(path), windowsErrorText(reason)));
}

bool entryExists(const QString& path) {
    // exists() follows links, so a link whose target is missing is noticed only by isSymLink().
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

bool isPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

class PendingFile::Impl {
public:
    Impl(const QString& folder, const QString& messagePath, const QByteArray& bytes)
        : messagePath_(messagePath) {
        beforeSaveStep("create");
        // NewOnly refuses a name already taken, so no existing file is overwritten, and each
        // attempt draws a new name. Any failure to open is retried, up to 101 attempts in all.
        for (int attempt = 0;; ++attempt) {
            file_.setFileName(temporaryPath(folder.isEmpty() ? QStringLiteral(".") : folder));
            if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            if (attempt == 100)
                throwCannotCreate(messagePath, GetLastError());
        }
        // A constructor that throws never gets its destructor run, so the temporary has to be
        // closed and removed here.
        try {
            beforeSaveStep("write");
            // flush() hands QFile's own buffer to the system, and FlushFileBuffers below sends it
            // on to the disk. The other way round, bytes still in QFile's buffer would be missed.
            if (file_.write(bytes) != bytes.size() || !file_.flush())
                throwWriteError(messagePath, GetLastError());
            beforeSaveStep("flush");
            const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file_.handle()));
            if (!FlushFileBuffers(handle))
                throwWriteError(messagePath, GetLastError());
            // Windows would refuse to move the file while this handle is open.
            file_.close();
        } catch (...) {
            file_.close();
            file_.remove();
            throw;
        }
    }

    ~Impl() {
        if (!published_)
            file_.remove();
    }

    void publish(const QString& path, DWORD flags) {
        beforeSaveStep(flags & MOVEFILE_REPLACE_EXISTING ? "rename" : "link");
        // Without the replace flag an existing file at `path` makes the move fail. Write-through
        // holds the call back until the move has reached the disk.
        if (!MoveFileExW(native(file_.fileName()).c_str(), native(path).c_str(),
                         flags | MOVEFILE_WRITE_THROUGH))
            throwCannotCreate(path, GetLastError());
        // Set only after a successful move, so a failed one leaves the temporary to the
        // destructor.
        published_ = true;
    }

private:
    QString messagePath_;
    QFile file_;
    bool published_ = false;
};

// The access argument is ignored; resolveFile above gives none.
PendingFile::PendingFile(const QString& folder, const QString& messagePath, const QByteArray& bytes,
                         const std::optional<FileAccess>&)
    : impl_(std::make_unique<Impl>(folder, messagePath, bytes)) {}

PendingFile::~PendingFile() = default;

void PendingFile::publishAsNew(const QString& path) {
    impl_->publish(path, 0);
}

void PendingFile::publishOver(const QString& path) {
    impl_->publish(path, MOVEFILE_REPLACE_EXISTING);
}

void renameWithoutReplacing(const QString& from, const QString& to) {
    beforeSaveStep("rename");
    if (!MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_WRITE_THROUGH))
        throwCannotCreate(to, GetLastError());
}

void removeStaleTemporaries(const QString& folder) {
    // A file that a running save still holds open cannot be removed on Windows.
    // The names are matched by hand: QDir's name filters use QRegularExpression, whose
    // thread_local JIT stack crashes a mingw-built worker thread when the thread ends.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Without Hidden and System, entryList would leave out temporaries that carry those
    // attributes.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String(kTemporaryPrefix)) &&
            name.endsWith(QLatin1String(kTemporarySuffix)))
            QFile::remove(dir.filePath(name));
    }
}

}  // namespace norvast
