#pragma once

#include <QString>

#include <vector>

namespace norvast {

// An entry whose name the file system's decoding cannot give back (bytes that are not valid in
// the locale's encoding). Folder listings leave such entries out, so they are found here, to be
// reported instead of skipped in silence.
struct UndecodableName {
    QString name;  // as decodeFileName gives it, for messages; it does not name the entry
    bool isFolder = false;
    bool hidden = false;  // a name the folder's listing would hide
};

// The undecodable names in `folder`, in name order. Always none on Windows, whose names are
// UTF-16.
std::vector<UndecodableName> undecodableNames(const QString& folder);

}  // namespace norvast
