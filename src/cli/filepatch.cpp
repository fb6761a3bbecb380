#include "cli/filepatch.h"

#include "cli/filepatch_platform.h"
#include "cli/linediff.h"
#include "files/sourceloader.h"
#include "platform/codepage.h"
#include "platform/linebreaks.h"
#include "platform/messages.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <vector>

namespace norvast {

namespace {

// Where each line of `bytes` ends, after its line break; a last line without one ends at the
// end of the bytes, and there is no empty line after a final break.
std::vector<qsizetype> lineEnds(QByteArrayView bytes, bool utf8) {
    std::vector<qsizetype> ends;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const char byte = bytes[i];
        if (byte == '\r') {
            i += i + 1 < size && bytes[i + 1] == '\n' ? 2 : 1;
            ends.push_back(i);
        } else if (byte == '\n') {
            ends.push_back(++i);
        } else if (utf8 && startsWithUtf8Separator(bytes.sliced(i))) {
            i += qsizetype(kUtf8LineSeparator.size());
            ends.push_back(i);
        } else {
            ++i;
        }
    }
    if (size > (ends.empty() ? 0 : ends.back()))
        ends.push_back(size);
    return ends;
}

// Patch lines (each up to and including its LF; a last one may lack it) in `bytes`.
qsizetype patchLineCount(QByteArrayView bytes) {
    const auto count = qsizetype(std::count(bytes.begin(), bytes.end(), '\n'));
    return count + (!bytes.isEmpty() && bytes.back() != '\n' ? 1 : 0);
}

// Lines of both texts that a patch pairs: one or more lines of the conversion, ending where
// both texts end a line with LF (or at their ends).
struct Group {
    QByteArrayView before;
    QByteArrayView after;
    qsizetype firstBefore = 0;  // patch lines before the group, counted from 0
    qsizetype firstAfter = 0;
    bool changed() const { return before != after; }
};

std::vector<Group> pairedGroups(QByteArrayView original, QByteArrayView converted, bool utf8) {
    const std::vector<qsizetype> oldEnds = lineEnds(original, utf8);
    const std::vector<qsizetype> newEnds = lineEnds(converted, utf8);
    std::vector<Group> groups;
    if (oldEnds.size() != newEnds.size()) {
        groups.push_back({original, converted});
        return groups;
    }
    qsizetype oldBegin = 0;
    qsizetype newBegin = 0;
    qsizetype firstBefore = 0;
    qsizetype firstAfter = 0;
    for (size_t i = 0; i < oldEnds.size(); ++i) {
        const bool last = i + 1 == oldEnds.size();
        if (!last && (original[oldEnds[i] - 1] != '\n' || converted[newEnds[i] - 1] != '\n'))
            continue;
        Group group{original.sliced(oldBegin, oldEnds[i] - oldBegin),
                    converted.sliced(newBegin, newEnds[i] - newBegin), firstBefore, firstAfter};
        firstBefore += patchLineCount(group.before);
        firstAfter += patchLineCount(group.after);
        groups.push_back(group);
        oldBegin = oldEnds[i];
        newBegin = newEnds[i];
    }
    return groups;
}

// Each patch line of `bytes` after `mark`.
void appendLines(QByteArray& out, char mark, QByteArrayView bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        out += mark;
        if (lf == nullptr) {
            out.append(at, end - at);
            out += "\n\\ No newline at end of file\n";
            return;
        }
        out.append(at, lf + 1 - at);
        at = lf + 1;
    }
}

// A name as git writes it when it has to be quoted: in double quotes, with C escapes.
QByteArray quotedName(const QByteArray& name) {
    QByteArray quoted = "\"";
    for (const char byte : name) {
        const auto unit = static_cast<unsigned char>(byte);
        switch (byte) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            default:
                if (unit < 0x20 || unit == 0x7F) {
                    quoted += '\\';
                    quoted += char('0' + (unit >> 6));
                    quoted += char('0' + (unit >> 3 & 7));
                    quoted += char('0' + (unit & 7));
                } else {
                    quoted += byte;
                }
        }
    }
    return quoted + '"';
}

bool needsQuotes(const QByteArray& name) {
    return std::any_of(name.begin(), name.end(), [](char byte) {
        const auto unit = static_cast<unsigned char>(byte);
        return unit < 0x20 || unit == 0x7F || byte == '"' || byte == '\\';
    });
}

}  // namespace

QByteArray patchFileName(const QString& path, const char* prefix) {
    // "/" on every platform, as patch tools read diffs.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QByteArray bytes = patchNameBytes(clean);
    const QByteArray name = QDir::isAbsolutePath(clean) ? bytes : prefix + bytes;
    if (needsQuotes(name))
        return quotedName(name);
    // As git writes it: patch reads a name up to a tab, or else up to a space.
    return name.contains(' ') ? name + '\t' : name;
}

QByteArray filePatch(const QString& path, const QByteArray& original, const QByteArray& converted,
                     bool utf8, int context) {
    if (original == converted)
        return {};
    const std::vector<Group> groups = pairedGroups(original, converted, utf8);
    const auto count = qsizetype(groups.size());
    const auto changed = [&](qsizetype i) { return groups[size_t(i)].changed(); };

    QByteArray out =
        "--- " + patchFileName(path, "a/") + "\n+++ " + patchFileName(path, "b/") + '\n';
    // Each hunk line is a group: `context` unchanged groups around the changes.
    for (const auto& [begin, end] : hunkRanges(count, changed, context)) {
        QByteArray body;
        qsizetype oldLines = 0;
        qsizetype newLines = 0;
        for (qsizetype at = begin; at < end;) {
            if (!changed(at)) {
                appendLines(body, ' ', groups[size_t(at)].before);
                ++oldLines;
                ++newLines;
                ++at;
                continue;
            }
            qsizetype runEnd = at;
            while (runEnd < end && changed(runEnd))
                ++runEnd;
            for (qsizetype i = at; i < runEnd; ++i) {
                appendLines(body, '-', groups[size_t(i)].before);
                oldLines += patchLineCount(groups[size_t(i)].before);
            }
            for (qsizetype i = at; i < runEnd; ++i) {
                appendLines(body, '+', groups[size_t(i)].after);
                newLines += patchLineCount(groups[size_t(i)].after);
            }
            at = runEnd;
        }
        const Group& first = groups[size_t(begin)];
        out += hunkHeader(first.firstBefore, oldLines, first.firstAfter, newLines);
        out += body;
    }
    return out;
}

QByteArray savePatch(const QString& path, const QByteArray& original, const QByteArray& converted,
                     int codePage) {
    switch (detectSourceFormat(original)) {
        case SourceFormat::Utf16LeMark:
        case SourceFormat::Utf16BeMark:
            return "# " + messages::printablePath(path).toUtf8() +
                   ": UTF-16, left out (patch tools read lines of bytes); --diff-utf8 shows it\n";
        case SourceFormat::Utf8Mark:
            return filePatch(path, original, converted, true);
        case SourceFormat::CodePage:
            return filePatch(path, original, converted, codePage == CodePage::kUtf8);
        case SourceFormat::RichText:
            break;
    }
    return filePatch(path, original, converted, false);
}

}  // namespace norvast
