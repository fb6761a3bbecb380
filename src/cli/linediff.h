#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace norvast {

// The unified diff ("--- a/PATH", "+++ b/PATH", hunks with `context` lines around each
// change) of `oldLines` against `newLines`, in UTF-8 with LF line ends; empty when they are
// equal. The conversion never inserts or removes a line, so line i is paired with line i: a
// change is line i removed and line i added (lines past the end of the shorter list are
// removed or added alone). Time and memory are linear in the lines.
//
// `notes` are written as "# NOTE" lines before the header: what the file's bytes gain beyond
// the shown lines (line ends, a final break, the encoding). A relative PATH is cleaned
// ("a/src/x.bas"); an absolute one is shown as it is, without the a/ and b/ prefixes.
QByteArray unifiedDiff(const QString& path, const QStringList& oldLines,
                       const QStringList& newLines, const QStringList& notes = {}, int context = 3);

// The two sides of a diff, line by line, for texts that are not held as string lists.
class DiffLines {
public:
    virtual ~DiffLines() = default;
    virtual qsizetype oldCount() const = 0;
    virtual qsizetype newCount() const = 0;
    // Whether line `index` differs; asked only below both counts.
    virtual bool changed(qsizetype index) const = 0;
    // Append a line's text in UTF-8.
    virtual void appendOld(QByteArray& out, qsizetype index) const = 0;
    virtual void appendNew(QByteArray& out, qsizetype index) const = 0;
};

QByteArray unifiedDiff(const QString& path, const DiffLines& lines, const QStringList& notes = {},
                       int context = 3);

// The hunks of a diff of `count` paired lines (or groups of lines): each runs from `context`
// lines before its first changed line to `context` lines after its last, and changes with at
// most 2 * context unchanged lines between them share a hunk.
struct HunkRange {
    qsizetype begin = 0;
    qsizetype end = 0;  // past the last line
};
std::vector<HunkRange> hunkRanges(qsizetype count, const std::function<bool(qsizetype)>& changed,
                                  int context);

// "@@ -OLD +NEW @@\n" for a hunk of `oldCount` lines after the first `oldBefore` of the old text
// and `newCount` lines after the first `newBefore` of the new one.
QByteArray hunkHeader(qsizetype oldBefore, qsizetype oldCount, qsizetype newBefore,
                      qsizetype newCount);

}  // namespace norvast
