#pragma once

#include "files/filesystem.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace norvast {

// The file a save replaces, held open from its first read to the end of the save. Whatever
// other programs do to its name meanwhile, this stays the file that was read: it can be read
// again and given another name, so that whatever was written into it is kept.
class HeldFile {
public:
    // Opens the file that `path` names (links followed), after any other save of it (another
    // thread, another run) has ended: a save holds its file until it ends. Returns nothing when
    // no file is there. Throws "Cannot open file".
    static std::unique_ptr<HeldFile> openForSave(const QString& path);
    // Opens the file at `path` itself (a link is not followed) without waiting for saves: for a
    // file this save holds already or has just been handed. Throws "Cannot open file".
    static std::unique_ptr<HeldFile> openWithoutWaiting(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Its bytes as they are now, from the start. Throws "Cannot open file".
    QByteArray read() const;
    FileAccess access() const;
    // How many names the file has in all.
    qint64 nameCount() const;
    // Whether `path` names this very file now (not a copy with the same bytes).
    bool isAt(const QString& path) const;
    bool isSameFileAs(const HeldFile& other) const;

    // Gives the file the further name `path`, which must be free. Returns false, changing
    // nothing, where the file system has no second names for a file. Throws "Cannot create
    // file".
    bool linkAs(const QString& path) const;

    // For a file that only this save knows by a hidden name: moves it to `path` (free), or
    // removes that name.
    void moveTo(const QString& path);
    void removeName();

    class Impl;
    const Impl& impl() const { return *impl_; }

private:
    friend class PendingFile;
    explicit HeldFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace norvast
