#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace norvast {

// Who owns a file and who may read it; a backup takes these over from its source so that a
// private source never gets a public copy.
struct FileAccess {
    unsigned mode = 0;  // permission bits only
    unsigned owner = 0;
    unsigned group = 0;
};

// What a path finally names, following symbolic links. `path` is the file that a write
// replaces; the link itself stays as it is.
struct ResolvedFile {
    QString path;
    bool exists = false;
    std::optional<FileAccess> access;  // when it exists
};

// Follows `path` through its links. Throws "Cannot create file" for a path that cannot
// name a file (empty, a folder, a link loop, a folder on the way that is a file).
ResolvedFile resolveFile(const QString& path);

// Refuses a target the user may not replace: a read-only file (even where the process could
// override that), something that is not a file, or a folder that does not let the file be
// replaced. `messagePath` is the path the user knows the file by. Throws "Cannot create file".
void checkReplaceable(const QString& messagePath, const ResolvedFile& target);

// Refuses a folder in which no file can be created. Throws "Cannot create file" naming
// `messagePath`.
void checkFolderWritable(const QString& messagePath, const QString& folder);

// Makes the folder `path` (its parent must exist). Throws "Unable to create directory" with the
// folder and the system's reason; an existing folder is no failure. Made by root in someone
// else's folder, it belongs to that folder's owner, who could not otherwise replace anything
// in it.
void makeFolder(const QString& path);
// Makes `path` (absolute) and the folders above it that are missing, top down, as makeFolder.
void makeFolderChain(const QString& path);

// The bytes of an existing file, or nothing when there is none. Throws "Cannot open file".
std::optional<QByteArray> readExistingFile(const QString& path);

// Whether something (a file, a folder, a link, even a dangling one) stands at `path`; links
// are not followed.
bool entryExists(const QString& path);
bool isPlainFile(const QString& path);  // a regular file, not a link
// Whether `path` itself is a link, not followed: a symbolic link, and on Windows also a
// junction.
bool isLink(const QString& path);

// A file written and flushed to disk but not yet visible under its final name; removed again
// unless it is published. Where the file system offers unnamed files it has no name at all
// until it is published; elsewhere it has a hidden name that removeStaleTemporaries
// recognises once the process that made it is gone.
class HeldFile;

// How far a PendingFile sees to its own way to disk.
enum class Durability {
    // Its bytes are flushed before it is published, and its folder after it takes its name.
    Full,
    // Its bytes are flushed before it is published; whoever publishes it makes the folder's
    // names durable later with makeNamesDurable, once for many files of the folder.
    BytesFirst,
    // Neither: a new copy that the system writes to disk in its own time.
    Unflushed,
};

class PendingFile {
public:
    // Writes `bytes` into a new file in `folder`, with `access` where given (else the usual
    // mode less the umask). Throws "Stream write error" naming `messagePath` and the system's
    // reason when the bytes cannot all be written and flushed, "Cannot create file" when the
    // file cannot be made.
    PendingFile(const QString& folder, const QString& messagePath, const QByteArray& bytes,
                const std::optional<FileAccess>& access, Durability durability = Durability::Full);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Gives the file the name `path`, which must be free: an existing entry is never
    // replaced. Throws "Cannot create file".
    void publishAsNew(const QString& path);
    // Puts the file in place of `path` in one step (readers see the old file or the new one),
    // and hands back what stood at `path` under a hidden name of its own, so that a file
    // another program put there at the last moment is not lost. Where the file system cannot
    // swap two names, a file other than `expected` found at `path` is moved to a hidden name
    // first and handed back; otherwise nothing is. Throws "Cannot create file".
    std::unique_ptr<HeldFile> swapWith(const QString& path, const HeldFile* expected);

    // Gives the new file the extended attributes (and so the access lists) of `file`, and with
    // `withTimes` its modification time too. Best effort: a file system or a process that
    // cannot set them leaves the new file without.
    void takeAttributesOf(const HeldFile& file, bool withTimes);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Makes the names given and removed in `folder` so far durable: the last step for files
// published with Durability::BytesFirst. A folder that cannot be flushed (some file systems
// refuse) is no failure: its files are in place.
void makeNamesDurable(const QString& folder);

// Renames `from` to `to`, which must be free: an entry at `to` is never replaced. A link is
// moved as the link. Throws "Cannot create file" naming `to`.
void renameWithoutReplacing(const QString& from, const QString& to);

// A new name for a save's hidden temporary file, `.norvast-` and 16 random hexadecimal digits,
// `.tmp`; and whether `name` has exactly that form, the only names removeStaleTemporaries ever
// removes.
QString newTemporaryName();
bool isTemporaryName(const QString& name);

// Removes the hidden temporary files that a killed save left in `folder`: only names of the
// exact form a save gives them, and only files no running save holds (a save holds a lock on
// its file from before it has that name until it is published or dropped).
void removeStaleTemporaries(const QString& folder);

}  // namespace norvast
