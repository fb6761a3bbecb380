#include "cli/linediff.h"

#include <QHash>

#include <algorithm>

namespace norvast {

namespace {

// Lines as numbers, equal numbers for equal lines, so the search compares integers.
std::vector<int> lineIds(const QStringList& lines, QHash<QString, int>& ids) {
    std::vector<int> result;
    result.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
        auto found = ids.constFind(line);
        if (found == ids.cend())
            found = ids.insert(line, int(ids.size()));
        result.push_back(found.value());
    }
    return result;
}

// Marks the removed old lines and the inserted new lines of a shortest edit script. Each call
// finds the middle snake of its box (Myers 1986, section 4b) and handles the two boxes before
// and after it; the memory used is linear in the number of lines.
class MyersDiff {
public:
    MyersDiff(const std::vector<int>& a, const std::vector<int>& b)
        : a_(a), b_(b), removed_(a.size(), false), inserted_(b.size(), false) {
        const size_t diagonals = a.size() + b.size() + 5;
        forward_.resize(diagonals);
        backward_.resize(diagonals);
    }

    void run() { compare(0, int(a_.size()), 0, int(b_.size())); }

    const std::vector<bool>& removed() const { return removed_; }
    const std::vector<bool>& inserted() const { return inserted_; }

private:
    struct Box {
        int left, top, right, bottom;  // old lines [left, right), new lines [top, bottom)
        int width() const { return right - left; }
        int height() const { return bottom - top; }
        int delta() const { return width() - height(); }
    };

    // The middle snake: one step (a removal or an insertion) and the diagonal next to it.
    struct Snake {
        int startX, startY, endX, endY;
        bool removal;
        int line;  // the removed old line or the inserted new line
    };

    void compare(int left, int right, int top, int bottom) {
        // Equal lines at either end are part of every shortest script.
        while (left < right && top < bottom && a_[size_t(left)] == b_[size_t(top)]) {
            ++left;
            ++top;
        }
        while (left < right && top < bottom && a_[size_t(right - 1)] == b_[size_t(bottom - 1)]) {
            --right;
            --bottom;
        }
        if (left == right) {
            std::fill(inserted_.begin() + top, inserted_.begin() + bottom, true);
            return;
        }
        if (top == bottom) {
            std::fill(removed_.begin() + left, removed_.begin() + right, true);
            return;
        }
        // Both sides differ at both ends, so the script has at least two steps and the
        // snake leaves two strictly smaller boxes.
        const Snake snake = middleSnake({left, top, right, bottom});
        if (snake.removal)
            removed_[size_t(snake.line)] = true;
        else
            inserted_[size_t(snake.line)] = true;
        compare(left, snake.startX, top, snake.startY);
        compare(snake.endX, right, snake.endY, bottom);
    }

    // forward_[k] is the furthest x on diagonal k = x - y (relative to the box's corner)
    // reached from the top left; backward_[c] the smallest y on diagonal c = k - delta
    // reached from the bottom right. Both are indexed with an offset to allow negative ones.
    int& forwardAt(int k) { return forward_[size_t(k + offset())]; }
    int& backwardAt(int c) { return backward_[size_t(c + offset())]; }
    int offset() const { return int(a_.size() + b_.size()) / 2 + 2; }

    Snake middleSnake(const Box& box) {
        const int limit = (box.width() + box.height() + 1) / 2;
        forwardAt(1) = box.left;
        backwardAt(1) = box.bottom;
        for (int d = 0; d <= limit; ++d) {
            Snake snake;
            if (forwardStep(box, d, snake) || backwardStep(box, d, snake))
                return snake;
        }
        // Unreachable: the two searches meet by d = limit.
        return {box.left, box.top, box.right, box.bottom, true, box.left};
    }

    bool forwardStep(const Box& box, int d, Snake& snake) {
        const int delta = box.delta();
        for (int k = d; k >= -d; k -= 2) {
            int x;
            int previousX;
            const bool down = k == -d || (k != d && forwardAt(k - 1) < forwardAt(k + 1));
            if (down) {
                previousX = x = forwardAt(k + 1);
            } else {
                previousX = forwardAt(k - 1);
                x = previousX + 1;
            }
            int y = box.top + (x - box.left) - k;
            const int previousY = (d == 0 || x != previousX) ? y : y - 1;
            const int stepX = x;
            const int stepY = y;
            while (x < box.right && y < box.bottom && a_[size_t(x)] == b_[size_t(y)]) {
                ++x;
                ++y;
            }
            forwardAt(k) = x;
            const int c = k - delta;
            if ((delta & 1) != 0 && c >= -(d - 1) && c <= d - 1 && y >= backwardAt(c)) {
                snake = {previousX, previousY, x, y, !down, down ? stepY - 1 : stepX - 1};
                return true;
            }
        }
        return false;
    }

    bool backwardStep(const Box& box, int d, Snake& snake) {
        const int delta = box.delta();
        for (int c = d; c >= -d; c -= 2) {
            const int k = c + delta;
            int y;
            int previousY;
            const bool left = c == -d || (c != d && backwardAt(c - 1) > backwardAt(c + 1));
            if (left) {
                previousY = y = backwardAt(c + 1);
            } else {
                previousY = backwardAt(c - 1);
                y = previousY - 1;
            }
            int x = box.left + (y - box.top) + k;
            const int previousX = (d == 0 || y != previousY) ? x : x + 1;
            const int stepX = x;
            const int stepY = y;
            while (x > box.left && y > box.top && a_[size_t(x - 1)] == b_[size_t(y - 1)]) {
                --x;
                --y;
            }
            backwardAt(c) = y;
            if ((delta & 1) == 0 && k >= -d && k <= d && x <= forwardAt(k)) {
                snake = {x, y, previousX, previousY, left, left ? stepX : stepY};
                return true;
            }
        }
        return false;
    }

    const std::vector<int>& a_;
    const std::vector<int>& b_;
    std::vector<bool> removed_;
    std::vector<bool> inserted_;
    std::vector<int> forward_;
    std::vector<int> backward_;
};

QByteArray hunkRange(int firstBefore, int count) {
    // A range of one line omits its count; an empty range names the line before it.
    if (count == 1)
        return QByteArray::number(firstBefore + 1);
    return QByteArray::number(count == 0 ? firstBefore : firstBefore + 1) + ',' +
           QByteArray::number(count);
}

}  // namespace

std::vector<LineEdit> diffLines(const QStringList& oldLines, const QStringList& newLines) {
    QHash<QString, int> ids;
    const std::vector<int> a = lineIds(oldLines, ids);
    const std::vector<int> b = lineIds(newLines, ids);
    MyersDiff diff(a, b);
    diff.run();

    std::vector<LineEdit> edits;
    edits.reserve(a.size() + b.size());
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && diff.removed()[i]) {
            edits.push_back({EditKind::Remove, int(i), int(j)});
            ++i;
        } else if (j < b.size() && diff.inserted()[j]) {
            edits.push_back({EditKind::Insert, int(i), int(j)});
            ++j;
        } else {
            edits.push_back({EditKind::Keep, int(i), int(j)});
            ++i;
            ++j;
        }
    }
    return edits;
}

QByteArray unifiedDiff(const QString& path, const QStringList& oldLines,
                       const QStringList& newLines, int context) {
    const std::vector<LineEdit> edits = diffLines(oldLines, newLines);
    const size_t count = edits.size();
    auto isChange = [&edits](size_t at) { return edits[at].kind != EditKind::Keep; };

    QByteArray out;
    size_t next = 0;
    while (true) {
        while (next < count && !isChange(next))
            ++next;
        if (next == count)
            break;
        if (out.isEmpty()) {
            const QByteArray name = path.toUtf8();
            out += "--- a/" + name + "\n+++ b/" + name + '\n';
        }
        // A hunk runs from `context` lines before its first change to `context` lines after
        // its last; changes with at most 2 * context kept lines between them share a hunk.
        const size_t begin = next >= size_t(context) ? next - size_t(context) : 0;
        size_t lastChange = next;
        size_t scan = next + 1;
        while (scan < count) {
            if (isChange(scan)) {
                lastChange = scan;
            } else if (scan - lastChange > size_t(2 * context)) {
                break;
            }
            ++scan;
        }
        const size_t end = std::min(count, lastChange + 1 + size_t(context));

        int oldCount = 0;
        int newCount = 0;
        QByteArray body;
        for (size_t at = begin; at < end; ++at) {
            const LineEdit& edit = edits[at];
            switch (edit.kind) {
                case EditKind::Keep:
                    body += ' ' + oldLines[edit.oldIndex].toUtf8() + '\n';
                    ++oldCount;
                    ++newCount;
                    break;
                case EditKind::Remove:
                    body += '-' + oldLines[edit.oldIndex].toUtf8() + '\n';
                    ++oldCount;
                    break;
                case EditKind::Insert:
                    body += '+' + newLines[edit.newIndex].toUtf8() + '\n';
                    ++newCount;
                    break;
            }
        }
        out += "@@ -" + hunkRange(edits[begin].oldIndex, oldCount) + " +" +
               hunkRange(edits[begin].newIndex, newCount) + " @@\n";
        out += body;
        next = end;
    }
    return out;
}

}  // namespace norvast
