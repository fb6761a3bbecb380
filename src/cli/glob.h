#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace norvast {

// One glob of --exclude, in "/" separators, matched ignoring case as Windows names are: "*"
// and "?" stay within one name, "**" crosses folders, "**/" is nothing or any run of folders,
// "[abc]", "[a-z]" and "[!abc]" pick one character; anything else is itself.
//
// The glob is run as a set of positions in it, advanced one character of the subject at a time
// (no backtracking): a match takes time proportional to the glob's length times the subject's,
// whatever the glob. A pattern in a build's configuration cannot make it hang.
class Glob {
public:
    explicit Glob(const QString& glob);

    // Whether the glob matches all of `subject`.
    bool matches(QStringView subject) const;
    // Whether it matches `path` up to one of its "/" (a folder on the way) or, with
    // `wholePathToo`, all of it; in one pass over the path.
    bool matchesFolderOrPath(QStringView path, bool wholePathToo) const;

private:
    struct Token {
        enum class Kind {
            Character,  // `text`, in any case
            AnyInName,  // "*": any run of characters within one name
            AnyPath,    // "**": any run of characters, across folders too
            // "**/": nothing, or any run of characters that ends in "/"; the two tokens after it,
            // AnyPath and "/", are that run, and it may skip them.
            FoldersOrNothing,
            OneInName,  // "?"
            Set,        // "[...]": one character in `text` (ranges a-z), or not in it
        };
        Kind kind;
        QString text;  // case-folded for Character
        bool negated = false;
    };

    // The positions reached from those in `states` without reading a character.
    void close(std::vector<char>& states) const;
    // The positions reached from `states` by reading `c` (case-folded as `folded`).
    void step(const std::vector<char>& states, QChar c, QChar folded,
              std::vector<char>& next) const;

    std::vector<Token> tokens_;
};

}  // namespace norvast
