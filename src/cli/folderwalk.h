#pragma once

#include <QFileInfo>
#include <QString>

#include <functional>

namespace norvast {

// One entry of a folder walk.
struct WalkedEntry {
    enum class Kind {
        Folder,             // a folder the walk enters, the walked one first; its entries follow
        UnreadableFolder,   // a folder whose entries cannot be listed
        LinkedFolder,       // not entered: it could lead in a circle, or out of the tree
        File,               // anything else the listing holds, links to files among them
        UndecodableFile,    // a name the decoding cannot give back (see undecodableNames)
        UndecodableFolder,  // the same for a folder, which is not entered
    };
    Kind kind = Kind::File;
    QString path;         // the walked folder as it was named, joined with the names below it
    QString relative;     // the path below the walked folder, "/" separated; empty for that folder
    QFileInfo info;       // a File's or LinkedFolder's, as the folder's listing gave it
    bool hidden = false;  // an undecodable name the listing would hide (hidden entries with
                          // names that can be decoded are never reported)

    // Whether a File is itself a link. The file system is asked at the call, so a walk that
    // keeps only some files asks only about those.
    bool isLink() const;
};

// Walks `folder` depth first in name order, so that the order never depends on the file
// system, and hands `report` each entry. Hidden entries and folders named "backup" (any case)
// are passed over in silence. A folder's undecodable names come after its other entries and
// everything below them.
void walkFolder(const QString& folder, const std::function<void(const WalkedEntry&)>& report);

}  // namespace norvast
