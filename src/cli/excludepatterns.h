#pragma once

#include "cli/glob.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace norvast {

// The --exclude patterns: globs on a file's path relative to the input that reached it
// (a folder, a project's folder, or the file itself), in "/" or "\" separators, ignoring case
// as Windows names do.
//
// "*" and "?" stay within one name, "**" crosses folders, "[abc]" and "[!abc]" pick one
// character (see Glob, which matches in linear time). A pattern without a separator matches any one
// name on the path, so "*.frm" matches forms in every folder and "legacy" everything below folders
// named legacy. A pattern with a separator matches the path from its start: "lib/*.bas",
// "../Shared/**". A pattern that matches a folder on the way matches everything below it; a
// trailing "/" matches folders only.
class ExcludePatterns {
public:
    ExcludePatterns() = default;
    explicit ExcludePatterns(const QStringList& patterns);

    bool isEmpty() const { return patterns_.empty(); }
    bool matches(const QString& relativePath) const;

private:
    // Matched by hand rather than through QRegularExpression: the folder walk runs on a worker
    // thread, where a regular expression's per-thread state crashes a mingw-built program when
    // the thread ends.
    struct Pattern {
        Glob glob;
        bool wholePath = false;    // held a separator: matched against the path from its start
        bool foldersOnly = false;  // ended in a separator
    };
    std::vector<Pattern> patterns_;
};

}  // namespace norvast
