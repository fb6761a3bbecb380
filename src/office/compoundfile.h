#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace norvast::office {

// A compound file held in memory. Paths name storages and streams from the root, separated by
// '/': "VBA/dir", "_VBA_PROJECT_CUR/VBA/Module1". Names compare case-insensitively as CFB does.
//
// serialize() lays every stream out afresh (sectors, FAT, mini stream); the directory keeps
// each entry at its place with its name, CLSID, state bits and times, and a storage whose
// entries were neither added nor removed keeps its tree of entries and their colours. A
// storage that changed gets a balanced red-black tree.
class CompoundFile {
public:
    // An empty file, only the root storage; version 3 has 512-byte sectors, version 4 4,096.
    explicit CompoundFile(int majorVersion = 3);

    static CompoundFile parse(QByteArrayView bytes);  // throws norvast::Exception when malformed
    QByteArray serialize() const;

    bool hasStream(const QString& path) const;
    bool hasStorage(const QString& path) const;  // "" is the root
    // The names of the entries directly in a storage ("" = root), in CFB order: shorter names
    // first, then by their upper-case form. Throws when there is no such storage.
    QStringList children(const QString& storagePath) const;
    QByteArray stream(const QString& path) const;  // throws when there is no such stream
    // An existing stream, or a new one in an existing storage; throws when the storage is
    // missing, a storage has the name, or the name is not one CFB allows (over 31 characters,
    // or holding '/', '\\', ':' or '!').
    void setStream(const QString& path, QByteArray data);
    void addStorage(const QString& path);  // a new, empty storage in an existing one
    void remove(
        const QString& path);  // a stream, or a storage with all it holds; throws when absent

    int majorVersion() const { return majorVersion_; }

private:
    enum class Kind : std::uint8_t { Storage = 1, Stream = 2, Root = 5 };
    struct Entry {
        QByteArray raw;  // the 128-byte directory entry as read, or as made for a new entry
        QString name;
        Kind kind = Kind::Stream;
        bool alive = true;
        bool treeChanged = false;          // a storage whose entries were added or removed
        std::vector<std::uint32_t> items;  // a storage's entries, in CFB name order
        QByteArray data;                   // a stream's bytes
    };

    std::uint32_t find(const QString& path) const;  // kNoEntry when absent
    std::uint32_t findIn(std::uint32_t storage, const QString& name) const;
    std::uint32_t existing(const QString& path) const;  // throws when absent
    std::uint32_t addEntry(const QString& path, Kind kind);
    void writeTree(std::uint32_t storage, std::vector<QByteArray>& directory) const;

    int majorVersion_ = 3;
    QByteArray header_;           // the header as read: CLSID, minor version, reserved fields
    std::vector<Entry> entries_;  // index = directory entry id; the root is entry 0
};

}  // namespace norvast::office
