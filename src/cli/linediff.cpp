/*
 * Builds unified diffs of two texts whose lines are paired by index, with no search for moved or
 * inserted lines. The index range is first cut into hunks around the changed lines; each hunk is
 * then printed, and its header is worked out from how much of the range each side covers. String
 * lists go through a small adapter, so both forms of input share one path. The file header is
 * written together with the first hunk, so equal texts give an empty result.
 */
#include "cli/linediff.h"

#include "platform/messages.h"

#include <QDir>

#include <algorithm>

namespace norvast {

namespace {

// `firstBefore` counts the lines ahead of the range, while the output counts lines from 1: (4, 1)
// gives "5", (4, 3) gives "5,3" and (4, 0) gives "4,0".
QByteArray hunkRange(qsizetype firstBefore, qsizetype count) {
    // A range of one line omits its count; an empty range names the line before it.
    if (count == 1)
        return QByteArray::number(firstBefore + 1);
    return QByteArray::number(count == 0 ? firstBefore : firstBefore + 1) + ',' +
           QByteArray::number(count);
}

QByteArray headerName(const QString& path, const char* side) {
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // "/" on every platform, as patch tools read diffs.
    const QByteArray name = messages::printableText(clean).toUtf8();
    return QDir::isAbsolutePath(clean) ? name : side + name;
}

// Refers to the caller's lists without copying them, so both must outlive the object. unifiedDiff
// makes it as a temporary, which lasts until that call returns.
class StringDiffLines final : public DiffLines {
public:
    StringDiffLines(const QStringList& oldLines, const QStringList& newLines)
        : old_(oldLines), new_(newLines) {}

    qsizetype oldCount() const override { return old_.size(); }
    qsizetype newCount() const override { return new_.size(); }
    bool changed(qsizetype index) const override { return old_[index] != new_[index]; }
    void appendOld(QByteArray& out, qsizetype index) const override { out += old_[index].toUtf8(); }
    void appendNew(QByteArray& out, qsizetype index) const override { out += new_[index].toUtf8(); }

private:
    const QStringList& old_;
    const QStringList& new_;
};

}  // namespace

QByteArray hunkHeader(qsizetype oldBefore, qsizetype oldCount, qsizetype newBefore,
                      qsizetype newCount) {
    return "@@ -" + hunkRange(oldBefore, oldCount) + " +" + hunkRange(newBefore, newCount) +
           " @@\n";
}

QByteArray unifiedDiff(const QString& path, const QStringList& oldLines,
                       const QStringList& newLines, const QStringList& notes, int context) {
    return unifiedDiff(path, StringDiffLines(oldLines, newLines), notes, context);
}

QByteArray unifiedDiff(const QString& path, const DiffLines& lines, const QStringList& notes,
                       int context) {
    const qsizetype oldCount = lines.oldCount();
    const qsizetype newCount = lines.newCount();
    const qsizetype count = std::max(oldCount, newCount);
    // Lines past the end of the shorter side count as changed. The bounds are tested first, so
    // `lines` is never asked about an index that one side lacks.
    const auto changed = [&](qsizetype i) {
        return i >= oldCount || i >= newCount || lines.changed(i);
    };

    QByteArray out;
    for (const auto& [begin, end] : hunkRanges(count, changed, context)) {
        if (out.isEmpty()) {
            for (const QString& note : notes)
                out += "# " + note.toUtf8() + '\n';
            out += "--- " + headerName(path, "a/") + "\n+++ " + headerName(path, "b/") + '\n';
        }
        QByteArray body;
        for (qsizetype at = begin; at < end;) {
            if (!changed(at)) {
                body += ' ';
                lines.appendOld(body, at);
                body += '\n';
                ++at;
                continue;
            }
            // A run of changed lines: all of its old lines, then all of its new ones.
            qsizetype runEnd = at;
            while (runEnd < end && changed(runEnd))
                ++runEnd;
            // A run may reach past the end of one side, so each side stops at its own count: with
            // 3 old lines, 5 new ones and a run from 2 to 5, this writes one "-" line and the next
            // loop three "+" lines.
            for (qsizetype i = at; i < std::min(runEnd, oldCount); ++i) {
                body += '-';
                lines.appendOld(body, i);
                body += '\n';
            }
            for (qsizetype i = at; i < std::min(runEnd, newCount); ++i) {
                body += '+';
                lines.appendNew(body, i);
                body += '\n';
            }
            at = runEnd;
        }
        // The hunk covers paired indices, of which each side has just those below its own count.
        // With 3 old and 5 new lines, the first three equal, and a context of 3, the hunk is 0 to
        // 5 and the header reads "@@ -1,3 +1,5 @@". With a context of 0 it is 3 to 5, the old side
        // is empty, and the header reads "@@ -3,0 +4,2 @@".
        const qsizetype oldInHunk = std::clamp(oldCount - begin, qsizetype(0), end - begin);
        const qsizetype newInHunk = std::clamp(newCount - begin, qsizetype(0), end - begin);
        out += hunkHeader(oldInHunk == 0 ? std::min(begin, oldCount) : begin, oldInHunk,
                          newInHunk == 0 ? std::min(begin, newCount) : begin, newInHunk);
        out += body;
    }
    return out;
}

std::vector<HunkRange> hunkRanges(qsizetype count, const std::function<bool(qsizetype)>& changed,
                                  int context) {
    std::vector<HunkRange> hunks;
    qsizetype next = 0;
    while (true) {
        while (next < count && !changed(next))
            ++next;
        if (next == count)
            return hunks;
        const qsizetype begin = std::max<qsizetype>(0, next - context);
        qsizetype lastChange = next;
        // Looks ahead for changes near enough to share the hunk. With a context of 3, changes at
        // 10 and 17 have six unchanged lines between them and give one hunk, 7 to 21; changes at
        // 10 and 18 give 7 to 14 and 15 to 22.
        for (qsizetype scan = next + 1; scan < count; ++scan) {
            if (changed(scan))
                lastChange = scan;
            else if (scan - lastChange > 2 * context)
                break;
        }
        // The search resumes at the hunk's end. The lines skipped after the last change are known
        // to be unchanged, and the next hunk cannot overlap this one.
        next = std::min(count, lastChange + 1 + context);
        hunks.push_back({begin, next});
    }
}

}  // namespace norvast
