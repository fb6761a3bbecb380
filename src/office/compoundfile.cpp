/*
 * Keeps a compound file as a flat vector of entries in which a storage holds the indices of its
 * children, sorted by compareNames(). Paths are resolved from entry 0, the root, one name at a
 * time, and lookups, additions and removals build on that. Removing marks entries dead instead of
 * erasing them, because an index is also the directory id that links in other entries use. Adding
 * or removing flags the parent storage, which makes serialize() build its tree anew.
 */
#include "office/compoundfile.h"

#include "office/cfbformat.h"
#include "office/containersignatures.h"
#include "office/officemessages.h"
#include "platform/exception.h"

#include <algorithm>

namespace norvast::office {

using namespace cfb;

namespace {

// An empty path stands for the root and must give no names; split() would turn it into one empty
// name.
QStringList splitPath(const QString& path) {
    return path.isEmpty() ? QStringList() : path.split(QLatin1Char('/'));
}

QByteArray newHeader() {
    QByteArray raw(kHeaderSize, '\0');
    raw.replace(0, kCompoundFileSignature.size(), kCompoundFileSignature);
    writeU16(raw, header::kMinorVersion, 0x003E);
    return raw;
}

}  // namespace

CompoundFile::CompoundFile(int majorVersion) : majorVersion_(majorVersion), header_(newHeader()) {
    if (majorVersion != 3 && majorVersion != 4)
        throw Exception(
            messages::damagedCompoundFile(QStringLiteral("no version %1").arg(majorVersion)));
    // The root takes index 0, where find() starts. Its treeChanged can stay false, since
    // newEntry() already gives it the child link of an empty storage.
    Entry root;
    root.name = kRootName.toString();
    root.raw = cfb::newEntry(root.name, char(Kind::Root));
    root.kind = Kind::Root;
    entries_.push_back(std::move(root));
}

std::uint32_t CompoundFile::findIn(std::uint32_t storage, const QString& name) const {
    const auto& items = entries_[storage].items;
    // Binary search, so the items must stay sorted by compareNames(). The result is the first name
    // not less than `name`, which may be a different one, hence the second comparison.
    const auto at = std::lower_bound(
        items.begin(), items.end(), name,
        [&](std::uint32_t id, const QString& n) { return compareNames(entries_[id].name, n) < 0; });
    if (at != items.end() && compareNames(entries_[*at].name, name) == 0)
        return *at;
    return kNoEntry;
}

std::uint32_t CompoundFile::find(const QString& path) const {
    std::uint32_t id = 0;
    for (const QString& name : splitPath(path)) {
        // A stream has no entries, so "a/b" is absent when "a" is a stream.
        if (entries_[id].kind == Kind::Stream)
            return kNoEntry;
        id = findIn(id, name);
        if (id == kNoEntry)
            return kNoEntry;
    }
    return id;
}

std::uint32_t CompoundFile::existing(const QString& path) const {
    const std::uint32_t id = find(path);
    if (id == kNoEntry)
        throw Exception(messages::noSuchEntry(path));
    return id;
}

bool CompoundFile::hasStream(const QString& path) const {
    const std::uint32_t id = find(path);
    return id != kNoEntry && entries_[id].kind == Kind::Stream;
}

bool CompoundFile::hasStorage(const QString& path) const {
    const std::uint32_t id = find(path);
    return id != kNoEntry && entries_[id].kind != Kind::Stream;
}

QStringList CompoundFile::children(const QString& storagePath) const {
    const std::uint32_t id = existing(storagePath);
    if (entries_[id].kind == Kind::Stream)
        throw Exception(messages::noSuchEntry(storagePath));
    QStringList names;
    for (const std::uint32_t item : entries_[id].items)
        names.append(entries_[item].name);
    return names;
}

QByteArray CompoundFile::stream(const QString& path) const {
    const std::uint32_t id = existing(path);
    if (entries_[id].kind != Kind::Stream)
        throw Exception(messages::noSuchEntry(path));
    return entries_[id].data;
}

void CompoundFile::setStream(const QString& path, QByteArray data) {
    // Replacing the data of an existing stream leaves its raw entry and its storage's tree as they
    // were; only a new stream goes through addEntry().
    std::uint32_t id = find(path);
    if (id == kNoEntry)
        id = addEntry(path, Kind::Stream);
    else if (entries_[id].kind != Kind::Stream)
        throw Exception(
            messages::cannotChangeEntry(path, QStringLiteral("a storage has that name")));
    entries_[id].data = std::move(data);
}

void CompoundFile::addStorage(const QString& path) {
    if (find(path) != kNoEntry)
        throw Exception(messages::cannotChangeEntry(path, QStringLiteral("the name is taken")));
    addEntry(path, Kind::Storage);
}

std::uint32_t CompoundFile::addEntry(const QString& path, Kind kind) {
    QStringList names = splitPath(path);
    const QString name = names.isEmpty() ? QString() : names.takeLast();
    const auto forbidden = [](QChar c) { return c == u'\\' || c == u':' || c == u'!'; };
    // An empty name covers both the empty path and one that ends in '/'. A '/' inside the name
    // cannot occur, since the path was split there.
    if (name.isEmpty() || name.size() > kMaxNameLength ||
        std::any_of(name.begin(), name.end(), forbidden))
        throw Exception(messages::cannotChangeEntry(path, QStringLiteral("not a valid name")));
    // For a path of one name the joined rest is empty, and find() gives the root.
    const std::uint32_t parent = find(names.join(QLatin1Char('/')));
    if (parent == kNoEntry || entries_[parent].kind == Kind::Stream)
        throw Exception(messages::cannotChangeEntry(path, QStringLiteral("no such storage")));

    Entry item;
    item.raw = cfb::newEntry(name, char(kind));
    item.name = name;
    item.kind = kind;
    item.treeChanged = true;
    // A free place in the directory is taken first; no kept tree links to one.
    auto id = std::uint32_t(entries_.size());
    // Index 0 is skipped because the root is never dead: remove() refuses it and parse() marks it
    // alive.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        if (!entries_[i].alive) {
            id = std::uint32_t(i);
            break;
        }
    }
    if (id == entries_.size())
        entries_.push_back(std::move(item));
    else
        entries_[id] = std::move(item);

    // This reference is taken only after the push_back() above, which may move the entries and
    // leave an earlier one dangling. The comparison looks the new name up by id, so the entry must
    // already be in its place.
    auto& siblings = entries_[parent].items;
    siblings.insert(std::upper_bound(siblings.begin(), siblings.end(), id,
                                     [&](std::uint32_t a, std::uint32_t b) {
                                         return compareNames(entries_[a].name, entries_[b].name) <
                                                0;
                                     }),
                    id);
    entries_[parent].treeChanged = true;
    return id;
}

void CompoundFile::remove(const QString& path) {
    const std::uint32_t id = existing(path);
    if (id == 0)
        throw Exception(messages::cannotChangeEntry(path, QStringLiteral("it is the root")));
    QStringList names = splitPath(path);
    names.removeLast();
    // The full path was found above, so its parent exists and the lookup needs no check.
    Entry& parent = entries_[find(names.join(QLatin1Char('/')))];
    parent.items.erase(std::find(parent.items.begin(), parent.items.end(), id));
    parent.treeChanged = true;
    // Walks the removed subtree with an explicit stack. An entry's children are put on the stack
    // before its list is cleared, or they would stay alive without a parent.
    std::vector<std::uint32_t> pending{id};
    while (!pending.empty()) {
        Entry& item = entries_[pending.back()];
        pending.pop_back();
        item.alive = false;
        pending.insert(pending.end(), item.items.begin(), item.items.end());
        item.items.clear();
        item.data.clear();
    }
}

}  // namespace norvast::office
