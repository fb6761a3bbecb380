#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace norvast {

enum class EditKind { Keep, Remove, Insert };

struct LineEdit {
    EditKind kind;
    int oldIndex;  // the line of the old text (Keep, Remove); else the old lines before it
    int newIndex;  // the line of the new text (Keep, Insert); else the new lines before it
};

// A shortest edit script from `oldLines` to `newLines` (Myers' O(ND) algorithm in its
// linear-space form): every old line is kept or removed, every new line kept or inserted, in
// order; within a change the removals come before the insertions.
std::vector<LineEdit> diffLines(const QStringList& oldLines, const QStringList& newLines);

// The unified diff ("--- a/PATH", "+++ b/PATH", hunks with `context` lines around each
// change) of `oldLines` against `newLines`, in UTF-8 with LF line ends; empty when they are
// equal.
QByteArray unifiedDiff(const QString& path, const QStringList& oldLines,
                       const QStringList& newLines, int context = 3);

}  // namespace norvast
